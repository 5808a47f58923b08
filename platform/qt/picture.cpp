// SPDX-License-Identifier: MIT
// Pictures decoded by Qt's image loader from the resources of ../../assets.
#include "picture.h"

#include <QImage>
#include <QImageReader>
#include <QString>

#include "bitmap.h"
#include "errorreport.h"
#include "imageconversion.h"

namespace platform {

Picture Picture::load(const char *name) {
    return qt::loadPicture(QStringLiteral(":/assets/") + QString::fromUtf8(name));
}

namespace qt {

Picture loadPicture(const QString &path) {
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) {
        reportError(QStringLiteral("Cannot load the picture %1: %2.")
                        .arg(path, reader.errorString())
                        .toStdString());
        return {};
    }
    return pictureFromImage(image);
}

Picture pictureFromImage(const QImage &image) { return Picture(bitmapFromImage(image)); }

}  // namespace qt
}  // namespace platform
