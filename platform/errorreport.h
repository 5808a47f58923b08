// SPDX-License-Identifier: MIT
// The default error report: what ends the program when the platform or the binding to the
// effects library fails.
#pragma once

#include <functional>
#include <string>

namespace platform {

// The message is UTF-8 text.
using ErrorReporter = std::function<void(const std::string &message)>;

// Reports an error. By default: a line on standard error, then, where someone can see it, a
// modal message box naming the error, then the program ends with exit status 1. On Linux
// without a display (no QApplication, or the offscreen or minimal platform) it ends at once,
// as nobody could close the box. Under a replaced reporter (tests) it returns after calling
// that reporter.
void reportError(const std::string &message);

// Replaces the report; an empty function restores the default. Returns the previous one.
ErrorReporter setErrorReporter(ErrorReporter reporter);

}  // namespace platform
