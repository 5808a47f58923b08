// SPDX-License-Identifier: MIT
#include "optionbuttonwidget.h"

#include <QButtonGroup>

namespace platform::qt {
namespace {

// Makes option buttons exclusive per container through one named group, created by the first
// button and owned by the container.
QButtonGroup *groupOf(QWidget *container) {
    static constexpr char kName[] = "optionButtonGroup";
    auto *group = container->findChild<QButtonGroup *>(kName, Qt::FindDirectChildrenOnly);
    if (group == nullptr) {
        group = new QButtonGroup(container);
        group->setObjectName(kName);
        group->setExclusive(true);
    }
    return group;
}

}  // namespace

OptionButtonWidget::OptionButtonWidget(int16_t index, QWidget *parent)
    : QPushButton(parent), m_index(index) {
    Q_ASSERT(parent != nullptr);
    setCheckable(true);
    groupOf(parent)->addButton(this);
    // Uses clicked, not toggled, so the button being lifted stays silent. setChecked does not emit
    // it, hence the explicit Click in setValue.
    connect(this, &QAbstractButton::clicked, this, [this] { emit Click(m_index); });
}

void OptionButtonWidget::setValue(bool value) {
    // Setting the button already down raises nothing.
    if (!value || isChecked()) return;
    setChecked(true);
    emit Click(m_index);
}

}  // namespace platform::qt
