// SPDX-License-Identifier: MIT
// The Qt widget behind OptionButton: a push button that stays down, one down per container.
#pragma once

#include <QPushButton>
#include <cstdint>

namespace platform::qt {

// An element of an option-button control array, drawn as a push button that stays down.
// The option buttons of one container form one exclusive group: once one is down exactly one
// stays down. Click carries the element's Index and is raised when the user clicks the button
// (also the one already down, which stays down) or selects it with the arrow keys, and when
// setValue(true) puts it down.
class OptionButtonWidget : public QPushButton {
    Q_OBJECT

public:
    OptionButtonWidget(int16_t index, QWidget *parent);

    int16_t Index() const { return m_index; }
    bool Value() const { return isChecked(); }
    // true makes this the button that is down; false cannot lift the button that is down
    // (the group keeps one down) and is otherwise a no-op.
    void setValue(bool value);

signals:
    void Click(int16_t Index);

private:
    int16_t m_index;
};

}  // namespace platform::qt
