// SPDX-License-Identifier: MIT
// The horizontal scroll bar with the classic Scroll and Change events.
#pragma once

#include <cstdint>

#include "control.h"
#include "event.h"

namespace platform {

// A horizontal scroll bar with 16-bit Min, Max, LargeChange, SmallChange and Value, and two
// events:
//  - Scroll: while the thumb is dragged, once for every change of Value;
//  - Change: once for every change of Value by any other means (an arrow, the track, the
//    keyboard, the program), once per step while an arrow or the track is held, and once at
//    the end of a drag, if the value then differs from the value before the drag began.
// A click on the track moves Value by LargeChange towards the click. Left/Up and Right/Down
// move by SmallChange, Page Up/Down by LargeChange, Home/End to Min/Max. With the keyboard
// focus it shows the focus.
class HScrollBar : public Control {
public:
    explicit HScrollBar(Control &container);

    int16_t Min() const;
    void setMin(int16_t min);
    int16_t Max() const;
    void setMax(int16_t max);
    int16_t LargeChange() const;
    void setLargeChange(int16_t step);
    int16_t SmallChange() const;
    void setSmallChange(int16_t step);
    int16_t Value() const;
    // Clamped to Min..Max; raises Change when the value changes.
    void setValue(int16_t value);

    Event<> Scroll;
    Event<> Change;

private:
    void onGesture(const toolkit::Gesture &gesture) override;
    void applyRange();
    // Moves to `value` clamped to Min..Max; true when Value changed.
    bool moveTo(int value);

    int16_t m_min = 0, m_max = 32767, m_largeChange = 1, m_smallChange = 1, m_value = 0;
    bool m_dragging = false;
    int16_t m_valueBeforeDrag = 0;
};

}  // namespace platform
