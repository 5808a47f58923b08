// SPDX-License-Identifier: MIT
#include "checkbox.h"

#include <algorithm>

namespace platform {
namespace {

// Pixels kept free between a check box and the next visible control to its right on its row,
// so that the focus indicator, drawn inside the box, never touches that control.
constexpr int kGap = 1;

}  // namespace

CheckBox::CheckBox(Control &container) : Control(&container, toolkit::Kind::CheckBox) {}

std::string CheckBox::Caption() const { return m_caption; }

void CheckBox::setCaption(const std::string &caption) {
    m_caption = caption;
    toolkit::setText(peer(), caption);
}

int16_t CheckBox::Value() const { return m_value; }

void CheckBox::setValue(int16_t value) {
    const int16_t ticked = value != 0 ? 1 : 0;
    if (ticked == m_value) return;
    m_value = ticked;
    toolkit::setChecked(peer(), ticked != 0);
    Click.raise();
}

// A click (or the space bar) flips the box.
void CheckBox::onGesture(const toolkit::Gesture &gesture) {
    if (gesture.type == toolkit::Gesture::Click) setValue(m_value == 0 ? 1 : 0);
}

void CheckBox::fitCaption() {
    const Rect me = geometry();
    int width = std::max(me.width, toolkit::naturalWidth(peer()));
    for (const Control *sibling : container()->children()) {
        const Rect r = sibling->geometry();
        if (sibling == this || !sibling->Visible() || r.left <= me.left ||
            r.top >= me.top + me.height || r.top + r.height <= me.top)
            continue;
        width = std::min(width, r.left - kGap - me.left);
    }
    setGeometry({me.left, me.top, width, me.height});
}

}  // namespace platform
