// SPDX-License-Identifier: MIT
// The native controls on Qt Widgets: each kind is a stock widget (or one of ours for the
// scroll bar and the picture box), a child of its container's widget, whose signals become
// gestures here.
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QString>

#include "checkbox.h"
#include "frame.h"
#include "hscrollbar.h"
#include "label.h"
#include "optionbutton.h"
#include "picturebox.h"
#include "widgets.h"

namespace platform {
namespace {

// Turns toolkit calls into operations on the Qt widget of a peer, and user input into gestures
// reported through that peer. createPeer builds the peer and its widget, the setters reach the
// widget through w(), and destroyPeer cuts the reporting before the deletion. A peer without a
// widget is tolerated: setters do nothing and queries return a fallback. Casts rely on the kind
// the widget was made for, so makeWidget, setText and the typed qt::widget overloads must agree.
QString qs(const std::string &utf8) { return QString::fromStdString(utf8); }

// The option buttons of a container form one exclusive group, which is what lets the arrow
// keys move between them (and click the one they reach).
QButtonGroup *groupOf(QWidget *container) {
    static constexpr char kName[] = "optionButtonGroup";
    // Direct children only, so a frame nested in this container keeps a group of its own. The
    // container is the group's parent and deletes it.
    auto *group = container->findChild<QButtonGroup *>(kName, Qt::FindDirectChildrenOnly);
    if (group == nullptr) {
        group = new QButtonGroup(container);
        group->setObjectName(kName);
        group->setExclusive(true);
    }
    return group;
}

QWidget *makeWidget(toolkit::Kind kind, toolkit::Peer *peer, QWidget *parent) {
    using toolkit::Kind;
    // Qt emits clicked when the user activates a button but not on setChecked, so
    // OptionButton::select can change the checked state without causing another Click gesture.
    const auto clicked = [peer] { peer->report({toolkit::Gesture::Click}); };
    switch (kind) {
        case Kind::Window:
            // The parent is not passed on, so a window is top-level even if a container was given.
            return new QWidget;
        case Kind::Frame: {
            // Fills its background, so a frame in front hides the frames stacked behind it.
            auto *frame = new QGroupBox(parent);
            frame->setAutoFillBackground(true);
            return frame;
        }
        case Kind::Label: {
            // The mouse passes through, as it does for the classic windowless label.
            auto *label = new QLabel(parent);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setWordWrap(true);
            // Plain text keeps a caption such as "<b>" literal; Qt would otherwise guess whether
            // it is rich text.
            label->setTextFormat(Qt::PlainText);
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            return label;
        }
        case Kind::CheckBox: {
            auto *box = new QCheckBox(parent);
            QObject::connect(box, &QAbstractButton::clicked, box, clicked);
            return box;
        }
        case Kind::OptionButton: {
            auto *button = new QPushButton(parent);
            button->setCheckable(true);
            // Needs a non-null parent, because groupOf searches the container's children.
            groupOf(parent)->addButton(button);
            QObject::connect(button, &QAbstractButton::clicked, button, clicked);
            return button;
        }
        case Kind::ScrollBar:
            return new qt::ScrollBarWidget(peer, parent);
        case Kind::PictureBox:
            return new qt::PictureBoxWidget(peer, parent);
    }
    return nullptr;
}

// The cast is unchecked: W must be the class makeWidget creates for this control's kind, or a base
// of it. The control must not be null, but the result is null when its peer has no widget.
template <class W>
W *as(const Control *control) {
    return static_cast<W *>(qt::widget(control));
}

QWidget *w(const toolkit::Peer *peer) { return peer != nullptr ? peer->widget.data() : nullptr; }

}  // namespace

namespace qt {

QWidget *widget(const Control *control) { return w(control->peer()); }
QCheckBox *widget(const CheckBox *control) { return as<QCheckBox>(control); }
QGroupBox *widget(const Frame *control) { return as<QGroupBox>(control); }
QLabel *widget(const Label *control) { return as<QLabel>(control); }
QPushButton *widget(const OptionButton *control) { return as<QPushButton>(control); }
PictureBoxWidget *widget(const PictureBox *control) { return as<PictureBoxWidget>(control); }
ScrollBarWidget *widget(const HScrollBar *control) { return as<ScrollBarWidget>(control); }

}  // namespace qt

namespace toolkit {

Peer *createPeer(Kind kind, Peer *container, Receiver *receiver) {
    // The peer exists before its widget because the click handler and our own widgets are given
    // its pointer when they are made.
    auto *peer = new Peer(nullptr, kind, receiver);
    peer->widget = makeWidget(kind, peer, w(container));
    return peer;
}

void destroyPeer(Peer *peer) {
    if (peer == nullptr) return;
    // Receiver and signals are cut off first, so that a click signal during teardown cannot reach
    // a control that is being destroyed.
    peer->receiver = nullptr;
    if (peer->widget) peer->widget->blockSignals(true);
    delete peer;
}

void setName(Peer *peer, const std::string &name) {
    if (QWidget *widget = w(peer)) widget->setObjectName(qs(name));
}

void setGeometry(Peer *peer, const Rect &r) {
    if (QWidget *widget = w(peer)) widget->setGeometry(r.left, r.top, r.width, r.height);
}

void setVisible(Peer *peer, bool visible) {
    if (QWidget *widget = w(peer)) widget->setVisible(visible);
}

void setCovered(Peer *peer, bool covered) {
    // Qt disables a widget's children with it, so the controls inside a covered frame stop taking
    // input too.
    if (QWidget *widget = w(peer)) widget->setEnabled(!covered);
}

void stack(Peer *peer, bool inFront) {
    if (QWidget *widget = w(peer)) inFront ? widget->raise() : widget->lower();
}

void setText(Peer *peer, const std::string &text) {
    QWidget *widget = w(peer);
    if (widget == nullptr) return;
    switch (peer->kind) {
        case Kind::Window:
            widget->setWindowTitle(qs(text));
            break;
        case Kind::Frame:
            static_cast<QGroupBox *>(widget)->setTitle(qs(text));
            break;
        case Kind::Label:
            static_cast<QLabel *>(widget)->setText(qs(text));
            break;
        case Kind::CheckBox:
        case Kind::OptionButton:
            static_cast<QAbstractButton *>(widget)->setText(qs(text));
            break;
        default:
            break;
    }
}

int naturalWidth(const Peer *peer) {
    const QWidget *widget = w(peer);
    // The hint depends on the current text, so set the caption before asking.
    return widget != nullptr ? widget->sizeHint().width() : 0;
}

void setChecked(Peer *peer, bool checked) {
    // Qt ignores unchecking the button that is down in an exclusive group; checking another one
    // lifts it. The new button must therefore be checked first.
    if (auto *button = qobject_cast<QAbstractButton *>(w(peer))) button->setChecked(checked);
}

void setScrollRange(Peer *peer, int min, int max, int page) {
    if (auto *bar = qobject_cast<qt::ScrollBarWidget *>(w(peer))) {
        // HScrollBar::applyRange passes a max no lower than min and a page of at least 1, then
        // sends the position again after this call.
        bar->setRange(min, max);
        bar->setPageStep(page);
    }
}

void setScrollPosition(Peer *peer, int position) {
    if (auto *bar = qobject_cast<qt::ScrollBarWidget *>(w(peer))) bar->setPosition(position);
}

void setCanvas(Peer *peer, uintptr_t bitmap) {
    if (auto *box = qobject_cast<qt::PictureBoxWidget *>(w(peer))) box->setCanvas(bitmap);
}

uint32_t canvasBackground(const Peer *peer) {
    const QWidget *widget = w(peer);
    if (widget == nullptr) return 0xFF000000u;
    // The Active group keeps the colour the same when the window loses focus, and rgb() returns it
    // with alpha 0xFF.
    return widget->palette().color(QPalette::Active, widget->backgroundRole()).rgb();
}

void repaintNow(Peer *peer) {
    // repaint() paints before it returns, whereas update() would wait for the event loop.
    if (QWidget *widget = w(peer)) widget->repaint();
}

void setIcon(Peer *window, const char *name) {
    if (QWidget *widget = w(window))
        widget->setWindowIcon(QIcon(QStringLiteral(":/assets/") + QString::fromUtf8(name)));
}

void setClientSize(Peer *window, Size size) {
    if (QWidget *widget = w(window)) widget->setFixedSize(size.width, size.height);
}

void setTabOrder(const std::vector<Peer *> &order) {
    // Links neighbours pairwise: A, B, C gives A to B, then B to C. Fewer than two entries do
    // nothing, and an entry without a widget drops both of its links.
    for (size_t i = 1; i < order.size(); ++i)
        if (w(order[i - 1]) != nullptr && w(order[i]) != nullptr)
            QWidget::setTabOrder(w(order[i - 1]), w(order[i]));
}

void show(Peer *window) {
    if (QWidget *widget = w(window)) widget->show();
}

}  // namespace toolkit
}  // namespace platform
