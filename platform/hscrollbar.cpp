// SPDX-License-Identifier: MIT
// The scroll bar's value rules, and which gesture raises Scroll or Change. The native bar only
// shows the value and reports what the user did to it.
#include "hscrollbar.h"

#include <algorithm>

namespace platform {

HScrollBar::HScrollBar(Control &container) : Control(&container, toolkit::Kind::ScrollBar) {
    applyRange();
}

int16_t HScrollBar::Min() const { return m_min; }
int16_t HScrollBar::Max() const { return m_max; }
int16_t HScrollBar::LargeChange() const { return m_largeChange; }
int16_t HScrollBar::SmallChange() const { return m_smallChange; }
int16_t HScrollBar::Value() const { return m_value; }

void HScrollBar::setMin(int16_t min) {
    m_min = min;
    applyRange();
}

void HScrollBar::setMax(int16_t max) {
    m_max = max;
    applyRange();
}

void HScrollBar::setLargeChange(int16_t step) {
    m_largeChange = step;
    applyRange();
}

void HScrollBar::setSmallChange(int16_t step) { m_smallChange = step; }

void HScrollBar::setValue(int16_t value) {
    if (moveTo(value)) Change.raise();
}

// The thumb covers LargeChange of the range; a new range keeps Value within it.
void HScrollBar::applyRange() {
    toolkit::setScrollRange(peer(), m_min, std::max(m_min, m_max), std::max<int>(m_largeChange, 1));
    if (moveTo(m_value))
        Change.raise();
    else
        toolkit::setScrollPosition(peer(), m_value);
}

bool HScrollBar::moveTo(int value) {
    const auto clamped = int16_t(std::clamp<int>(value, m_min, std::max(m_min, m_max)));
    if (clamped == m_value) return false;
    m_value = clamped;
    toolkit::setScrollPosition(peer(), clamped);
    return true;
}

// The thumb dragged raises Scroll for every new value, and Change at its release if the value
// then differs from where the drag began; every other gesture that changes the value raises
// Change.
void HScrollBar::onGesture(const toolkit::Gesture &gesture) {
    using G = toolkit::Gesture;
    int value = m_value;
    switch (gesture.type) {
        case G::LineLeft:
            value -= m_smallChange;
            break;
        case G::LineRight:
            value += m_smallChange;
            break;
        case G::PageLeft:
            value -= m_largeChange;
            break;
        case G::PageRight:
            value += m_largeChange;
            break;
        case G::First:
            value = m_min;
            break;
        case G::Last:
            value = m_max;
            break;
        case G::ThumbMoved:
        case G::ThumbReleased:
            if (!m_dragging) {
                m_dragging = true;
                m_valueBeforeDrag = m_value;
            }
            value = gesture.position;
            break;
        default:
            return;
    }
    const bool changed = moveTo(value);
    if (gesture.type == G::ThumbMoved) {
        if (changed) Scroll.raise();
    } else if (gesture.type == G::ThumbReleased) {
        m_dragging = false;
        if (m_value != m_valueBeforeDrag) Change.raise();
    } else if (changed) {
        Change.raise();
    }
}

}  // namespace platform
