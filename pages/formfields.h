// SPDX-License-Identifier: MIT
// What the pages share with their window: its fields, and the mask colour of both drawing pages.
#pragma once

#include <cstdint>

namespace pages {

// The window's fields, read and written by the pages.
struct FormFields {
    int32_t BlendX = 0;  // the sprite's centre on picBlend, in pixels
    int32_t BlendY = 0;
    int32_t StartTick = 0;  // the tick count taken at the start of the redraw in progress
};

// The colour the masked blend and the masked rotation leave out: magenta, 0x00BBGGRR.
inline constexpr uint32_t kMaskColour = 0xFF00FF;

}  // namespace pages
