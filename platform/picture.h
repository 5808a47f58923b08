// SPDX-License-Identifier: MIT
// Picture objects: decoded images behind a bitmap handle, shared by reference.
#pragma once

#include <QSize>
#include <memory>

#include "zemgfx.h"

class QImage;
class QString;

namespace platform {

class Bitmap;

// A decoded picture. Copies share the one bitmap (assigning a Picture never copies pixels),
// and the bitmap lives until the last Picture referring to it is gone. The platform never
// writes to a picture's pixels. A default-constructed Picture is "no picture" (Handle 0).
class Picture {
public:
    Picture() = default;

    // Decodes an image file (an embedded resource such as ":/assets/photo.jpg") with Qt's
    // image loader. A file that cannot be read or decoded goes to the error report and gives
    // no picture.
    static Picture load(const QString &path);
    // A picture holding a copy of the image's pixels (32-bit RGB; null image: no picture).
    static Picture fromImage(const QImage &image);

    // Handle of the picture's bitmap; 0 for no picture.
    gfx_handle Handle() const;
    // Size in pixels; empty for no picture.
    QSize size() const;
    bool isNull() const { return m_bitmap == nullptr; }

    // Equal when both refer to the same picture object (or both are no picture).
    friend bool operator==(const Picture &, const Picture &) = default;

private:
    std::shared_ptr<const Bitmap> m_bitmap;
};

}  // namespace platform
