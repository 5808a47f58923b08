// SPDX-License-Identifier: MIT
// The contract suite's driver on Win32: window messages as the system sends them for the
// user's input. A click goes to the window that hit-testing finds at the point (skipping the
// hidden and the disabled, as the system does), keys go to the window with the focus, and Tab
// goes through the dialog manager as in the program's event loop. A scroll bar's arrows, track
// and thumb run the control's own tracking loop, fed the pointer's moves and release.
#include "native.h"
// after native.h, which brings windows.h
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "bitmap.h"
#include "driver.h"
#include "form.h"
#include "hscrollbar.h"
#include "picturebox.h"

namespace contract {
namespace {

HWND hwndOf(const platform::Control &control) { return platform::win32::hwndOf(control); }

UINT virtualKey(Key key) {
    switch (key) {
        case Key::Space:
            return VK_SPACE;
        case Key::Left:
            return VK_LEFT;
        case Key::Right:
            return VK_RIGHT;
        case Key::Up:
            return VK_UP;
        case Key::Down:
            return VK_DOWN;
        case Key::PageUp:
            return VK_PRIOR;
        case Key::PageDown:
            return VK_NEXT;
        case Key::Home:
            return VK_HOME;
        case Key::End:
            return VK_END;
        case Key::Tab:
            return VK_TAB;
    }
    return 0;
}

// Runs what is queued (posted messages, paints), as the event loop would between inputs.
void pump(HWND form) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (IsDialogMessageW(form, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

LPARAM point(POINT p) { return MAKELPARAM(p.x, p.y); }

// Presses and releases the left button at `at` (client coordinates of `hwnd`); the moves are
// posted first, so that a control's tracking loop, which the press starts, finds them.
void pressAndRelease(HWND hwnd, POINT at, const std::vector<POINT> &moves) {
    for (const POINT &p : moves) PostMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON, point(p));
    PostMessageW(hwnd, WM_LBUTTONUP, 0, point(moves.empty() ? at : moves.back()));
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, point(at));
}

class Win32Driver : public Driver {
public:
    void show(platform::Form &form) override {
        m_form = hwndOf(form);
        form.show();
        SetForegroundWindow(m_form);
        pump(m_form);
    }

    void click(platform::Form &form, platform::Control &control) override {
        const HWND target = hwndOf(control);
        RECT r;
        GetWindowRect(target, &r);
        POINT at{r.left + std::min<LONG>(10, (r.right - r.left) / 2), (r.top + r.bottom) / 2};
        // From the window down, the child at the point that is visible and enabled.
        HWND hit = hwndOf(form);
        for (;;) {
            POINT local = at;
            ScreenToClient(hit, &local);
            const HWND child =
                ChildWindowFromPointEx(hit, local, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED);
            if (child == nullptr || child == hit) break;
            hit = child;
        }
        if (!IsWindowEnabled(hit)) return;
        ScreenToClient(hit, &at);
        pressAndRelease(hit, at, {});
        pump(hwndOf(form));
    }

    void press(platform::Control &control, Key key) override {
        SetFocus(hwndOf(control));
        keyToFocus(virtualKey(key));
    }

    void tab(platform::Form &) override { keyToFocus(VK_TAB); }

    bool hasFocus(const platform::Control &control) override {
        return GetFocus() == hwndOf(control);
    }

    void click(platform::HScrollBar &bar, Part part) override {
        const HWND hwnd = hwndOf(bar);
        const Geometry g = geometryOf(hwnd);
        POINT at{0, g.middle};
        switch (part) {
            case Part::LeftArrow:
                at.x = g.arrow / 2;
                break;
            case Part::RightArrow:
                at.x = g.width - g.arrow / 2 - 1;
                break;
            case Part::TrackLeft:
                at.x = g.arrow + 1;
                break;
            case Part::TrackRight:
                at.x = g.width - g.arrow - 2;
                break;
        }
        pressAndRelease(hwnd, at, {});
        pump(m_form);
    }

    void drag(platform::HScrollBar &bar, const std::vector<int> &offsets) override {
        const HWND hwnd = hwndOf(bar);
        const Geometry g = geometryOf(hwnd);
        const POINT start{(g.thumbLeft + g.thumbRight) / 2, g.middle};
        std::vector<POINT> moves;
        for (const int dx : offsets) moves.push_back(POINT{start.x + dx, start.y});
        pressAndRelease(hwnd, start, moves);
        pump(m_form);
    }

    void movePointer(platform::PictureBox &box, int x, int y) override {
        SendMessageW(hwndOf(box), WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    }

    uint32_t background(platform::PictureBox &) override {
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        return 0xFF000000u | uint32_t(GetRValue(face)) << 16 | uint32_t(GetGValue(face)) << 8 |
               GetBValue(face);
    }

    std::vector<uint32_t> pixels(const platform::Bitmap &bitmap) override {
        const uint32_t *p = bits(bitmap);
        if (p == nullptr) return {};
        return std::vector<uint32_t>(p, p + size_t(bitmap.width()) * size_t(bitmap.height()));
    }

    void write(const platform::Bitmap &bitmap, const std::vector<uint32_t> &pixels) override {
        uint32_t *p = bits(bitmap);
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(pixels.size(), size_t(bitmap.width()) * size_t(bitmap.height()));
        std::memcpy(p, pixels.data(), pixels.size() * 4);
    }

private:
    // A scroll bar's parts along its length, in its client coordinates.
    struct Geometry {
        int width, middle, arrow, thumbLeft, thumbRight;
    };
    static Geometry geometryOf(HWND bar) {
        SCROLLBARINFO info{};
        info.cbSize = sizeof info;
        GetScrollBarInfo(bar, OBJID_CLIENT, &info);
        RECT client;
        GetClientRect(bar, &client);
        return Geometry{client.right, client.bottom / 2, info.dxyLineButton, info.xyThumbTop,
                        info.xyThumbBottom};
    }

    static uint32_t *bits(const platform::Bitmap &bitmap) {
        if (bitmap.isNull()) return nullptr;
        GdiFlush();
        DIBSECTION section{};
        if (GetObjectW(reinterpret_cast<HBITMAP>(bitmap.native()), sizeof section, &section) !=
            sizeof section)
            return nullptr;
        return static_cast<uint32_t *>(section.dsBm.bmBits);
    }

    void keyToFocus(UINT key) {
        const HWND focus = GetFocus();
        if (focus == nullptr) return;
        // Through the dialog manager first, as the event loop passes every message.
        for (const UINT message : {UINT(WM_KEYDOWN), UINT(WM_KEYUP)}) {
            MSG m{focus, message, key, message == WM_KEYDOWN ? 1 : LPARAM(0xC0000001), 0, {}};
            if (!IsDialogMessageW(m_form, &m)) {
                TranslateMessage(&m);
                DispatchMessageW(&m);
            }
        }
        pump(m_form);
    }

    HWND m_form = nullptr;
};

}  // namespace

Driver &driver() {
    static Win32Driver instance;
    return instance;
}

}  // namespace contract
