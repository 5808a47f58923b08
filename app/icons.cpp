// SPDX-License-Identifier: MIT
// zemcbmp-icons DIR: writes the window icon's images as the hicolor theme's PNG files,
// DIR/<n>x<n>/apps/zemcbmp-demo.png, one per size; where the icon holds several images of one
// size, the one with the most colours.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <cstdio>
#include <map>

namespace {

qsizetype colourCount(const QImage &image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QSet<QRgb> colours;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) colours.insert(argb.pixel(x, y));
    return colours.size();
}

}  // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: zemcbmp-icons DIRECTORY\n");
        return 2;
    }
    QImageReader reader(QStringLiteral(":/assets/demo.ico"));
    std::map<int, QImage> best;  // by width
    for (int i = 0; i < reader.imageCount(); ++i) {
        if (!reader.jumpToImage(i)) break;
        const QImage image = reader.read();
        if (image.isNull()) continue;
        QImage &kept = best[image.width()];
        if (kept.isNull() || colourCount(image) > colourCount(kept)) kept = image;
    }
    if (best.empty()) {
        std::fprintf(stderr, "zemcbmp-icons: cannot read the icon: %s\n",
                     qPrintable(reader.errorString()));
        return 1;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    for (const auto &[size, image] : best) {
        const QString dir = QStringLiteral("%1x%1/apps").arg(size);
        const QString path = root.filePath(dir + QStringLiteral("/zemcbmp-demo.png"));
        if (!root.mkpath(dir) || !image.save(path, "PNG")) {
            std::fprintf(stderr, "zemcbmp-icons: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
