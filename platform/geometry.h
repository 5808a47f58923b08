// SPDX-License-Identifier: MIT
// Sizes and rectangles in pixels.
#pragma once

namespace platform {

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size &, const Size &) = default;
};

// Left and top relative to the container's client area.
struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Rect &, const Rect &) = default;
};

}  // namespace platform
