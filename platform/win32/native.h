// SPDX-License-Identifier: MIT
// The Win32 window behind each forms control, and what the implementation's files share.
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
#include "picture.h"

namespace platform {

// The control's window, destroyed with the control. The window's GWLP_USERDATA points back to
// the control, which is how the window procedures find it. What a kind of control keeps
// beyond its window lives in a derived struct.
struct Control::Native {
    Native() = default;
    virtual ~Native();
    Native(const Native &) = delete;
    Native &operator=(const Native &) = delete;

    HWND hwnd = nullptr;
    bool visible = true;  // as set by setVisible; a covered frame is hidden but stays "visible"
};

namespace win32 {

// Window classes of our own: the window and the frames (containers whose procedure maps their
// children's notifications to events) and the picture boxes.
inline constexpr wchar_t kFormClass[] = L"ZemCBmpForm";
inline constexpr wchar_t kFrameClass[] = L"ZemCBmpFrame";
inline constexpr wchar_t kPictureBoxClass[] = L"ZemCBmpPictureBox";

// The control ID of a frame's group box, its one child that is no control.
inline constexpr int kGroupBoxId = 1;

// Registers the classes above once (the window procedures are in messages.cpp).
void registerClasses();

// The control a window belongs to, or nullptr.
Control *controlOf(HWND hwnd);

// A child window of `container` with the control's back pointer, the platform's GUI font and
// the given styles (WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS are added).
HWND createChild(const wchar_t *windowClass, DWORD style, DWORD exStyle, Control &container);
void attach(HWND hwnd, Control *control);

// The platform's default GUI font (the message font of the system's metrics), created once.
HFONT guiFont();

// Logical pixels (1/96 inch, the unit of the controls' geometry) to device pixels at the
// system's DPI, and back.
int toDevice(int logical);
int toLogical(int device);

std::wstring wide(const std::string &utf8);
std::string utf8(const std::wstring &wide);
std::string windowText(HWND hwnd);
// The system's text for GetLastError(), without its full stop.
std::string lastErrorText();

// Sets the option buttons of a container so that exactly the first of each run of them in
// the tab order starts a group, and only the button that is down is a tab stop.
void markOptionGroups(HWND container);

// The pixels of a bitmap made by Bitmap (a top-down 32-bit DIB section; rows of width * 4
// bytes), after GDI has finished drawing into it; nullptr for an empty bitmap.
uint32_t *pixelsOf(const Bitmap &bitmap);

// A picture box's state: its picture, its backing image (a top-down 32-bit DIB section)
// selected into a memory DC.
struct PictureBoxNative : Control::Native {
    ~PictureBoxNative() override;
    Picture picture;
    Bitmap image;
    HDC dc = nullptr;
    HGDIOBJ originalBitmap = nullptr;  // the DC's own bitmap, selected back before deleting
    bool autoSize = false;
};

// A scroll bar's state: the bar holds position and range, this the steps and the drag.
struct ScrollBarNative : Control::Native {
    int16_t min = 0, max = 32767, largeChange = 1, smallChange = 1, value = 0;
    bool dragging = false;
    int16_t valueBeforeDrag = 0;
};

}  // namespace win32
}  // namespace platform
