// SPDX-License-Identifier: MIT
// The program on Linux: the window on Qt Widgets.
#include <QApplication>
#include <cstdlib>

#include "commandline.h"
#include "frmdemo.h"
#include "runtimedir.h"

// Answers the command line first, and only when there is nothing to answer builds the window and
// runs Qt's event loop.
int main(int argc, char *argv[]) {
    const auto answer =
        app::answerCommandLine({argv + 1, argv + argc},
                               [](const char *name) -> const char * { return std::getenv(name); });
    // Comes before QApplication, whose construction ends the program when no display can be
    // opened.
    if (answer.status >= 0) return app::print(answer);
    platform::setRuntimeDirIfUnset();
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("zemcbmp-demo"));

    frmDemo form;
    form.Load();
    form.show();
    return app.exec();
}
