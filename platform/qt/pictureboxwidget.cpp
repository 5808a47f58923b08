// SPDX-License-Identifier: MIT
#include "pictureboxwidget.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "bitmaplease.h"
#include "widgets.h"

namespace platform::qt {
namespace {

// The sunken 3-D border, two rings of one pixel in the platform's bevel colours: the outer ring
// dark at the top and left and light at the bottom and right, the inner one shadow and midlight.
// Each ring is filled as rectangles in widget pixels, so at any device pixel ratio it covers
// whole device pixels and meets the drawing area without a gap (lines would be one device
// pixel wide there and leave the rest of the ring unpainted).
void drawSunkenBorder(QPainter &painter, const QRect &r, const QPalette &palette) {
    const struct {
        QPalette::ColorRole topLeft, bottomRight;
    } rings[] = {{QPalette::Dark, QPalette::Light}, {QPalette::Shadow, QPalette::Midlight}};
    QRect ring = r;
    for (const auto &colours : rings) {
        const QColor topLeft = palette.color(QPalette::Active, colours.topLeft);
        const QColor bottomRight = palette.color(QPalette::Active, colours.bottomRight);
        const int w = ring.width(), h = ring.height();
        painter.fillRect(ring.x(), ring.y(), w - 1, 1, topLeft);
        painter.fillRect(ring.x(), ring.y() + 1, 1, h - 2, topLeft);
        painter.fillRect(ring.x(), ring.bottom(), w, 1, bottomRight);
        painter.fillRect(ring.right(), ring.y(), 1, h - 1, bottomRight);
        ring.adjust(1, 1, -1, -1);
    }
}

}  // namespace

PictureBoxWidget::PictureBoxWidget(const toolkit::Peer *peer, QWidget *parent)
    : QWidget(parent), m_peer(peer) {
    setMouseTracking(true);                 // moves are reported without a button held
    setAttribute(Qt::WA_OpaquePaintEvent);  // paintEvent covers every pixel
}

QSize PictureBoxWidget::drawingSize() const {
    return QSize(std::max(0, width() - 2 * kBorder), std::max(0, height() - 2 * kBorder));
}

void PictureBoxWidget::setCanvas(uintptr_t bitmap) {
    m_canvas = bitmap;
    update();
}

void PictureBoxWidget::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    drawSunkenBorder(painter, rect(), palette());
    const QRect area(QPoint(kBorder, kBorder), drawingSize());
    // Held while painting: the library may be handed the same bitmap between two paints, but
    // never frees it under us.
    const BitmapLease lease{gfx_handle(m_canvas)};
    if (lease.isValid())
        painter.drawImage(area, lease.image());  // no smoothing: nearest when scaled
    else
        painter.fillRect(area, palette().color(QPalette::Active, backgroundRole()));
}

void PictureBoxWidget::mouseMoveEvent(QMouseEvent *event) {
    const QPointF at = event->position() - QPointF(kBorder, kBorder);
    const Qt::MouseButtons buttons = event->buttons();
    const Qt::KeyboardModifiers keys = event->modifiers();
    toolkit::Gesture gesture{toolkit::Gesture::PointerMoved};
    gesture.x = float(at.x());
    gesture.y = float(at.y());
    gesture.areaWidth = float(drawingSize().width());
    gesture.areaHeight = float(drawingSize().height());
    gesture.held = (buttons & Qt::LeftButton ? toolkit::LeftButton : 0) |
                   (buttons & Qt::RightButton ? toolkit::RightButton : 0) |
                   (buttons & Qt::MiddleButton ? toolkit::MiddleButton : 0) |
                   (keys & Qt::ShiftModifier ? toolkit::ShiftKey : 0) |
                   (keys & Qt::ControlModifier ? toolkit::ControlKey : 0) |
                   (keys & Qt::AltModifier ? toolkit::AltKey : 0);
    m_peer->report(gesture);
}

}  // namespace platform::qt
