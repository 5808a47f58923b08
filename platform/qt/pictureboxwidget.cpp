// SPDX-License-Identifier: MIT
#include "pictureboxwidget.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cstring>

#include "bitmaplease.h"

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

PictureBoxWidget::PictureBoxWidget(QWidget *parent) : QWidget(parent) {
    setMouseTracking(true);                 // MouseMove fires without a button held
    setAttribute(Qt::WA_OpaquePaintEvent);  // paintEvent covers every pixel
}

PictureBoxWidget::~PictureBoxWidget() = default;

QSize PictureBoxWidget::drawingSize() const {
    return QSize(std::max(0, width() - 2 * kBorder), std::max(0, height() - 2 * kBorder));
}

float PictureBoxWidget::ScaleWidth() const { return float(drawingSize().width()); }
float PictureBoxWidget::ScaleHeight() const { return float(drawingSize().height()); }

void PictureBoxWidget::setPicture(const platform::Picture &picture) {
    m_picture = picture;
    applyAutoSize();
    Cls();
}

void PictureBoxWidget::setAutoSize(bool autoSize) {
    m_autoSize = autoSize;
    applyAutoSize();
}

void PictureBoxWidget::applyAutoSize() {
    if (m_autoSize && !m_picture.isNull())
        resize(m_picture.size().width + 2 * kBorder, m_picture.size().height + 2 * kBorder);
}

// The backing image follows the drawing area's size; geometry may change while the box is
// hidden (no resize event yet), so this runs wherever the image is used.
void PictureBoxWidget::ensureImage() {
    const QSize size = drawingSize();
    if (QSize(m_image.width(), m_image.height()) == size) return;
    m_dc.select(0);
    m_image = size.isEmpty() ? Bitmap() : Bitmap(size.width(), size.height());
    m_dc.select(m_image.Handle());
    clearImage();
}

const Bitmap &PictureBoxWidget::Image() {
    ensureImage();
    return m_image;
}

gfx_handle PictureBoxWidget::hDC() {
    ensureImage();
    return m_dc.Handle();
}

void PictureBoxWidget::Cls() {
    ensureImage();
    clearImage();
}

void PictureBoxWidget::clearImage() {
    BitmapLease target(m_image.Handle());
    if (!target.isValid()) return;
    BitmapLease source(m_picture.Handle());
    const gfx_bitmap_view &to = target.view();
    const gfx_bitmap_view &from = source.view();
    // The background colour shows only where the picture does not reach; on every redraw of
    // a canvas the picture covers it whole, so skip the fill then.
    if (!source.isValid() || from.width < to.width || from.height < to.height)
        target.image().fill(palette().color(QPalette::Active, backgroundRole()));
    if (!source.isValid()) return;
    const int32_t rows = std::min(to.height, from.height);
    const size_t rowBytes = size_t(std::min(to.width, from.width)) * 4;
    for (int32_t y = 0; y < rows; ++y)
        std::memcpy(to.pixels + ptrdiff_t(y) * to.stride, from.pixels + ptrdiff_t(y) * from.stride,
                    rowBytes);
}

void PictureBoxWidget::Refresh() { repaint(); }

void PictureBoxWidget::paintEvent(QPaintEvent *) {
    ensureImage();
    QPainter painter(this);
    drawSunkenBorder(painter, rect(), palette());
    const QRect area(QPoint(kBorder, kBorder), drawingSize());
    // Held while painting: the library may be handed the same bitmap between two paints, but
    // never frees it under us.
    BitmapLease lease(m_image.Handle());
    if (lease.isValid())
        painter.drawImage(area, lease.image());  // no smoothing: nearest when scaled
    else
        painter.fillRect(area, palette().color(QPalette::Active, backgroundRole()));
}

void PictureBoxWidget::mouseMoveEvent(QMouseEvent *event) {
    const QPointF at = event->position() - QPointF(kBorder, kBorder);
    emit MouseMove(event->buttons(), event->modifiers(), float(at.x()), float(at.y()));
}

}  // namespace platform::qt
