// SPDX-License-Identifier: MIT
// The picture box: its backing image and device context, Picture, Cls, AutoSize, Refresh, and
// the pointer in pixels of the drawing area. The native box paints the bitmap it is handed.
#include "picturebox.h"

#include <algorithm>
#include <cstring>

#include "bitmap.h"

namespace platform {

PictureBox::PictureBox(Control &container)
    : Control(&container, toolkit::Kind::PictureBox),
      m_image(std::make_unique<Bitmap>()),
      m_dc(toolkit::createDrawingContext()) {}

PictureBox::~PictureBox() {
    toolkit::setCanvas(peer(), 0);
    toolkit::selectBitmap(m_dc, 0);
    toolkit::destroyDrawingContext(m_dc);
}

Picture PictureBox::Picture() const { return m_picture; }

void PictureBox::setPicture(const platform::Picture &picture) {
    m_picture = picture;
    const Size before = m_imageSize;
    setAutoSize(m_autoSize);
    if (m_imageSize == before) Cls();  // a new size has made the image from the picture
}

const Bitmap &PictureBox::Image() const { return *m_image; }

uint32_t PictureBox::hDC() const { return uint32_t(m_dc); }

Size PictureBox::drawingSize() const {
    const Rect r = geometry();
    return Size{std::max(0, r.width - 2 * kBorder), std::max(0, r.height - 2 * kBorder)};
}

float PictureBox::ScaleWidth() const { return float(drawingSize().width); }
float PictureBox::ScaleHeight() const { return float(drawingSize().height); }

bool PictureBox::AutoSize() const { return m_autoSize; }

void PictureBox::setAutoSize(bool autoSize) {
    m_autoSize = autoSize;
    if (!autoSize || m_picture.isNull()) return;
    const Rect r = geometry();
    const Size size = m_picture.size();
    if (r.width != size.width + 2 * kBorder || r.height != size.height + 2 * kBorder)
        setGeometry({r.left, r.top, size.width + 2 * kBorder, size.height + 2 * kBorder});
}

// Every change of geometry comes here, so the backing image always has the drawing area's
// size. It is tried once for each new size: a failure has been reported, and trying again on
// every use would only report it again.
void PictureBox::geometryChanged() {
    const Size size = drawingSize();
    if (size == m_imageSize) return;
    m_imageSize = size;
    toolkit::setCanvas(peer(), 0);
    toolkit::selectBitmap(m_dc, 0);
    *m_image = size.width > 0 && size.height > 0 ? Bitmap(size.width, size.height) : Bitmap();
    toolkit::selectBitmap(m_dc, m_image->native());
    Cls();
    toolkit::setCanvas(peer(), m_image->native());
}

void PictureBox::Cls() {
    if (m_image->isNull()) return;
    toolkit::Pixels to = toolkit::lockPixels(m_image->native());
    toolkit::Pixels from =
        toolkit::lockPixels(m_picture.bitmap() != nullptr ? m_picture.bitmap()->native() : 0);
    if (to.data != nullptr) {
        // The background colour shows only where the picture does not reach; on every redraw
        // of a canvas the picture covers it whole, so the fill is skipped then.
        if (from.data == nullptr || from.width < to.width || from.height < to.height) {
            const uint32_t background = toolkit::canvasBackground(peer());
            for (int32_t y = 0; y < to.height; ++y) {
                auto *row = reinterpret_cast<uint32_t *>(reinterpret_cast<char *>(to.data) +
                                                         ptrdiff_t(y) * to.stride);
                std::fill(row, row + to.width, background);
            }
        }
        if (from.data != nullptr) {
            const size_t rowBytes = size_t(std::min(to.width, from.width)) * 4;
            for (int32_t y = 0; y < std::min(to.height, from.height); ++y)
                std::memcpy(reinterpret_cast<char *>(to.data) + ptrdiff_t(y) * to.stride,
                            reinterpret_cast<const char *>(from.data) + ptrdiff_t(y) * from.stride,
                            rowBytes);
        }
    }
    toolkit::unlockPixels(from);
    toolkit::unlockPixels(to);
}

void PictureBox::Refresh() { toolkit::repaintNow(peer()); }

// The pointer in pixels of the drawing area: the toolkit's units scaled where its drawing area
// measures other than the backing image (above 96 dots an inch on Win32).
void PictureBox::onGesture(const toolkit::Gesture &gesture) {
    if (gesture.type != toolkit::Gesture::PointerMoved) return;
    const float sx = gesture.areaWidth > 0 ? ScaleWidth() / gesture.areaWidth : 1.0f;
    const float sy = gesture.areaHeight > 0 ? ScaleHeight() / gesture.areaHeight : 1.0f;
    const int held = gesture.held;
    const auto button =
        int16_t((held & toolkit::LeftButton ? 1 : 0) | (held & toolkit::RightButton ? 2 : 0) |
                (held & toolkit::MiddleButton ? 4 : 0));
    const auto shift =
        int16_t((held & toolkit::ShiftKey ? 1 : 0) | (held & toolkit::ControlKey ? 2 : 0) |
                (held & toolkit::AltKey ? 4 : 0));
    MouseMove.raise(button, shift, gesture.x * sx, gesture.y * sy);
}

}  // namespace platform
