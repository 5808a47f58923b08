// SPDX-License-Identifier: MIT
// What the Win32 toolkit parts' files share: back pointers, the GUI font, DPI scaling, window
// text and the option buttons' groups.
#include "native.h"

namespace platform::win32 {

// Null for a null handle and also for a window without a back pointer, such as a frame's group box
// or one whose peer destroyPeer has detached, so callers check the result.
toolkit::Peer *peerOf(HWND hwnd) {
    return hwnd != nullptr
               ? reinterpret_cast<toolkit::Peer *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA))
               : nullptr;
}

HFONT guiFont() {
    // Created once and kept for the life of the process, like the stock objects.
    static const HFONT font = [] {
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
            if (HFONT f = CreateFontIndirectW(&metrics.lfMessageFont)) return f;
        return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }();
    return font;
}

namespace {

int systemDpi() {
    static const int dpi = [] {
        const HDC screen = GetDC(nullptr);
        const int d = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        // toLogical divides by this, so it must never be zero.
        return d > 0 ? d : 96;
    }();
    return dpi;
}

}  // namespace

// MulDiv rounds to the nearest integer: at 120 dpi, 10 logical pixels give 12.5, so 13, and
// toLogical(13) gives 10.4, so 10.
int toDevice(int logical) { return MulDiv(logical, systemDpi(), 96); }
int toLogical(int device) { return MulDiv(device, 96, systemDpi()); }

std::string windowText(HWND hwnd) {
    // One extra character holds the terminator GetWindowTextW writes; its returned count leaves
    // that out, so the resize below trims it.
    std::wstring text(size_t(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(size_t(GetWindowTextW(hwnd, text.data(), int(text.size()))));
    return utf8(text);
}

void markOptionGroups(HWND container) {
    bool previousWasOption = false;
    // Walks the children from the top of the Z order, which is the tab order, so this has to run
    // again after restacking or a changed check.
    for (HWND child = GetWindow(container, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        const toolkit::Peer *peer = peerOf(child);
        const bool isOption = peer != nullptr && peer->kind == toolkit::Kind::OptionButton;
        if (isOption) {
            LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
            // For option, option, check box, option, the first and last get WS_GROUP and the
            // second loses it; the check box keeps its style.
            style = previousWasOption ? style & ~WS_GROUP : style | WS_GROUP;
            const bool down = SendMessageW(child, BM_GETCHECK, 0, 0) == BST_CHECKED;
            style = down ? style | WS_TABSTOP : style & ~WS_TABSTOP;
            SetWindowLongPtrW(child, GWL_STYLE, style);
        }
        previousWasOption = isOption;
    }
}

}  // namespace platform::win32
