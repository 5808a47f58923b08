// SPDX-License-Identifier: MIT
// The Qt widget behind HScrollBar: a QScrollBar with the classic Scroll and Change signals.
#pragma once

#include <QBasicTimer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <cstdint>

namespace platform::qt {

// A horizontal QScrollBar with 16-bit Min, Max, LargeChange, SmallChange and Value (set the
// value with QAbstractSlider::setValue) and two events:
//  - Scroll: while the thumb is dragged, once for every change of Value;
//  - Change: once for every change of Value by any other means (an arrow, the track, the
//    keyboard, the program), once per step while an arrow or the track is held, and once at
//    the end of a drag, if the value then differs from the value before the drag began.
// A click on the track moves Value by LargeChange towards the click, whatever the style's
// preference, and a held click repeats until the thumb reaches the pointer; the middle button
// does nothing. Left/Up and Right/Down move by SmallChange, Page Up/Down by LargeChange,
// Home/End to Min/Max. There is no context menu. With the keyboard focus it draws the style's
// focus frame around itself, as other controls do (the style draws none for scroll bars).
class ScrollBarWidget : public QScrollBar {
    Q_OBJECT

public:
    explicit ScrollBarWidget(QWidget *parent = nullptr);

    int16_t Min() const { return int16_t(minimum()); }
    void setMin(int16_t min) { setMinimum(min); }
    int16_t Max() const { return int16_t(maximum()); }
    void setMax(int16_t max) { setMaximum(max); }
    int16_t LargeChange() const { return int16_t(pageStep()); }
    void setLargeChange(int16_t step) { setPageStep(step); }
    int16_t SmallChange() const { return int16_t(singleStep()); }
    void setSmallChange(int16_t step) { setSingleStep(step); }
    int16_t Value() const { return int16_t(value()); }

    // Where the style puts `part` (an arrow, a half of the track, the thumb), in the bar's
    // coordinates: the geometry its own mouse handling hit-tests against.
    QRect partRect(QStyle::SubControl part) const;

signals:
    void Scroll();
    void Change();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    QStyleOptionSlider styleOption() const;
    QStyle::SubControl hitTest(const QPoint &pos) const;
    void onValueChanged();
    bool stepTowardsPointer();
    void stopPaging();

    int m_valueBeforeDrag = 0;
    // The half of the track held down with the left button, where the pointer is, and the
    // timer that repeats the step.
    QStyle::SubControl m_pagePressed = QStyle::SC_None;
    QPoint m_pointer;
    QBasicTimer m_pageRepeat;
};

}  // namespace platform::qt
