// SPDX-License-Identifier: MIT
// Graphical option buttons: push buttons that stay down, one down per container.
#pragma once

#include <cstdint>
#include <string>

#include "control.h"
#include "event.h"

namespace platform {

// An element of an option-button control array, drawn as a push button that stays down.
// The option buttons of one container form one exclusive group: once one is down exactly one
// stays down; the arrow keys move between them. Click carries the element's Index and is
// raised when the user clicks the button (also the one already down, which stays down) or
// selects it with the arrow keys, and when setValue(true) puts it down.
class OptionButton : public Control {
public:
    OptionButton(int16_t index, Control &container);

    int16_t Index() const { return m_index; }
    std::string Caption() const;
    void setCaption(const std::string &caption);
    bool Value() const;
    // true makes this the button that is down; false cannot lift the button that is down
    // (the group keeps one down) and is otherwise a no-op.
    void setValue(bool value);

    Event<int16_t> Click;

private:
    void onGesture(const toolkit::Gesture &gesture) override;
    // Puts this button down and the others of the container up, and raises Click.
    void select();

    int16_t m_index;
    std::string m_caption;
    bool m_value = false;
};

}  // namespace platform
