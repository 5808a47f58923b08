// SPDX-License-Identifier: MIT
// The Qt widget behind PictureBox: a canvas with a background picture, a backing image and a
// drawing context of the graphics-handle table.
#pragma once

#include <QWidget>

#include "bitmap.h"
#include "devicecontext.h"
#include "picture.h"

namespace platform::qt {

// A box with a two-pixel sunken 3-D border around its drawing area, which measures the box
// minus 4 pixels each way and is addressed in pixels. All drawing lands in the backing image
// (Image), a bitmap of exactly the drawing area's size with a DC (hDC) that has it selected;
// painting the box shows the backing image. Picture is the background that Cls restores.
//
// At a device pixel ratio above 1 the backing image is scaled as a whole to the drawing
// area, nearest neighbour, so it stays crisp; coordinates remain in canvas pixels.
class PictureBoxWidget : public QWidget {
    Q_OBJECT

public:
    explicit PictureBoxWidget(QWidget *parent = nullptr);
    ~PictureBoxWidget() override;

    static constexpr int kBorder = 2;  // pixels on each side

    // The background picture (shared with whoever else holds it). Assigning one resets the
    // backing image to it (see Cls); with AutoSize the box first takes the picture's size
    // plus the border.
    platform::Picture Picture() const { return m_picture; }
    void setPicture(const platform::Picture &picture);

    // The backing image, with its Handle. Its handle changes only when the drawing area's size
    // does (AutoSize).
    const Bitmap &Image();
    // The DC of the backing image, valid while the box lives.
    gfx_handle hDC();

    // Size of the drawing area in pixels.
    float ScaleWidth() const;
    float ScaleHeight() const;

    // Resets the backing image: the background colour, with the picture's pixels copied to
    // its top-left corner (the whole image when the picture has the drawing area's size).
    void Cls();
    // Paints the box now, without handling any other event.
    void Refresh();

    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool autoSize);
    // Records the design setting. This platform always keeps a backing image, which is how
    // a box with AutoRedraw behaves; it has no mode that draws straight to the screen.
    bool AutoRedraw() const { return m_autoRedraw; }
    void setAutoRedraw(bool autoRedraw) { m_autoRedraw = autoRedraw; }
    // Whether the box itself is set visible (true inside a page that lies behind another);
    // set it with QWidget::setVisible.
    bool Visible() const { return !isHidden(); }

signals:
    // The pointer moved over the box, or anywhere while a button pressed on it is held; X and
    // Y are pixels relative to the drawing area's top-left (fractional at a device pixel
    // ratio above 1, negative or past the edge outside it).
    void MouseMove(Qt::MouseButtons Button, Qt::KeyboardModifiers Shift, float X, float Y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QSize drawingSize() const;
    void ensureImage();
    void clearImage();
    void applyAutoSize();

    platform::Picture m_picture;
    Bitmap m_image;
    DeviceContext m_dc;
    bool m_autoSize = false;
    bool m_autoRedraw = true;
};

}  // namespace platform::qt
