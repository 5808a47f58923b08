// SPDX-License-Identifier: MIT
#include "checkbox.h"

namespace platform {

// Relays toggled, which programmatic changes raise too, unlike clicked, as Click.
CheckBox::CheckBox(QWidget *parent) : QCheckBox(parent) {
    connect(this, &QAbstractButton::toggled, this, &CheckBox::Click);
}

}  // namespace platform
