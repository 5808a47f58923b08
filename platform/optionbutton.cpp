// SPDX-License-Identifier: MIT
#include "optionbutton.h"

namespace platform {

OptionButton::OptionButton(int16_t index, Control &container)
    : Control(&container, toolkit::Kind::OptionButton), m_index(index) {}

std::string OptionButton::Caption() const { return m_caption; }

void OptionButton::setCaption(const std::string &caption) {
    m_caption = caption;
    toolkit::setText(peer(), caption);
}

bool OptionButton::Value() const { return m_value; }

void OptionButton::setValue(bool value) {
    if (value && !m_value) select();
}

// A click, or the arrow keys moving to the button, selects it, also when it is already down.
void OptionButton::onGesture(const toolkit::Gesture &gesture) {
    if (gesture.type == toolkit::Gesture::Click) select();
}

void OptionButton::select() {
    // This one down first: a toolkit's own group may refuse to lift the one down before.
    m_value = true;
    toolkit::setChecked(peer(), true);
    for (Control *sibling : container()->children())
        if (auto *other = dynamic_cast<OptionButton *>(sibling);
            other != nullptr && other != this && other->m_value) {
            other->m_value = false;
            toolkit::setChecked(other->peer(), false);
        }
    Click.raise(m_index);
}

}  // namespace platform
