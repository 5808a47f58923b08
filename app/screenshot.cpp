// SPDX-License-Identifier: MIT
// zemcbmp-screenshot DIR: writes the window right after start-up (DIR/window.png) and each of
// its pages brought to the front by its button and set through its controls to show its
// effect (DIR/page-brightness.png at level 48, page-alphablend.png as started,
// page-rotate.png at 30°, masked and smoothed). Runs on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <array>
#include <cstdio>

#include "checkbox.h"
#include "frmdemo.h"
#include "hscrollbar.h"
#include "optionbutton.h"
#include "runtimedir.h"

namespace {

bool save(QWidget &widget, const QDir &dir, const QString &name) {
    const QString path = dir.filePath(name);
    if (!widget.grab().save(path, "PNG")) {
        std::fprintf(stderr, "zemcbmp-screenshot: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

}  // namespace

int main(int argc, char *argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::setRuntimeDirIfUnset();
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: zemcbmp-screenshot DIRECTORY\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));

    frmDemo form;
    form.Load();
    form.show();
    QCoreApplication::processEvents();
    bool ok = save(form, dir, QStringLiteral("window.png"));

    form.HScroll1->setValue(48);
    form.HScroll3->setValue(300);
    form.chkRotMask->setValue(1);
    form.chkRotSmooth->setValue(1);
    const std::array<const char *, 3> pages{"brightness", "alphablend", "rotate"};
    for (size_t i = 0; i < pages.size(); ++i) {
        form.optMenu[i]->click();
        ok = save(form, dir, QStringLiteral("page-%1.png").arg(QLatin1String(pages[i]))) && ok;
    }
    return ok ? 0 : 1;
}
