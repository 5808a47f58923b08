// SPDX-License-Identifier: MIT
// Bitmaps of the graphics-handle table from Qt images.
#include <QImage>
#include <cstring>

#include "bitmap.h"
#include "bitmaplease.h"
#include "imageconversion.h"
#include "zemgfx.h"

namespace platform {
namespace qt {

// Copies a Qt image into a new bitmap through a lease; when the lease fails, the bitmap is
// returned without the copy.
Bitmap bitmapFromImage(const QImage &image) {
    if (image.isNull()) return {};
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    Bitmap bitmap(rgb.width(), rgb.height());
    BitmapLease lease(bitmap.Handle());
    if (!lease.isValid()) return bitmap;
    const gfx_bitmap_view &view = lease.view();
    const size_t rowBytes = size_t(view.width) * 4;
    // Goes row by row because the strides may differ; an image 3 pixels wide copies 12 bytes per
    // row.
    for (int32_t y = 0; y < view.height; ++y)
        std::memcpy(view.pixels + ptrdiff_t(y) * view.stride, rgb.constScanLine(y), rowBytes);
    return bitmap;
}

}  // namespace qt
}  // namespace platform
