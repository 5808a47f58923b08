// SPDX-License-Identifier: MIT
// Start-up and the event loop of the program on Windows.
#pragma once

namespace platform {
class Form;
}

namespace platform::win32 {

// Loads the common controls (version 6, as the program's manifest asks) and COM for the
// picture decoder. Call once before the first window is created.
void initialise();

// Dispatches messages until the window is closed, with the dialog keys (Tab, Shift+Tab, the
// arrow keys between option buttons) handled for it; returns the exit status.
int runEventLoop(Form &window);

}  // namespace platform::win32
