// SPDX-License-Identifier: MIT
// The Qt widget behind each forms control, for the Qt implementation, its tests and tools.
#pragma once

#include <QPointer>
#include <QWidget>

#include "checkboxwidget.h"
#include "control.h"
#include "framewidget.h"
#include "labelwidget.h"
#include "optionbuttonwidget.h"
#include "pictureboxwidget.h"
#include "scrollbarwidget.h"

namespace platform {

class CheckBox;
class Frame;
class HScrollBar;
class Label;
class OptionButton;
class PictureBox;

// The control's widget, a child of its container's widget; destroyed with the control.
struct Control::Native {
    explicit Native(QWidget *w) : widget(w) {}
    ~Native() { delete widget.data(); }
    Native(const Native &) = delete;
    Native &operator=(const Native &) = delete;

    QPointer<QWidget> widget;
};

namespace qt {

// The widget of a control: the window's is a plain QWidget; each control's objectName is its
// Name.
QWidget *widget(const Control *control);
CheckBoxWidget *widget(const CheckBox *control);
FrameWidget *widget(const Frame *control);
LabelWidget *widget(const Label *control);
OptionButtonWidget *widget(const OptionButton *control);
PictureBoxWidget *widget(const PictureBox *control);
ScrollBarWidget *widget(const HScrollBar *control);

}  // namespace qt
}  // namespace platform
