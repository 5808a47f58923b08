// SPDX-License-Identifier: MIT
// UTF-8 text to and from the wide strings of the Win32 API, and the system's text for an error:
// for the toolkit parts here and the binding's loader (effects/loader_win32.cpp).
#pragma once

#include <string>

namespace platform::win32 {

std::wstring wide(const std::string &utf8);
std::string utf8(const std::wstring &wide);
// The system's text for an error code (a GetLastError value), without its line end and full
// stop; "error N" when the system has none.
std::string errorText(unsigned long code);
// errorText(GetLastError()).
std::string lastErrorText();

}  // namespace platform::win32
