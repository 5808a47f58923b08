// SPDX-License-Identifier: MIT
// The program on Windows: the window on Win32 controls and GDI.
#include "eventloop.h"
#include "frmdemo.h"

int main() {
    platform::win32::initialise();
    frmDemo form;
    form.Load();
    form.show();
    return platform::win32::runEventLoop(form);
}
