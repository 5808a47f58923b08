// SPDX-License-Identifier: MIT
// The numbers the pages compute and the texts they show (UTF-8).
#pragma once

#include <cstdint>
#include <string>

namespace pages {

// Rounds to the nearest integer, halves to the even neighbour, saturating at the int32 range
// (NaN gives 0).
int32_t roundHalfEven(double value);

// Milliseconds since startTick as the unsigned 32-bit difference of the two readings, so a
// redraw that spans the counter's sign boundary or its wrap to 0 still shows its duration.
uint32_t elapsedSince(int32_t startTick);

// "16 ms" (withUnit) or "16".
std::string durationCaption(uint32_t milliseconds, bool withUnit);

// "Angle: -12.5°": tenths of a degree in their shortest decimal form, with the decimal
// separator of the user's locale.
std::string angleCaption(int16_t tenths);

}  // namespace pages
