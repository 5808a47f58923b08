// SPDX-License-Identifier: MIT
#include "eventloop.h"

#include <objbase.h>

#include "form.h"
#include "native.h"

namespace platform::win32 {

void initialise() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
}

int runEventLoop(Form &window) {
    const HWND hwnd = hwndOf(window);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // A message that IsDialogMessageW takes is already dispatched, so it skips the calls
        // below. Once the window is destroyed, IsWindow fails and messages still queued, up to
        // WM_QUIT, go the plain way.
        if (IsWindow(hwnd) && IsDialogMessageW(hwnd, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return int(message.wParam);
}

}  // namespace platform::win32
