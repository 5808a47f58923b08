// SPDX-License-Identifier: MIT
#include "scrollbarwidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QTimerEvent>

#include "widgets.h"

namespace platform::qt {

ScrollBarWidget::ScrollBarWidget(const toolkit::Peer *peer, QWidget *parent)
    : QScrollBar(Qt::Horizontal, parent), m_peer(peer) {
    setFocusPolicy(Qt::StrongFocus);  // takes focus like the classic control, for the keys
    setContextMenuPolicy(Qt::NoContextMenu);
    // Every step, key and thumb move comes through triggerAction, which announces it with the
    // position the slider would take; the control's answer replaces that position before the
    // slider takes it as its value.
    connect(this, &QAbstractSlider::actionTriggered, this, &ScrollBarWidget::onAction);
    connect(this, &QAbstractSlider::sliderReleased, this, [this] {
        m_peer->report({toolkit::Gesture::ThumbReleased, sliderPosition()});
    });
}

void ScrollBarWidget::setPosition(int position) {
    m_position = position;
    setValue(position);
}

void ScrollBarWidget::onAction(int action) {
    using G = toolkit::Gesture;
    G gesture;
    switch (action) {
        case SliderSingleStepAdd:
            gesture.type = G::LineRight;
            break;
        case SliderSingleStepSub:
            gesture.type = G::LineLeft;
            break;
        case SliderPageStepAdd:
            gesture.type = G::PageRight;
            break;
        case SliderPageStepSub:
            gesture.type = G::PageLeft;
            break;
        case SliderToMinimum:
            gesture.type = G::First;
            break;
        case SliderToMaximum:
            gesture.type = G::Last;
            break;
        case SliderMove:
            gesture.type = G::ThumbMoved;
            gesture.position = sliderPosition();
            break;
        default:
            return;
    }
    m_peer->report(gesture);
    setSliderPosition(m_position);  // inside triggerAction: no further action
}

QStyleOptionSlider ScrollBarWidget::styleOption() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return option;
}

QStyle::SubControl ScrollBarWidget::hitTest(const QPoint &pos) const {
    const QStyleOptionSlider option = styleOption();
    return style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, pos, this);
}

QRect ScrollBarWidget::partRect(QStyle::SubControl part) const {
    const QStyleOptionSlider option = styleOption();
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, part, this);
}

void ScrollBarWidget::paintEvent(QPaintEvent *event) {
    QScrollBar::paintEvent(event);
    if (!hasFocus()) return;
    // The style decides whether focus shows (as a rule only once the keyboard moved it).
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.backgroundColor = palette().color(QPalette::Window);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

void ScrollBarWidget::keyPressEvent(QKeyEvent *event) {
    // QScrollBar inverts its controls, which swaps Left and Right on a horizontal bar.
    SliderAction action = SliderNoAction;
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            action = SliderSingleStepSub;
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            action = SliderSingleStepAdd;
            break;
        case Qt::Key_PageUp:
            action = SliderPageStepSub;
            break;
        case Qt::Key_PageDown:
            action = SliderPageStepAdd;
            break;
        case Qt::Key_Home:
            action = SliderToMinimum;
            break;
        case Qt::Key_End:
            action = SliderToMaximum;
            break;
        default:
            QScrollBar::keyPressEvent(event);
            return;
    }
    triggerAction(action);
    event->accept();
}

void ScrollBarWidget::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    // Track clicks are handled here, since QScrollBar lets the style turn them into jumps.
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton && event->buttons() == Qt::LeftButton &&
        minimum() != maximum()) {
        const QStyle::SubControl hit = hitTest(pos);
        if (hit == QStyle::SC_ScrollBarAddPage || hit == QStyle::SC_ScrollBarSubPage) {
            m_pagePressed = hit;
            m_pointer = pos;
            stepTowardsPointer();
            m_pageRepeat.start(500, this);  // the delays QScrollBar uses for its arrows
            event->accept();
            return;
        }
    }
    QScrollBar::mousePressEvent(event);
}

void ScrollBarWidget::mouseMoveEvent(QMouseEvent *event) {
    if (m_pagePressed == QStyle::SC_None) {
        QScrollBar::mouseMoveEvent(event);
        return;
    }
    m_pointer = event->position().toPoint();
    event->accept();
}

void ScrollBarWidget::mouseReleaseEvent(QMouseEvent *event) {
    if (m_pagePressed == QStyle::SC_None) {
        QScrollBar::mouseReleaseEvent(event);
        return;
    }
    if (event->button() == Qt::LeftButton) stopPaging();
    event->accept();
}

void ScrollBarWidget::hideEvent(QHideEvent *event) {
    stopPaging();  // no release arrives once hidden
    QScrollBar::hideEvent(event);
}

// One step of a held track click, as long as the pointer is over the same half of the track:
// the repeat ends once the thumb has reached the pointer.
bool ScrollBarWidget::stepTowardsPointer() {
    if (hitTest(m_pointer) != m_pagePressed) return false;
    triggerAction(m_pagePressed == QStyle::SC_ScrollBarAddPage ? SliderPageStepAdd
                                                               : SliderPageStepSub);
    return true;
}

void ScrollBarWidget::timerEvent(QTimerEvent *event) {
    if (event->timerId() != m_pageRepeat.timerId()) {
        QScrollBar::timerEvent(event);
        return;
    }
    if (stepTowardsPointer())
        m_pageRepeat.start(50, this);
    else
        m_pageRepeat.stop();
}

void ScrollBarWidget::stopPaging() {
    m_pagePressed = QStyle::SC_None;
    m_pageRepeat.stop();
}

}  // namespace platform::qt
