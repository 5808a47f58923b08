// SPDX-License-Identifier: MIT
// The Qt widget behind PictureBox: paints the bitmap it is handed inside a sunken border and
// reports the pointer.
#pragma once

#include <QWidget>

#include "toolkit.h"

namespace platform::qt {

// A box with a two-pixel sunken 3-D border around its drawing area, the box minus 4 pixels each
// way, where it paints its canvas (a bitmap of the graphics-handle table), or the background
// colour while it has none. At a device pixel ratio above 1 the canvas is scaled as a whole to
// the drawing area, nearest neighbour, so it stays crisp. The pointer is reported in widget
// pixels relative to the drawing area's top-left, whenever it moves over the box (or anywhere
// while a button pressed on it is held).
class PictureBoxWidget : public QWidget {
    Q_OBJECT

public:
    PictureBoxWidget(const toolkit::Peer *peer, QWidget *parent);

    static constexpr int kBorder = 2;  // pixels on each side

    void setCanvas(uintptr_t bitmap);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QSize drawingSize() const;

    const toolkit::Peer *m_peer;
    uintptr_t m_canvas = 0;
};

}  // namespace platform::qt
