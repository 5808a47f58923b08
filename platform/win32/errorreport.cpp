// SPDX-License-Identifier: MIT
#include <cstdio>
#include <cstdlib>

#include "native.h"
#include "toolkit.h"

namespace platform::toolkit {

// Writes the message to stderr and flushes it before the modal box blocks, then ends the process
// with exit status 1.
void showErrorAndExit(const std::string &message) {
    std::fprintf(stderr, "zemcbmp-demo: %s\n", message.c_str());
    std::fflush(stderr);
    MessageBoxW(nullptr, win32::wide(message).c_str(), L"ZemCBmp demo",
                MB_OK | MB_ICONERROR | MB_TASKMODAL);
    std::exit(1);
}

}  // namespace platform::toolkit
