// SPDX-License-Identifier: MIT
// What the Win32 implementation's files share: back pointers, child windows, the GUI font,
// DPI scaling and text conversion.
#include "native.h"

#include "errorreport.h"
#include "optionbutton.h"

namespace platform::win32 {

// Links windows to their controls through GWLP_USERDATA and gives the other Win32 sources their
// shared helpers. attach stores the pointer that controlOf reads back, and markOptionGroups
// depends on that link to tell option buttons from other children. createChild has the window
// classes registered before it creates a window and then sets the shared font, but it leaves the
// back pointer to attach. The font and the DPI are worked out on first use and kept, so later
// changes to those settings go unnoticed.
Control *controlOf(HWND hwnd) {
    return hwnd != nullptr ? reinterpret_cast<Control *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA))
                           : nullptr;
}

void attach(HWND hwnd, Control *control) {
    if (hwnd != nullptr) SetWindowLongPtrW(hwnd, GWLP_USERDATA, LONG_PTR(control));
}

HWND createChild(const wchar_t *windowClass, DWORD style, DWORD exStyle, Control &container) {
    registerClasses();
    const HWND hwnd = CreateWindowExW(
        exStyle, windowClass, L"", style | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0, 0,
        container.native().hwnd, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (hwnd == nullptr) reportError("Cannot create a control: " + lastErrorText() + ".");
    if (hwnd == nullptr) return nullptr;
    SendMessageW(hwnd, WM_SETFONT, WPARAM(guiFont()), FALSE);
    // A new child goes to the bottom of the Z order; a frame's group box stays below it.
    if (HWND groupBox = GetDlgItem(container.native().hwnd, kGroupBoxId))
        SetWindowPos(groupBox, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return hwnd;
}

HFONT guiFont() {
    // Created once and kept for the life of the process, like the stock objects.
    static const HFONT font = [] {
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
            if (HFONT f = CreateFontIndirectW(&metrics.lfMessageFont)) return f;
        // Reached when either the metrics or the font made from them could not be had.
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
        return d > 0 ? d : 96;
    }();
    return dpi;
}

}  // namespace

// MulDiv rounds to the nearest: at 120 dpi, 10 logical pixels give 12.5 and so 13, and 13 device
// pixels give 10.4 and so 10.
int toDevice(int logical) { return MulDiv(logical, systemDpi(), 96); }
int toLogical(int device) { return MulDiv(device, 96, systemDpi()); }

std::wstring wide(const std::string &utf8) {
    // The conversion call fails on a length of zero, so empty text is answered here.
    if (utf8.empty()) return {};
    // This call only measures. As the length is passed explicitly, n counts no terminator.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring text(size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), text.data(), n);
    return text;
}

std::string utf8(const std::wstring &wide) {
    if (wide.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string text(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), text.data(), n, nullptr,
                        nullptr);
    return text;
}

std::string lastErrorText() {
    // Read first, before another call can overwrite the thread's last error.
    const DWORD code = GetLastError();
    wchar_t *text = nullptr;
    // The system allocates the text itself, so LocalFree has to release it once it has been copied
    // into message.
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    std::string message = n > 0 ? utf8(std::wstring(text, n)) : "error " + std::to_string(code);
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == '.' || message.back() == ' '))
        message.pop_back();
    return message;
}

std::string windowText(HWND hwnd) {
    // GetWindowTextW needs room for a terminator but does not count it in its result, so the
    // resize cuts it off again.
    std::wstring text(size_t(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(size_t(GetWindowTextW(hwnd, text.data(), int(text.size()))));
    return utf8(text);
}

void markOptionGroups(HWND container) {
    bool previousWasOption = false;
    for (HWND child = GetWindow(container, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        const bool isOption = dynamic_cast<OptionButton *>(controlOf(child)) != nullptr;
        if (isOption) {
            LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
            // For the children option, option, check box, option, WS_GROUP comes out set, cleared,
            // untouched, set, so each run is a group of its own.
            style = previousWasOption ? style & ~WS_GROUP : style | WS_GROUP;
            const bool down = SendMessageW(child, BM_GETCHECK, 0, 0) == BST_CHECKED;
            style = down ? style | WS_TABSTOP : style & ~WS_TABSTOP;
            SetWindowLongPtrW(child, GWL_STYLE, style);
        }
        previousWasOption = isOption;
    }
}

}  // namespace platform::win32
