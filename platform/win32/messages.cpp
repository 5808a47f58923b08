// SPDX-License-Identifier: MIT
// The window procedures: where Win32 messages become gestures, in one place. The window and the
// frames receive their children's notifications (BN_CLICKED of check boxes and option buttons,
// WM_HSCROLL of scroll bars); picture boxes paint their canvas and report the pointer.
#include "native.h"

namespace platform::win32 {
namespace {

using toolkit::Gesture;

// WM_HSCROLL of a scroll bar: the bar does not move by itself; the control decides the value
// and shows it (setScrollPosition).
void scrolled(const toolkit::Peer &bar, int request) {
    Gesture gesture;
    switch (request) {
        case SB_LINELEFT:
            gesture.type = Gesture::LineLeft;
            break;
        case SB_LINERIGHT:
            gesture.type = Gesture::LineRight;
            break;
        case SB_PAGELEFT:
            gesture.type = Gesture::PageLeft;
            break;
        case SB_PAGERIGHT:
            gesture.type = Gesture::PageRight;
            break;
        case SB_LEFT:
            gesture.type = Gesture::First;
            break;
        case SB_RIGHT:
            gesture.type = Gesture::Last;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            SCROLLINFO info{};
            info.cbSize = sizeof info;
            info.fMask = SIF_TRACKPOS;
            GetScrollInfo(bar.hwnd, SB_CTL, &info);
            gesture.type = request == SB_THUMBTRACK ? Gesture::ThumbMoved : Gesture::ThumbReleased;
            gesture.position = info.nTrackPos;
            break;
        }
        default:
            return;  // SB_ENDSCROLL
    }
    bar.report(gesture);
}

LRESULT CALLBACK containerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED && lParam != 0)
                if (const toolkit::Peer *peer = peerOf(reinterpret_cast<HWND>(lParam)))
                    peer->report({Gesture::Click});
            return 0;
        case WM_HSCROLL:
            if (const toolkit::Peer *peer = peerOf(reinterpret_cast<HWND>(lParam));
                peer != nullptr && peer->kind == toolkit::Kind::ScrollBar)
                scrolled(*peer, LOWORD(wParam));
            return 0;
        case WM_SIZE:
            // A frame's group box fills it, below its controls.
            if (HWND groupBox = GetDlgItem(hwnd, kGroupBoxId))
                SetWindowPos(groupBox, HWND_BOTTOM, 0, 0, LOWORD(lParam), HIWORD(lParam),
                             SWP_NOACTIVATE);
            return 0;
        case WM_CLOSE:
            DestroyWindow(hwnd);
            return 0;
        case WM_DESTROY:
            if (GetParent(hwnd) == nullptr) PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

int held(WPARAM keys) {
    return (keys & MK_LBUTTON ? toolkit::LeftButton : 0) |
           (keys & MK_RBUTTON ? toolkit::RightButton : 0) |
           (keys & MK_MBUTTON ? toolkit::MiddleButton : 0) |
           (keys & MK_SHIFT ? toolkit::ShiftKey : 0) |
           (keys & MK_CONTROL ? toolkit::ControlKey : 0) |
           (GetKeyState(VK_MENU) < 0 ? toolkit::AltKey : 0);
}

// The canvas straight from its pixels; above 96 dpi scaled to the client area, nearest
// neighbour, so it stays crisp.
void paintCanvas(HDC dc, const RECT &area, uintptr_t canvas) {
    const toolkit::Pixels pixels = toolkit::lockPixels(canvas);
    if (pixels.data == nullptr) {
        FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
        return;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = pixels.width;
    info.bmiHeader.biHeight = -pixels.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, 0, 0, area.right, area.bottom, 0, 0, pixels.width, pixels.height, pixels.data,
                  &info, DIB_RGB_COLORS, SRCCOPY);
}

LRESULT CALLBACK pictureBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const toolkit::Peer *peer = peerOf(hwnd);
    switch (message) {
        case WM_ERASEBKGND:
            return 1;  // WM_PAINT covers every pixel
        case WM_PAINT: {
            PAINTSTRUCT paint;
            const HDC dc = BeginPaint(hwnd, &paint);
            RECT area;
            GetClientRect(hwnd, &area);
            paintCanvas(dc, area, peer != nullptr ? peer->canvas : 0);
            EndPaint(hwnd, &paint);
            return 0;
        }
        case WM_MOUSEMOVE:
            // Client coordinates (device pixels); negative or past the edge while captured.
            if (peer != nullptr) {
                RECT area;
                GetClientRect(hwnd, &area);
                Gesture gesture{Gesture::PointerMoved};
                gesture.x = float(GET_X_LPARAM(lParam));
                gesture.y = float(GET_Y_LPARAM(lParam));
                gesture.areaWidth = float(area.right);
                gesture.areaHeight = float(area.bottom);
                gesture.held = held(wParam);
                peer->report(gesture);
            }
            return 0;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            SetCapture(hwnd);  // moves keep coming while a button pressed here is held
            return 0;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            if ((wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == 0 && GetCapture() == hwnd)
                ReleaseCapture();
            return 0;
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace

void registerClasses() {
    static const bool registered = [] {
        const HINSTANCE module = GetModuleHandleW(nullptr);
        WNDCLASSEXW container{};
        container.cbSize = sizeof container;
        container.lpfnWndProc = containerProc;
        container.hInstance = module;
        container.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        container.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        container.lpszClassName = kFormClass;
        RegisterClassExW(&container);
        container.lpszClassName = kFrameClass;
        RegisterClassExW(&container);
        WNDCLASSEXW picture = container;
        picture.lpfnWndProc = pictureBoxProc;
        picture.hbrBackground = nullptr;
        picture.lpszClassName = kPictureBoxClass;
        RegisterClassExW(&picture);
        return true;
    }();
    (void)registered;
}

}  // namespace platform::win32
