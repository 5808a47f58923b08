// SPDX-License-Identifier: MIT
// main() of the widget tests: a QApplication on the offscreen platform (unless
// QT_QPA_PLATFORM names another), so the tests need no display.
#include <gtest/gtest.h>

#include <QApplication>

#include "runtimedir.h"

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::setRuntimeDirIfUnset();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
