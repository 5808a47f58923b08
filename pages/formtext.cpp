// SPDX-License-Identifier: MIT
#include "formtext.h"

#include <cmath>
#include <cstdlib>

#include "numberformat.h"
#include "ticks.h"

namespace pages {

int32_t roundHalfEven(double value) {
    if (std::isnan(value)) return 0;
    if (value >= double(INT32_MAX)) return INT32_MAX;
    if (value <= double(INT32_MIN)) return INT32_MIN;
    // nearbyint rounds in the current mode, which is round-to-nearest-even unless changed.
    return int32_t(std::nearbyint(value));
}

uint32_t elapsedSince(int32_t startTick) { return platform::GetTickCount() - uint32_t(startTick); }

std::string durationCaption(uint32_t milliseconds, bool withUnit) {
    std::string text = std::to_string(milliseconds);
    if (withUnit) text += " ms";
    return text;
}

std::string angleCaption(int16_t tenths) {
    // The shortest form of tenths / 10 has one decimal at most, written from the integer
    // itself; only the separator follows the locale (signs and digits stay as in English).
    const int magnitude = std::abs(int(tenths));
    std::string text = "Angle: ";
    if (tenths < 0) text += '-';
    text += std::to_string(magnitude / 10);
    if (magnitude % 10 != 0) text += platform::decimalSeparator() + std::to_string(magnitude % 10);
    return text + "\u00B0";
}

}  // namespace pages
