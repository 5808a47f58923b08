// SPDX-License-Identifier: MIT
// The native controls on Win32: each kind is a window of a system class (BUTTON, SCROLLBAR,
// STATIC) or of our own (the window, frames, picture boxes); messages become gestures in
// messages.cpp.
#include <algorithm>

#include "errorreport.h"
#include "native.h"

namespace platform {
namespace {

using toolkit::Kind;
using toolkit::Peer;

constexpr DWORD kFormStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kFormExStyle = WS_EX_CONTROLPARENT;

struct WindowClass {
    const wchar_t *name;
    DWORD style, exStyle;
};

// The check box and option buttons are auto buttons: the dialog manager's arrow keys between
// option buttons work only on those. The control then sets the check it decided, the same one.
WindowClass classOf(Kind kind) {
    switch (kind) {
        case Kind::Window:
            return {win32::kFormClass, kFormStyle, kFormExStyle};
        case Kind::Frame:
            return {win32::kFrameClass, WS_GROUP, WS_EX_CONTROLPARENT};
        case Kind::Label:
            return {L"STATIC", SS_LEFT | SS_NOPREFIX, 0};
        case Kind::CheckBox:
            return {L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 0};
        case Kind::OptionButton:
            return {L"BUTTON", BS_AUTORADIOBUTTON | BS_PUSHLIKE, 0};
        case Kind::ScrollBar:
            return {L"SCROLLBAR", SBS_HORZ | WS_TABSTOP | WS_GROUP, 0};
        case Kind::PictureBox:
            return {win32::kPictureBoxClass, 0, WS_EX_CLIENTEDGE};
    }
    return {};
}

HWND createWindow(Kind kind, HWND parent) {
    win32::registerClasses();
    const WindowClass c = classOf(kind);
    const HINSTANCE module = GetModuleHandleW(nullptr);
    if (kind == Kind::Window)
        return CreateWindowExW(c.exStyle, c.name, L"", c.style, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, module, nullptr);
    const HWND hwnd =
        CreateWindowExW(c.exStyle, c.name, L"", c.style | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                        0, 0, 0, 0, parent, nullptr, module, nullptr);
    if (hwnd == nullptr) return nullptr;
    SendMessageW(hwnd, WM_SETFONT, WPARAM(win32::guiFont()), FALSE);
    // A frame is a container window of our class (so its children's notifications reach our
    // procedure) with a group box filling it, drawn below its controls; the frame paints its
    // background under the group box, which draws only its line and caption.
    if (kind == Kind::Frame) {
        const HWND groupBox = CreateWindowExW(
            0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0, 0, 0, 0, hwnd,
            reinterpret_cast<HMENU>(INT_PTR(win32::kGroupBoxId)), module, nullptr);
        SendMessageW(groupBox, WM_SETFONT, WPARAM(win32::guiFont()), FALSE);
    }
    // A new child goes to the bottom of the Z order; a frame's group box stays below it.
    if (HWND groupBox = GetDlgItem(parent, win32::kGroupBoxId))
        SetWindowPos(groupBox, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return hwnd;
}

// The window whose text a control shows: a frame's caption is its group box's.
HWND textWindow(const Peer *peer) {
    return peer->kind == Kind::Frame ? GetDlgItem(peer->hwnd, win32::kGroupBoxId) : peer->hwnd;
}

void setWindowText(HWND hwnd, const std::string &text) {
    SetWindowTextW(hwnd, win32::wide(text).c_str());
}

}  // namespace

namespace toolkit {

Peer *createPeer(Kind kind, Peer *container, Receiver *receiver) {
    const HWND hwnd = createWindow(kind, container != nullptr ? container->hwnd : nullptr);
    if (hwnd == nullptr) {
        reportError(std::string("Cannot create ") +
                    (kind == Kind::Window ? "the window" : "a control") + ": " +
                    win32::lastErrorText() + ".");
        return nullptr;
    }
    auto *peer = new Peer{hwnd, kind, receiver, 0};
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, LONG_PTR(peer));
    if (kind == Kind::OptionButton) win32::markOptionGroups(container->hwnd);
    return peer;
}

void destroyPeer(Peer *peer) {
    if (peer == nullptr) return;
    peer->receiver = nullptr;
    if (IsWindow(peer->hwnd)) {
        SetWindowLongPtrW(peer->hwnd, GWLP_USERDATA, 0);  // no message reaches the peer now
        DestroyWindow(peer->hwnd);
    }
    delete peer;
}

void setName(Peer *, const std::string &) {}  // tests find Win32 controls through their control

void setGeometry(Peer *peer, const Rect &r) {
    if (peer == nullptr) return;
    MoveWindow(peer->hwnd, win32::toDevice(r.left), win32::toDevice(r.top),
               win32::toDevice(r.width), win32::toDevice(r.height), TRUE);
}

void setVisible(Peer *peer, bool visible) {
    if (peer != nullptr) ShowWindow(peer->hwnd, visible ? SW_SHOWNA : SW_HIDE);
}

// A frame covered whole cannot be seen: hidden too, it takes no input and costs no paint.
void setCovered(Peer *peer, bool covered) {
    if (peer == nullptr) return;
    EnableWindow(peer->hwnd, !covered);
    ShowWindow(peer->hwnd, covered ? SW_HIDE : SW_SHOWNA);
}

void stack(Peer *peer, bool inFront) {
    if (peer == nullptr) return;
    SetWindowPos(peer->hwnd, inFront ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void setText(Peer *peer, const std::string &text) {
    if (peer != nullptr) setWindowText(textWindow(peer), text);
}

// The check mark, the space the button leaves after it, the text, and a pixel either side for
// the focus rectangle drawn around the text.
int naturalWidth(const Peer *peer) {
    if (peer == nullptr) return 0;
    const std::wstring text = win32::wide(win32::windowText(peer->hwnd));
    const HDC dc = GetDC(peer->hwnd);
    const HGDIOBJ old = SelectObject(dc, win32::guiFont());
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(peer->hwnd, dc);
    return win32::toLogical(GetSystemMetrics(SM_CXMENUCHECK) + GetSystemMetrics(SM_CXEDGE) * 2 +
                            extent.cx + 2);
}

void setChecked(Peer *peer, bool checked) {
    if (peer == nullptr) return;
    SendMessageW(peer->hwnd, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    if (peer->kind == Kind::OptionButton) win32::markOptionGroups(GetParent(peer->hwnd));
}

// The thumb covers `page` positions; the top position is then max.
void setScrollRange(Peer *peer, int min, int max, int page) {
    if (peer == nullptr) return;
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, 0, 0, 0, 0, 0};
    info.nMin = min;
    info.nMax = max + page - 1;
    info.nPage = UINT(page);
    SetScrollInfo(peer->hwnd, SB_CTL, &info, TRUE);
}

void setScrollPosition(Peer *peer, int position) {
    if (peer != nullptr) SetScrollPos(peer->hwnd, SB_CTL, position, TRUE);
}

void setCanvas(Peer *peer, uintptr_t bitmap) {
    if (peer == nullptr) return;
    peer->canvas = bitmap;
    InvalidateRect(peer->hwnd, nullptr, FALSE);
}

uint32_t canvasBackground(const Peer *) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    return 0xFF000000u | uint32_t(GetRValue(face)) << 16 | uint32_t(GetGValue(face)) << 8 |
           GetBValue(face);
}

void repaintNow(Peer *peer) {
    if (peer == nullptr) return;
    InvalidateRect(peer->hwnd, nullptr, peer->kind == Kind::Label);  // a label erases first
    UpdateWindow(peer->hwnd);
}

void setIcon(Peer *window, const char *name) {
    if (window == nullptr) return;
    const std::wstring resource = win32::wide(name);
    const HINSTANCE module = GetModuleHandleW(nullptr);
    // Shared icons from the module's resources: the system frees them.
    for (const auto &[which, metric] :
         {std::pair{ICON_BIG, SM_CXICON}, std::pair{ICON_SMALL, SM_CXSMICON}}) {
        const int size = GetSystemMetrics(metric);
        if (HANDLE icon = LoadImageW(module, resource.c_str(), IMAGE_ICON, size, size, LR_SHARED))
            SendMessageW(window->hwnd, WM_SETICON, which, LPARAM(icon));
    }
}

void setClientSize(Peer *window, Size size) {
    if (window == nullptr) return;
    RECT r{0, 0, win32::toDevice(size.width), win32::toDevice(size.height)};
    AdjustWindowRectEx(&r, kFormStyle, FALSE, kFormExStyle);
    SetWindowPos(window->hwnd, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Tab follows the Z order of each container's children, and goes into a container marked
// WS_EX_CONTROLPARENT; so the controls of one container are restacked in the given order.
void setTabOrder(const std::vector<Peer *> &order) {
    for (size_t i = 1; i < order.size(); ++i)
        if (order[i] != nullptr && order[i - 1] != nullptr &&
            GetParent(order[i]->hwnd) == GetParent(order[i - 1]->hwnd))
            SetWindowPos(order[i]->hwnd, order[i - 1]->hwnd, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    for (const Peer *peer : order)
        if (peer != nullptr && GetParent(peer->hwnd) != nullptr)
            win32::markOptionGroups(GetParent(peer->hwnd));
}

void show(Peer *window) {
    if (window == nullptr) return;
    ShowWindow(window->hwnd, SW_SHOWNORMAL);
    UpdateWindow(window->hwnd);
    // The first tab stop takes the focus, as in a dialog.
    if (HWND first = GetNextDlgTabItem(window->hwnd, nullptr, FALSE)) SetFocus(first);
}

}  // namespace toolkit
}  // namespace platform
