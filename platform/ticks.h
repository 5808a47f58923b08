// SPDX-License-Identifier: MIT
// The millisecond tick counter the pages time their redraws with.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

using TickSource = std::function<uint32_t()>;

// Milliseconds since the system started, modulo 2^32: the system's GetTickCount on Windows,
// the monotonic clock on Linux.
uint32_t GetTickCount();

// Test seam: makes GetTickCount return what `source` returns; an empty function restores the
// system clock. Returns the previous source.
TickSource setTickSource(TickSource source);

}  // namespace platform
