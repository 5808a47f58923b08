// SPDX-License-Identifier: MIT
#include "errorreport.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLatin1String>
#include <QMessageBox>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace platform {
namespace {

std::mutex g_mutex;
ErrorReporter g_reporter;

// True when someone can see a window and close it. The offscreen and minimal platforms draw
// into memory only: a modal box there would wait for ever.
bool hasInteractiveDisplay() {
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) == nullptr) return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

[[noreturn]] void defaultReport(const QString &message) {
    std::fprintf(stderr, "zemcbmp-demo: %s\n", qPrintable(message));
    std::fflush(stderr);
    if (hasInteractiveDisplay())
        QMessageBox::critical(nullptr, QStringLiteral("ZemCBmp demo"), message);
    std::exit(1);
}

}  // namespace

void reportError(const QString &message) {
    ErrorReporter reporter;
    {
        std::lock_guard lock(g_mutex);
        reporter = g_reporter;
    }
    if (reporter)
        reporter(message);
    else
        defaultReport(message);
}

ErrorReporter setErrorReporter(ErrorReporter reporter) {
    std::lock_guard lock(g_mutex);
    return std::exchange(g_reporter, std::move(reporter));
}

}  // namespace platform
