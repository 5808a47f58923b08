// SPDX-License-Identifier: MIT
// What every page shares with its window: the caption and the StartTick field.
#pragma once

#include <cstdint>

class QWidget;

namespace pages {

struct PageContext {
    QWidget *form = nullptr;       // the window whose caption shows each redraw's duration
    int32_t *StartTick = nullptr;  // the window's field: tick count at the start of a redraw
};

}  // namespace pages
