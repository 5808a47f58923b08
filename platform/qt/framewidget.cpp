// SPDX-License-Identifier: MIT
#include "framewidget.h"

#include <QList>
#include <QRect>
#include <algorithm>

namespace platform::qt {
namespace {

// Enables the frames of `container` that no frame stacked above them covers whole, and
// disables the others. Children are stacked in the order of the child list, topmost last.
void enableUncoveredFrames(QWidget *container) {
    QList<QRect> above;
    const QObjectList &children = container->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        auto *frame = dynamic_cast<FrameWidget *>(*it);
        if (frame == nullptr || frame->isHidden()) continue;
        const QRect place = frame->geometry();
        frame->setEnabled(std::none_of(above.cbegin(), above.cend(),
                                       [&](const QRect &r) { return r.contains(place); }));
        above.append(place);
    }
}

}  // namespace

FrameWidget::FrameWidget(QWidget *parent) : QGroupBox(parent) { setAutoFillBackground(true); }

void FrameWidget::ZOrder(int Position) {
    if (Position == 0)
        raise();
    else
        lower();
    if (parentWidget() != nullptr) enableUncoveredFrames(parentWidget());
}

}  // namespace platform::qt
