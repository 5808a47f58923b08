// SPDX-License-Identifier: MIT
#include "frame.h"

namespace platform {

// Fills its own background and turns position 0 into raise, others into lower.
Frame::Frame(QWidget *parent) : QGroupBox(parent) { setAutoFillBackground(true); }

void Frame::ZOrder(int Position) {
    if (Position == 0)
        raise();
    else
        lower();
}

}  // namespace platform
