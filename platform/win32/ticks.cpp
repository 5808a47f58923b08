// SPDX-License-Identifier: MIT
#include "native.h"
#include "toolkit.h"

namespace platform::toolkit {

// Wraps to 0 after 2^32 ms (49.7 days); the pages take differences modulo 2^32.
uint32_t systemTicks() { return ::GetTickCount(); }

}  // namespace platform::toolkit
