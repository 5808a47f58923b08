// SPDX-License-Identifier: MIT
// The program on Linux: the window on Qt Widgets.
#include <QApplication>

#include "frmdemo.h"
#include "runtimedir.h"

int main(int argc, char *argv[]) {
    platform::setRuntimeDirIfUnset();
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("zemcbmp-demo"));

    frmDemo form;
    form.Load();
    form.show();
    return app.exec();
}
