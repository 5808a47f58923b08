// SPDX-License-Identifier: MIT
// zemcbmp-screenshot DIR: writes the window right after start-up (DIR/window.png), then with
// the keyboard focus moved by Tab to the Brightness slider (DIR/focus-slider.png), and each of
// its pages brought to the front by its button and set through its controls to show its
// effect (DIR/page-brightness.png at level 48, page-alphablend.png as started,
// page-rotate.png at 30°, masked and smoothed).
// zemcbmp-screenshot --window FILE: writes only the window right after start-up, at the
// screen's device pixel ratio (QT_SCALE_FACTOR=2 gives the window at 2×).
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPixmap>
#include <QPushButton>
#include <array>
#include <cstdio>

#include "checkbox.h"
#include "frmdemo.h"
#include "hscrollbar.h"
#include "optionbutton.h"
#include "runtimedir.h"
#include "widgets.h"

using platform::qt::widget;

namespace {

bool save(QWidget &widget, const QString &path) {
    if (!widget.grab().save(path, "PNG")) {
        std::fprintf(stderr, "zemcbmp-screenshot: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// A key pressed while the window has the keyboard focus.
void press(QWidget &window, Qt::Key key) {
    window.activateWindow();
    for (int i = 0; i < 100 && QApplication::activeWindow() != &window; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
    QApplication::sendEvent(target, &up);
}

}  // namespace

int main(int argc, char *argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::setRuntimeDirIfUnset();
    QApplication app(argc, argv);
    const bool windowOnly = argc == 3 && QByteArray(argv[1]) == "--window";
    if (argc != 2 && !windowOnly) {
        std::fprintf(stderr,
                     "usage: zemcbmp-screenshot DIRECTORY\n"
                     "       zemcbmp-screenshot --window FILE\n");
        return 2;
    }

    frmDemo form;
    form.Load();
    form.show();
    QCoreApplication::processEvents();
    QWidget &window = *widget(&form);
    if (windowOnly) return save(window, QString::fromLocal8Bit(argv[2])) ? 0 : 1;

    const QDir dir(QString::fromLocal8Bit(argv[1]));
    bool ok = save(window, dir.filePath(QStringLiteral("window.png")));

    form.HScroll1->setValue(48);
    form.HScroll3->setValue(300);
    form.chkRotMask->setValue(1);
    form.chkRotSmooth->setValue(1);
    const std::array<const char *, 3> pages{"brightness", "alphablend", "rotate"};
    for (size_t i = 0; i < pages.size(); ++i) {
        widget(form.optMenu[i])->click();
        const QString name = QStringLiteral("page-%1.png").arg(QLatin1String(pages[i]));
        ok = save(window, dir.filePath(name)) && ok;
    }
    window.close();

    frmDemo focused;
    focused.Load();
    focused.show();
    press(*widget(&focused), Qt::Key_Tab);  // from the Brightness button to its slider
    ok = save(*widget(&focused), dir.filePath(QStringLiteral("focus-slider.png"))) && ok;
    return ok ? 0 : 1;
}
