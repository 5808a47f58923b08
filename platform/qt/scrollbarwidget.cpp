// SPDX-License-Identifier: MIT
#include "scrollbarwidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QTimerEvent>

namespace platform::qt {

ScrollBarWidget::ScrollBarWidget(QWidget *parent) : QScrollBar(Qt::Horizontal, parent) {
    setFocusPolicy(Qt::StrongFocus);  // takes focus like the classic control, for the keys
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(this, &QAbstractSlider::valueChanged, this, &ScrollBarWidget::onValueChanged);
    connect(this, &QAbstractSlider::sliderPressed, this, [this] { m_valueBeforeDrag = value(); });
    connect(this, &QAbstractSlider::sliderReleased, this, [this] {
        if (value() != m_valueBeforeDrag) emit Change();
    });
}

void ScrollBarWidget::onValueChanged() {
    if (isSliderDown())
        emit Scroll();
    else
        emit Change();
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
