// SPDX-License-Identifier: MIT
// Positions and sizes of the controls are laid out in twips: 1,440 an inch, so 15 a pixel at
// 96 dots an inch.
#pragma once

#include "geometry.h"

namespace platform {

// Twips to pixels, rounded to the nearest pixel (every position of the window is a multiple
// of 15, so the conversion is exact there).
constexpr int twips(int t) { return t >= 0 ? (t + 7) / 15 : -((-t + 7) / 15); }

// A rectangle given as left, top, width and height in twips.
constexpr Rect twipsRect(int left, int top, int width, int height) {
    return Rect{twips(left), twips(top), twips(width), twips(height)};
}

}  // namespace platform
