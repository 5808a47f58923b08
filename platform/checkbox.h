// SPDX-License-Identifier: MIT
// The check box with a 0/1 Value and a Click event.
#pragma once

#include <cstdint>
#include <string>

#include "control.h"
#include "event.h"

namespace platform {

// Value is 0 (unticked) or 1 (ticked). Click is raised whenever Value changes: by the user
// (mouse or space bar) or by setValue with the other value.
class CheckBox : public Control {
public:
    explicit CheckBox(Control &container);

    std::string Caption() const;
    void setCaption(const std::string &caption);
    int16_t Value() const;
    // Any value other than 0 ticks the box.
    void setValue(int16_t value);

    // Widens the box where the platform's font needs more room than its design width to show
    // the caption whole, but ends it a pixel before the next visible control to its right on
    // its row, so that the focus highlight never touches that control.
    void fitCaption();

    Event<> Click;

private:
    void onGesture(const toolkit::Gesture &gesture) override;

    std::string m_caption;
    int16_t m_value = 0;
};

}  // namespace platform
