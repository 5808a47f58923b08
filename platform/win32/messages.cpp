// SPDX-License-Identifier: MIT
// The window procedures: where Win32 messages become the controls' events. The window and the
// frames receive their children's notifications (BN_CLICKED of check boxes and option buttons,
// WM_HSCROLL of scroll bars); picture boxes paint their backing image and report the mouse.
#include <algorithm>

#include "checkbox.h"
#include "frame.h"
#include "hscrollbar.h"
#include "native.h"
#include "optionbutton.h"
#include "picturebox.h"

namespace platform::win32 {
namespace {

// WM_HSCROLL of a scroll bar: the bar does not move by itself; its new position follows from
// the request. The thumb dragged raises Scroll for every new value, and Change at the end if
// the value then differs from where the drag began; every other request that changes the
// value raises Change.
void scrolled(HScrollBar &control, int request) {
    auto &b = static_cast<ScrollBarNative &>(control.native());
    int value = b.value;
    switch (request) {
        case SB_LINELEFT:
            value -= b.smallChange;
            break;
        case SB_LINERIGHT:
            value += b.smallChange;
            break;
        case SB_PAGELEFT:
            value -= b.largeChange;
            break;
        case SB_PAGERIGHT:
            value += b.largeChange;
            break;
        case SB_LEFT:
            value = b.min;
            break;
        case SB_RIGHT:
            value = b.max;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            SCROLLINFO info{};
            info.cbSize = sizeof info;
            info.fMask = SIF_TRACKPOS;
            GetScrollInfo(b.hwnd, SB_CTL, &info);
            if (!b.dragging) {
                b.dragging = true;
                b.valueBeforeDrag = b.value;
            }
            value = info.nTrackPos;
            break;
        }
        default:  // SB_ENDSCROLL
            return;
    }
    const auto clamped = int16_t(std::clamp<int>(value, b.min, std::max(b.min, b.max)));
    const bool changed = clamped != b.value;
    b.value = clamped;
    if (changed) SetScrollPos(b.hwnd, SB_CTL, clamped, TRUE);
    if (request == SB_THUMBTRACK) {
        if (changed) control.Scroll.raise();
    } else if (request == SB_THUMBPOSITION) {
        b.dragging = false;
        if (b.value != b.valueBeforeDrag) control.Change.raise();
    } else if (changed) {
        control.Change.raise();
    }
}

void clicked(Control *control) {
    if (auto *box = dynamic_cast<CheckBox *>(control)) {
        box->Click.raise();
    } else if (auto *button = dynamic_cast<OptionButton *>(control)) {
        // The auto radio button has put itself down and the others of its group up.
        markOptionGroups(GetParent(button->native().hwnd));
        button->Click.raise(button->Index());
    }
}

LRESULT CALLBACK containerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED && lParam != 0)
                clicked(controlOf(reinterpret_cast<HWND>(lParam)));
            return 0;
        case WM_HSCROLL:
            if (auto *bar = dynamic_cast<HScrollBar *>(controlOf(reinterpret_cast<HWND>(lParam))))
                scrolled(*bar, LOWORD(wParam));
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

int16_t buttonBits(WPARAM keys) {
    return int16_t((keys & MK_LBUTTON ? 1 : 0) | (keys & MK_RBUTTON ? 2 : 0) |
                   (keys & MK_MBUTTON ? 4 : 0));
}

int16_t shiftBits(WPARAM keys) {
    return int16_t((keys & MK_SHIFT ? 1 : 0) | (keys & MK_CONTROL ? 2 : 0) |
                   (GetKeyState(VK_MENU) < 0 ? 4 : 0));
}

LRESULT CALLBACK pictureBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto *box = dynamic_cast<PictureBox *>(controlOf(hwnd));
    switch (message) {
        case WM_ERASEBKGND:
            return 1;  // WM_PAINT covers every pixel
        case WM_PAINT: {
            PAINTSTRUCT paint;
            const HDC dc = BeginPaint(hwnd, &paint);
            RECT area;
            GetClientRect(hwnd, &area);
            if (box != nullptr && !box->Image().isNull()) {
                const auto &b = static_cast<PictureBoxNative &>(box->native());
                const int w = b.image.width(), h = b.image.height();
                if (area.right == w && area.bottom == h) {
                    BitBlt(dc, 0, 0, w, h, b.dc, 0, 0, SRCCOPY);
                } else {  // above 96 dpi: nearest neighbour, so the canvas stays crisp
                    SetStretchBltMode(dc, COLORONCOLOR);
                    StretchBlt(dc, 0, 0, area.right, area.bottom, b.dc, 0, 0, w, h, SRCCOPY);
                }
            } else {
                FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
            }
            EndPaint(hwnd, &paint);
            return 0;
        }
        case WM_MOUSEMOVE:
            // Client coordinates, in canvas pixels (fractional above 96 dpi); negative or past
            // the edge while captured.
            if (box != nullptr) {
                RECT area;
                GetClientRect(hwnd, &area);
                const float sx = area.right > 0 ? box->ScaleWidth() / float(area.right) : 1.0f;
                const float sy = area.bottom > 0 ? box->ScaleHeight() / float(area.bottom) : 1.0f;
                box->MouseMove.raise(buttonBits(wParam), shiftBits(wParam),
                                     float(GET_X_LPARAM(lParam)) * sx,
                                     float(GET_Y_LPARAM(lParam)) * sy);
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
