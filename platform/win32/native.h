// SPDX-License-Identifier: MIT
// The Win32 window behind each forms control, and what the toolkit parts' files share.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// after windows.h, which these need first
#include <commctrl.h>
#include <windowsx.h>

#include <cstdint>
#include <string>

#include "bitmap.h"
#include "control.h"
#include "text.h"
#include "toolkit.h"

namespace platform {

// The control's window, destroyed with the control. The window's GWLP_USERDATA points back to
// the peer, which is how the window procedures find it.
struct toolkit::Peer {
    HWND hwnd = nullptr;
    Kind kind = Kind::Window;
    Receiver *receiver = nullptr;  // nullptr once the control is being destroyed
    uintptr_t canvas = 0;          // a picture box's bitmap (an HBITMAP), painted in WM_PAINT

    void report(const Gesture &gesture) const {
        if (receiver != nullptr) receiver->gesture(gesture);
    }
};

namespace win32 {

// Window classes of our own: the window and the frames (containers whose procedure turns their
// children's notifications into gestures) and the picture boxes.
inline constexpr wchar_t kFormClass[] = L"ZemCBmpForm";
inline constexpr wchar_t kFrameClass[] = L"ZemCBmpFrame";
inline constexpr wchar_t kPictureBoxClass[] = L"ZemCBmpPictureBox";

// The control ID of a frame's group box, its one child that is no control.
inline constexpr int kGroupBoxId = 1;

// Registers the classes above once (the window procedures are in messages.cpp).
void registerClasses();

// The peer a window belongs to, or nullptr.
toolkit::Peer *peerOf(HWND hwnd);
// The window of a control.
inline HWND hwndOf(const Control &control) {
    return control.peer() != nullptr ? control.peer()->hwnd : nullptr;
}

// The platform's default GUI font (the message font of the system's metrics), created once.
HFONT guiFont();

// Logical pixels (1/96 inch, the unit of the controls' geometry) to device pixels at the
// system's DPI, and back.
int toDevice(int logical);
int toLogical(int device);

std::string windowText(HWND hwnd);

// Sets the option buttons of a container so that exactly the first of each run of them in
// the tab order starts a group, and only the button that is down is a tab stop.
void markOptionGroups(HWND container);

}  // namespace win32
}  // namespace platform
