// SPDX-License-Identifier: MIT
#include "errorreport.h"

#include <mutex>
#include <utility>

#include "toolkit.h"

namespace platform {
namespace {

// g_mutex guards g_reporter, whose empty state selects the toolkit's own error display and exit.
std::mutex g_mutex;
ErrorReporter g_reporter;

}  // namespace

void reportError(const std::string &message) {
    ErrorReporter reporter;
    {
        // Copied under the lock but called outside it, so a reporter may itself call
        // setErrorReporter without deadlock.
        std::lock_guard lock(g_mutex);
        reporter = g_reporter;
    }
    if (reporter)
        reporter(message);
    else
        toolkit::showErrorAndExit(message);
}

ErrorReporter setErrorReporter(ErrorReporter reporter) {
    std::lock_guard lock(g_mutex);
    return std::exchange(g_reporter, std::move(reporter));
}

}  // namespace platform
