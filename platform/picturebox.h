// SPDX-License-Identifier: MIT
// The picture box: a canvas with a background picture, a backing image and a device context.
#pragma once

#include <cstdint>
#include <memory>

#include "control.h"
#include "event.h"
#include "picture.h"

namespace platform {

class Bitmap;

// A box with a two-pixel sunken 3-D border around its drawing area, which measures the box
// minus 4 pixels each way and is addressed in pixels. All drawing lands in the backing image
// (Image), a 32-bit bitmap of exactly the drawing area's size with a device context (hDC)
// that has it selected; painting the box shows the backing image. Picture is the background
// that Cls restores. The box always keeps a backing image, which is how a box with AutoRedraw
// behaves: it has no mode that draws straight to the screen, so no AutoRedraw setting.
//
// A box with no drawing area (the border or less) has no backing image: Image is empty, hDC
// has no bitmap selected and Cls does nothing. A backing image that cannot be made goes to the
// error report once for its size and leaves the box in the same state.
class PictureBox : public Control {
public:
    explicit PictureBox(Control &container);

    static constexpr int kBorder = 2;  // pixels on each side

    // The background picture (shared with whoever else holds it). Assigning one resets the
    // backing image to it (see Cls); with AutoSize the box first takes the picture's size
    // plus the border.
    platform::Picture Picture() const;
    void setPicture(const platform::Picture &picture);

    // The backing image, with its Handle. Its handle changes only when the drawing area's size
    // does (AutoSize).
    const Bitmap &Image() const;
    // The device context of the backing image, valid while the box lives.
    uint32_t hDC() const;

    // Size of the drawing area in pixels.
    float ScaleWidth() const;
    float ScaleHeight() const;

    // Resets the backing image: the background colour, with the picture's pixels copied to
    // its top-left corner (the whole image when the picture has the drawing area's size).
    void Cls();
    // Paints the box now, without handling any other event.
    void Refresh();

    bool AutoSize() const;
    void setAutoSize(bool autoSize);

    // The pointer moved over the box, or anywhere while a button pressed on it is held. Button
    // holds the pressed buttons (1 left, 2 right, 4 middle), Shift the modifier keys (1 Shift,
    // 2 Ctrl, 4 Alt); X and Y are pixels relative to the drawing area's top-left (fractional
    // at a device pixel ratio above 1, negative or past the edge outside it).
    Event<int16_t, int16_t, float, float> MouseMove;

    ~PictureBox() override;

private:
    void onGesture(const toolkit::Gesture &gesture) override;
    // Makes the backing image anew when the drawing area's size has changed.
    void geometryChanged() override;
    Size drawingSize() const;

    platform::Picture m_picture;
    std::unique_ptr<Bitmap> m_image;
    Size m_imageSize;  // the size m_image was last made for, made or not
    uintptr_t m_dc = 0;
    bool m_autoSize = false;
};

}  // namespace platform
