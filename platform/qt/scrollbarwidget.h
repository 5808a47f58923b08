// SPDX-License-Identifier: MIT
// The Qt widget behind HScrollBar: a QScrollBar that reports what the user does to it.
#pragma once

#include <QBasicTimer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

#include "toolkit.h"

namespace platform::qt {

// A horizontal QScrollBar whose every action (an arrow, the track, a key, the thumb moved or
// let go) is reported to its control as a gesture; the control decides the value, which the
// bar then shows. A click on the track is a page step towards the click, whatever the style's
// preference, and a held click repeats until the thumb reaches the pointer; the middle button
// does nothing. Left/Up and Right/Down are line steps, Page Up/Down page steps, Home/End the
// ends. There is no context menu. With the keyboard focus it draws the style's focus frame
// around itself, as other controls do (the style draws none for scroll bars).
class ScrollBarWidget : public QScrollBar {
    Q_OBJECT

public:
    ScrollBarWidget(const toolkit::Peer *peer, QWidget *parent);

    // Shows the position the control decided.
    void setPosition(int position);

    // Where the style puts `part` (an arrow, a half of the track, the thumb), in the bar's
    // coordinates: the geometry its own mouse handling hit-tests against.
    QRect partRect(QStyle::SubControl part) const;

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
    void onAction(int action);
    bool stepTowardsPointer();
    void stopPaging();

    const toolkit::Peer *m_peer;
    int m_position = 0;
    // The half of the track held down with the left button, where the pointer is, and the
    // timer that repeats the step.
    QStyle::SubControl m_pagePressed = QStyle::SC_None;
    QPoint m_pointer;
    QBasicTimer m_pageRepeat;
};

}  // namespace platform::qt
