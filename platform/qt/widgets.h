// SPDX-License-Identifier: MIT
// The Qt widget behind each forms control, for the Qt toolkit parts, their tests and tools.
#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include "bitmap.h"
#include "pictureboxwidget.h"
#include "scrollbarwidget.h"
#include "toolkit.h"

namespace platform {

class CheckBox;
class Control;
class Frame;
class HScrollBar;
class Label;
class OptionButton;
class PictureBox;

// A control's widget, a child of its container's widget: a plain QWidget for the window, a
// QGroupBox, QLabel, QCheckBox or checkable QPushButton, or one of our own. Destroyed with the
// control; its objectName is the control's Name.
struct toolkit::Peer {
    Peer(QWidget *w, Kind k, Receiver *r) : widget(w), kind(k), receiver(r) {}
    ~Peer() { delete widget.data(); }
    Peer(const Peer &) = delete;
    Peer &operator=(const Peer &) = delete;

    // Reports to the control, unless it is being destroyed.
    void report(const Gesture &gesture) const {
        if (receiver != nullptr) receiver->gesture(gesture);
    }

    QPointer<QWidget> widget;
    Kind kind;
    Receiver *receiver;
};

namespace qt {

QWidget *widget(const Control *control);
QCheckBox *widget(const CheckBox *control);
QGroupBox *widget(const Frame *control);
QLabel *widget(const Label *control);
QPushButton *widget(const OptionButton *control);
PictureBoxWidget *widget(const PictureBox *control);
ScrollBarWidget *widget(const HScrollBar *control);

}  // namespace qt
}  // namespace platform
