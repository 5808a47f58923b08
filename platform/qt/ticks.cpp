// SPDX-License-Identifier: MIT
#include <time.h>

#include "toolkit.h"

namespace platform::toolkit {

uint32_t systemTicks() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Truncation to 32 bits is the counter's defined wrap-around.
    return uint32_t(uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u);
}

}  // namespace platform::toolkit
