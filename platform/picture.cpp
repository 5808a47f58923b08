// SPDX-License-Identifier: MIT
#include "picture.h"

#include <QImage>
#include <QImageReader>
#include <QString>

#include "bitmap.h"
#include "errorreport.h"

namespace platform {

Picture Picture::load(const QString &path) {
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) {
        reportError(
            QStringLiteral("Cannot load the picture %1: %2.").arg(path, reader.errorString()));
        return {};
    }
    return fromImage(image);
}

Picture Picture::fromImage(const QImage &image) {
    Bitmap bitmap = Bitmap::fromImage(image);
    Picture picture;
    if (!bitmap.isNull()) picture.m_bitmap = std::make_shared<const Bitmap>(std::move(bitmap));
    return picture;
}

gfx_handle Picture::Handle() const { return m_bitmap ? m_bitmap->Handle() : 0; }

QSize Picture::size() const {
    return m_bitmap ? QSize(m_bitmap->width(), m_bitmap->height()) : QSize();
}

}  // namespace platform
