// SPDX-License-Identifier: MIT
#include "checkboxwidget.h"

namespace platform::qt {

// Forwards toggled rather than clicked, so changes made by code raise Click too.
CheckBoxWidget::CheckBoxWidget(QWidget *parent) : QCheckBox(parent) {
    connect(this, &QAbstractButton::toggled, this, &CheckBoxWidget::Click);
}

}  // namespace platform::qt
