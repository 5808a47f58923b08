// SPDX-License-Identifier: MIT
#include "ticks.h"

#include <time.h>

#include <utility>

namespace platform {
namespace {

TickSource g_source;  // used on the GUI thread only

uint32_t systemTicks() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Truncation to 32 bits is the counter's defined wrap-around.
    return uint32_t(uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u);
}

}  // namespace

uint32_t GetTickCount() { return g_source ? g_source() : systemTicks(); }

TickSource setTickSource(TickSource source) { return std::exchange(g_source, std::move(source)); }

}  // namespace platform
