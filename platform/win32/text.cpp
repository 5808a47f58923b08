// SPDX-License-Identifier: MIT
#include "text.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace platform::win32 {

// The explicit length means no terminating null is counted or stored, and an empty string gives n
// = 0 and an empty result.
std::wstring wide(const std::string &utf8) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring text(size_t(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), text.data(), n);
    return text;
}

std::string utf8(const std::wstring &wide) {
    // With an output size of 0 the call only measures: U+20AC, one wide character, gives 3 bytes.
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string text(size_t(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), text.data(), n, nullptr,
                            nullptr);
    return text;
}

std::string errorText(unsigned long code) {
    wchar_t *text = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    // The text is copied out before LocalFree; without a message the pointer stays null, which
    // LocalFree accepts.
    std::string message = n > 0 ? utf8(std::wstring(text, n)) : "error " + std::to_string(code);
    LocalFree(text);
    // Strips from the end one character at a time, so "Denied.\r\n" becomes "Denied".
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == '.' || message.back() == ' '))
        message.pop_back();
    return message;
}

// Call it straight after the failing call, since another API call may replace the code.
std::string lastErrorText() { return errorText(GetLastError()); }

}  // namespace platform::win32
