// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QGuiApplication>
#include <QLatin1String>
#include <QMessageBox>
#include <QString>
#include <cstdio>
#include <cstdlib>

#include "toolkit.h"

namespace platform::toolkit {
namespace {

// True when someone can see a window and close it. The offscreen and minimal platforms draw
// into memory only: a modal box there would wait for ever.
bool hasInteractiveDisplay() {
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) == nullptr) return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

}  // namespace

void showErrorAndExit(const std::string &message) {
    std::fprintf(stderr, "zemcbmp-demo: %s\n", message.c_str());
    std::fflush(stderr);
    if (hasInteractiveDisplay())
        QMessageBox::critical(nullptr, QStringLiteral("ZemCBmp demo"),
                              QString::fromStdString(message));
    std::exit(1);
}

}  // namespace platform::toolkit
