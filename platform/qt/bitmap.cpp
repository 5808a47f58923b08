// SPDX-License-Identifier: MIT
// Bitmaps of the graphics-handle table.
#include "bitmap.h"

#include <QImage>
#include <QString>
#include <cstring>

#include "bitmaplease.h"
#include "errorreport.h"
#include "imageconversion.h"
#include "zemgfx.h"

namespace platform {

// Keeps pixel storage in the graphics-handle table and fills it from Qt images. Handle and size
// are set together, only after creation succeeds; a failure is reported and leaves them as they
// were. The image copy needs no error path of its own, because a bitmap without storage gives an
// invalid lease.
Bitmap::Bitmap(int32_t width, int32_t height) {
    gfx_handle handle = 0;
    const int32_t status = gfx_bitmap_create(width, height, &handle);
    if (status != GFX_OK) {
        reportError(QStringLiteral("Cannot create a %1 × %2 bitmap: %3.")
                        .arg(width)
                        .arg(height)
                        .arg(QString::fromUtf8(gfx_status_text(status)))
                        .toStdString());
        return;
    }
    m_native = handle;
    m_width = width;
    m_height = height;
}

void Bitmap::reset() noexcept {
    if (m_native != 0) gfx_bitmap_destroy(gfx_handle(m_native));
    m_native = 0;
    m_width = 0;
    m_height = 0;
}

namespace qt {

Bitmap bitmapFromImage(const QImage &image) {
    if (image.isNull()) return {};
    // After conversion each pixel takes four bytes, so a row 3 pixels wide copies 12.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    Bitmap bitmap(rgb.width(), rgb.height());
    BitmapLease lease(bitmap.Handle());
    if (!lease.isValid()) return bitmap;
    const gfx_bitmap_view &view = lease.view();
    const size_t rowBytes = size_t(view.width) * 4;
    // Rows are copied singly because the bitmap's stride may exceed its row bytes.
    for (int32_t y = 0; y < view.height; ++y)
        std::memcpy(view.pixels + ptrdiff_t(y) * view.stride, rgb.constScanLine(y), rowBytes);
    return bitmap;
}

}  // namespace qt
}  // namespace platform
