// SPDX-License-Identifier: MIT
#include "ticks.h"

#include <utility>

#include "toolkit.h"

namespace platform {
namespace {

TickSource g_source;  // used on the GUI thread only

}  // namespace

uint32_t GetTickCount() { return g_source ? g_source() : toolkit::systemTicks(); }

TickSource setTickSource(TickSource source) { return std::exchange(g_source, std::move(source)); }

}  // namespace platform
