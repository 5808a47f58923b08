// SPDX-License-Identifier: MIT
// zemcbmp-canvases [--photo FILE] DIR: draws canvases of the real window (offscreen) for the
// states read from standard input, one a line, and writes each as DIR/NAME.png:
//   NAME brightness LEVEL
//   NAME blend X Y ALPHA MASK            (the sprite centred on X, Y; MASK 0 or 1)
//   NAME rotate TENTHS MASK SMOOTH       (the angle in tenths of a degree; 0 or 1 each)
// The controls are set through the forms controls as the user would set them, so each canvas
// is what the Linux demo shows for that state. --photo replaces the embedded photo with the
// picture in FILE, so that a canvas can be drawn from another decoder's photo.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "bitmaplease.h"
#include "checkbox.h"
#include "frmdemo.h"
#include "hscrollbar.h"
#include "imageconversion.h"
#include "picturebox.h"
#include "runtimedir.h"

namespace {

QImage canvas(platform::PictureBox *box) {
    return platform::BitmapLease(box->Image().Handle())
        .image()
        .convertToFormat(QImage::Format_RGB888);
}

}  // namespace

int main(int argc, char *argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::setRuntimeDirIfUnset();
    QApplication app(argc, argv);
    QString photo;
    int arg = 1;
    if (argc == 4 && QByteArray(argv[1]) == "--photo") {
        photo = QString::fromLocal8Bit(argv[2]);
        arg = 3;
    }
    if (argc != arg + 1) {
        std::fprintf(stderr, "usage: zemcbmp-canvases [--photo FILE] DIRECTORY < STATES\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[arg]));

    frmDemo form;
    if (!photo.isEmpty()) {
        const QImage image(photo);
        if (image.isNull()) {
            std::fprintf(stderr, "zemcbmp-canvases: cannot read %s\n", qPrintable(photo));
            return 1;
        }
        form.picBrightness->setPicture(platform::qt::pictureFromImage(image));
    }
    form.Load();

    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string name, page;
        if (!(in >> name >> page)) continue;
        platform::PictureBox *box = nullptr;
        int a = 0, b = 0, c = 0, d = 0;
        if (page == "brightness" && in >> a) {
            form.HScroll1->setValue(int16_t(a));
            box = form.picBrightness;
        } else if (page == "blend" && in >> a >> b >> c >> d) {
            form.HScroll2->setValue(int16_t(c));
            form.Check1->setValue(int16_t(d));
            form.picBlend->MouseMove.raise(0, 0, float(a), float(b));
            box = form.picBlend;
        } else if (page == "rotate" && in >> a >> b >> c) {
            form.HScroll3->setValue(int16_t(a));
            form.chkRotMask->setValue(int16_t(b));
            form.chkRotSmooth->setValue(int16_t(c));
            box = form.picRotate;
        } else {
            std::fprintf(stderr, "zemcbmp-canvases: cannot read the state \"%s\"\n", line.c_str());
            return 2;
        }
        const QString path = dir.filePath(QString::fromStdString(name) + QStringLiteral(".png"));
        if (!canvas(box).save(path, "PNG")) {
            std::fprintf(stderr, "zemcbmp-canvases: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
