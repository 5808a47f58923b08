// SPDX-License-Identifier: MIT
// Bitmaps and pictures from Qt images and image files.
#pragma once

#include "bitmap.h"
#include "picture.h"

class QImage;
class QString;

namespace platform::qt {

// A new bitmap holding a copy of the image's pixels (converted to 32-bit RGB, X = 0xFF); a
// null image gives an empty bitmap.
Bitmap bitmapFromImage(const QImage &image);

// A picture holding a copy of the image's pixels (null image: no picture).
Picture pictureFromImage(const QImage &image);

// Decodes an image file (an embedded resource such as ":/assets/photo.jpg") with Qt's image
// loader. A file that cannot be read or decoded goes to the error report and gives no picture.
Picture loadPicture(const QString &path);

}  // namespace platform::qt
