// SPDX-License-Identifier: MIT
// The forms controls over Qt widgets: each control creates its widget as a child of its
// container's, forwards its properties, and turns the widget's signals into its events, here
// in one place.
#include <QCoreApplication>
#include <QIcon>
#include <QObject>
#include <QString>
#include <algorithm>

#include "checkbox.h"
#include "checkboxwidget.h"
#include "form.h"
#include "frame.h"
#include "framewidget.h"
#include "hscrollbar.h"
#include "label.h"
#include "labelwidget.h"
#include "optionbutton.h"
#include "optionbuttonwidget.h"
#include "picturebox.h"
#include "pictureboxwidget.h"
#include "scrollbarwidget.h"
#include "widgets.h"

namespace platform {
namespace {

// Joins the toolkit-neutral controls to their Qt widgets. A constructor builds the widget inside
// its container's widget, the base class records the control in the container's child list, and
// signal connections then raise the public events. Later calls reach the widget through the typed
// overloads of widget() and keep no copy of its state here. Strings cross this border as UTF-8.
// Destruction runs the other way: signals are blocked, then children are deleted, then the
// control's own members go.
QString qs(const std::string &utf8) { return QString::fromStdString(utf8); }

// Works for widgets whose constructor needs just a parent; OptionButton also passes an index and
// so builds its own.
template <class Widget>
std::unique_ptr<Control::Native> create(Control &container) {
    return std::make_unique<Control::Native>(new Widget(qt::widget(&container)));
}

// The cast is unchecked: it holds because each control's constructor created exactly the widget
// type that its widget() overload asks for.
template <class Widget>
Widget *as(const Control *control) {
    return static_cast<Widget *>(control->native().widget.data());
}

// Qt's buttons and modifiers as the classic bit sets.
int16_t buttonBits(Qt::MouseButtons buttons) {
    // The bits add up: left and right held together give 1 + 2 = 3.
    return int16_t((buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
                   (buttons & Qt::MiddleButton ? 4 : 0));
}
// Shift with Alt gives 1 + 4 = 5.
int16_t shiftBits(Qt::KeyboardModifiers modifiers) {
    return int16_t((modifiers & Qt::ShiftModifier ? 1 : 0) |
                   (modifiers & Qt::ControlModifier ? 2 : 0) |
                   (modifiers & Qt::AltModifier ? 4 : 0));
}

// Pixels kept free between a check box and the next visible control to its right on its row,
// so that the focus highlight, drawn inside the box, never touches that control.
constexpr int kCheckBoxGap = 1;

}  // namespace

namespace qt {

// Overloads are chosen by the static type of the pointer, so a container passed as Control yields
// a plain QWidget, which is enough for a parent.
QWidget *widget(const Control *control) { return control->native().widget.data(); }
CheckBoxWidget *widget(const CheckBox *control) { return as<CheckBoxWidget>(control); }
FrameWidget *widget(const Frame *control) { return as<FrameWidget>(control); }
LabelWidget *widget(const Label *control) { return as<LabelWidget>(control); }
OptionButtonWidget *widget(const OptionButton *control) { return as<OptionButtonWidget>(control); }
PictureBoxWidget *widget(const PictureBox *control) { return as<PictureBoxWidget>(control); }
ScrollBarWidget *widget(const HScrollBar *control) { return as<ScrollBarWidget>(control); }

}  // namespace qt

// Control

Control::Control(Control *container, std::unique_ptr<Native> native)
    : m_container(container), m_native(std::move(native)) {
    // The container deletes what is listed here, so a contained control must come from new. The
    // destructor does not take the entry out again, so deletion is left to the container.
    if (m_container != nullptr) m_container->m_children.push_back(this);
}

Control::~Control() {
    // No event reaches a control being destroyed: its widget falls silent first, and the
    // children go before their container.
    if (m_native->widget) m_native->widget->blockSignals(true);
    // Newest first, the reverse of creation. Each child clears its own subtree in the same way,
    // while this control's native part still exists.
    for (auto child = m_children.rbegin(); child != m_children.rend(); ++child) delete *child;
}

void Control::setName(const std::string &name) {
    m_name = name;
    m_native->widget->setObjectName(qs(name));
}

// Coordinates are relative to the container's widget; for a form they are screen coordinates
// without the window frame.
Rect Control::geometry() const {
    const QRect r = m_native->widget->geometry();
    return Rect{r.x(), r.y(), r.width(), r.height()};
}

void Control::setGeometry(const Rect &rect) {
    m_native->widget->setGeometry(rect.left, rect.top, rect.width, rect.height);
}

// Asks for the control's own hidden state. A control on a form not yet shown can therefore count
// as visible, where isVisible() would answer false.
bool Control::Visible() const { return !m_native->widget->isHidden(); }

void Control::setVisible(bool visible) { m_native->widget->setVisible(visible); }

// Form

Form::Form() : Control(nullptr, std::make_unique<Native>(new QWidget)) {}

Form::~Form() = default;

std::string Form::Caption() const { return native().widget->windowTitle().toStdString(); }

void Form::setCaption(const std::string &caption) { native().widget->setWindowTitle(qs(caption)); }

// The name is a file name below the embedded assets folder. A name that matches nothing is not
// reported here.
void Form::setIcon(const char *name) {
    native().widget->setWindowIcon(QIcon(QStringLiteral(":/assets/") + QString::fromUtf8(name)));
}

// Fixes minimum and maximum alike, so the user cannot resize the form. The window frame comes on
// top of this size.
void Form::setClientSize(Size size) { native().widget->setFixedSize(size.width, size.height); }

void Form::setTabOrder(const std::vector<Control *> &order) {
    // Links neighbours in list order: for A, B, C first A to B, then B to C. Starting at 1 makes
    // an empty or one-element list a no-op.
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(qt::widget(order[i - 1]), qt::widget(order[i]));
}

void Form::show() { native().widget->show(); }

// Frame

Frame::Frame(Control &container) : Control(&container, create<qt::FrameWidget>(container)) {}

std::string Frame::Caption() const { return qt::widget(this)->title().toStdString(); }

void Frame::setCaption(const std::string &caption) { qt::widget(this)->setTitle(qs(caption)); }

// Also re-evaluates which frames of the container are covered and must be disabled, so restacking
// can change whether a sibling takes input.
void Frame::ZOrder(int Position) { qt::widget(this)->ZOrder(Position); }

// Label

Label::Label(Control &container) : Control(&container, create<qt::LabelWidget>(container)) {}

std::string Label::Caption() const { return qt::widget(this)->Caption().toStdString(); }

void Label::setCaption(const std::string &caption) { qt::widget(this)->setCaption(qs(caption)); }

void Label::Refresh() { qt::widget(this)->Refresh(); }

// CheckBox

CheckBox::CheckBox(Control &container)
    : Control(&container, create<qt::CheckBoxWidget>(container)) {
    qt::CheckBoxWidget *box = qt::widget(this);
    // The lambda holds this, so it must not run once the control is going away; blocking the
    // widget's signals in the destructor ensures that. The handler runs inside the emitting call.
    QObject::connect(box, &qt::CheckBoxWidget::Click, box, [this] { Click.raise(); });
}

std::string CheckBox::Caption() const { return qt::widget(this)->text().toStdString(); }

// Qt reads an ampersand in the text as a shortcut mark; two are needed to show one.
void CheckBox::setCaption(const std::string &caption) { qt::widget(this)->setText(qs(caption)); }

int16_t CheckBox::Value() const { return qt::widget(this)->Value(); }

// When the tick changes, Click handlers run before this returns, so a handler that sets the value
// again re-enters here.
void CheckBox::setValue(int16_t value) { qt::widget(this)->setValue(value); }

// Widens the box to its caption but stops short of the nearest visible neighbour on the right. At
// x = 10 with width 80, a wanted width of 120 and a neighbour at x = 100, the width becomes 100 -
// 1 - 10 = 89: the box ends at pixel 98 and 99 stays free.
void CheckBox::fitCaption() {
    qt::CheckBoxWidget *box = qt::widget(this);
    // The current width is the lower bound here; only a neighbour can make the box narrower.
    int width = std::max(box->width(), box->sizeHint().width());
    for (const QObject *child : box->parentWidget()->children()) {
        const auto *sibling = qobject_cast<const QWidget *>(child);
        // Skips what cannot collide: hidden widgets, those starting at or left of the box, and
        // those on other rows. bottom() is the last row inside, so for a box covering rows 20 to
        // 36 a sibling starting at 36 counts and one at 37 does not.
        if (sibling == nullptr || sibling == box || sibling->isHidden() ||
            sibling->x() <= box->x() || sibling->y() > box->geometry().bottom() ||
            sibling->geometry().bottom() < box->y())
            continue;
        // Taking the minimum over all siblings makes their order irrelevant.
        width = std::min(width, sibling->x() - kCheckBoxGap - box->x());
    }
    box->resize(width, box->height());
}

// OptionButton

OptionButton::OptionButton(int16_t index, Control &container)
    : Control(&container,
              std::make_unique<Native>(new qt::OptionButtonWidget(index, qt::widget(&container)))),
      m_index(index) {
    qt::OptionButtonWidget *button = qt::widget(this);
    // The index travels with the signal, so one handler can serve a whole control array.
    QObject::connect(button, &qt::OptionButtonWidget::Click, button,
                     [this](int16_t i) { Click.raise(i); });
}

std::string OptionButton::Caption() const { return qt::widget(this)->text().toStdString(); }

void OptionButton::setCaption(const std::string &caption) {
    qt::widget(this)->setText(qs(caption));
}

bool OptionButton::Value() const { return qt::widget(this)->Value(); }

void OptionButton::setValue(bool value) { qt::widget(this)->setValue(value); }

// HScrollBar

HScrollBar::HScrollBar(Control &container)
    : Control(&container, create<qt::ScrollBarWidget>(container)) {
    qt::ScrollBarWidget *bar = qt::widget(this);
    QObject::connect(bar, &qt::ScrollBarWidget::Scroll, bar, [this] { Scroll.raise(); });
    QObject::connect(bar, &qt::ScrollBarWidget::Change, bar, [this] { Change.raise(); });
}

// Range, steps and value live in the widget alone.
int16_t HScrollBar::Min() const { return qt::widget(this)->Min(); }
void HScrollBar::setMin(int16_t min) { qt::widget(this)->setMin(min); }
int16_t HScrollBar::Max() const { return qt::widget(this)->Max(); }
void HScrollBar::setMax(int16_t max) { qt::widget(this)->setMax(max); }
int16_t HScrollBar::LargeChange() const { return qt::widget(this)->LargeChange(); }
void HScrollBar::setLargeChange(int16_t step) { qt::widget(this)->setLargeChange(step); }
int16_t HScrollBar::SmallChange() const { return qt::widget(this)->SmallChange(); }
void HScrollBar::setSmallChange(int16_t step) { qt::widget(this)->setSmallChange(step); }
int16_t HScrollBar::Value() const { return qt::widget(this)->Value(); }
void HScrollBar::setValue(int16_t value) { qt::widget(this)->setValue(value); }

// PictureBox

PictureBox::PictureBox(Control &container)
    : Control(&container, create<qt::PictureBoxWidget>(container)) {
    qt::PictureBoxWidget *box = qt::widget(this);
    QObject::connect(
        box, &qt::PictureBoxWidget::MouseMove, box,
        [this](Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, float x, float y) {
            // The position is already relative to the drawing area; only buttons and modifiers
            // need translating, which keeps Qt types out of the public event.
            MouseMove.raise(buttonBits(buttons), shiftBits(modifiers), x, y);
        });
}

platform::Picture PictureBox::Picture() const { return qt::widget(this)->Picture(); }
// With AutoSize this can replace the bitmap, so a handle taken from Image() earlier must be
// fetched again.
void PictureBox::setPicture(const platform::Picture &picture) {
    qt::widget(this)->setPicture(picture);
}
// Not const because it first recreates the image if the drawing area's size has changed. The
// reference stays on the same object, whose handle may change later.
const Bitmap &PictureBox::Image() { return qt::widget(this)->Image(); }
// Asking for the context also brings the bitmap selected into it up to date, so call this after a
// resize and before drawing.
uint32_t PictureBox::hDC() { return qt::widget(this)->hDC(); }
float PictureBox::ScaleWidth() const { return qt::widget(this)->ScaleWidth(); }
float PictureBox::ScaleHeight() const { return qt::widget(this)->ScaleHeight(); }
// Changes the backing image only; the screen follows at the next paint, for instance through
// Refresh.
void PictureBox::Cls() { qt::widget(this)->Cls(); }
void PictureBox::Refresh() { qt::widget(this)->Refresh(); }
bool PictureBox::AutoSize() const { return qt::widget(this)->AutoSize(); }
// Turning it on resizes the box at once if it has a picture; turning it off keeps the present
// size.
void PictureBox::setAutoSize(bool autoSize) { qt::widget(this)->setAutoSize(autoSize); }

}  // namespace platform
