// SPDX-License-Identifier: MIT
// The default error report: what ends the program when the platform or the binding to the
// effects library fails.
#pragma once

#include <functional>

class QString;

namespace platform {

using ErrorReporter = std::function<void(const QString &message)>;

// Reports an error. By default: a line on standard error, then, on an interactive display, a
// modal message box naming the error, then the program ends with exit status 1. Without a
// display (no QApplication, or the offscreen or minimal platform) it ends at once, as nobody
// could close the box. Under a replaced reporter (tests) it returns after calling that
// reporter.
void reportError(const QString &message);

// Replaces the report; an empty function restores the default. Returns the previous one.
ErrorReporter setErrorReporter(ErrorReporter reporter);

}  // namespace platform
