// SPDX-License-Identifier: MIT
// The Qt widget behind CheckBox: a QCheckBox with a 0/1 Value and a Click signal.
#pragma once

#include <QCheckBox>
#include <cstdint>

namespace platform::qt {

// Value is 0 (unticked) or 1 (ticked). Click is raised whenever Value changes: by the user
// (mouse or space bar) or by setValue with the other value.
class CheckBoxWidget : public QCheckBox {
    Q_OBJECT

public:
    explicit CheckBoxWidget(QWidget *parent = nullptr);

    int16_t Value() const { return isChecked() ? 1 : 0; }
    // Any value other than 0 ticks the box.
    void setValue(int16_t value) { setChecked(value != 0); }

signals:
    void Click();
};

}  // namespace platform::qt
