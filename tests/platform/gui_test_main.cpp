// SPDX-License-Identifier: MIT
// main() of the widget tests: a QApplication on the offscreen platform (unless
// QT_QPA_PLATFORM names another), so the tests need no display.
#include <gtest/gtest.h>

#include <QApplication>

#include "runtimedir.h"

#if defined(__SANITIZE_ADDRESS__)
// Qt Core keeps a thread's bookkeeping (its QThreadData) for threads it starts or adopts itself
// and now and then leaves one to the process exit, where LeakSanitizer reports it as a direct
// leak allocated inside libQt6Core. Allocation stacks are cut to the allocating function, so the
// suppression below matches only what Qt Core allocates itself: an object our code allocates
// has our function there and is still reported, even when a Qt slot or event called it.
extern "C" __attribute__((visibility("default"))) const char *__asan_default_options() {
    return "malloc_context_size=2";
}
extern "C" __attribute__((visibility("default"))) const char *__lsan_default_suppressions() {
    return "leak:libQt6Core.so\n";
}
#endif

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::setRuntimeDirIfUnset();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
