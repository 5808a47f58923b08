// SPDX-License-Identifier: MIT
#include "numberformat.h"

#include "native.h"

namespace platform {

// Asks the user's locale for its decimal separator, returned as UTF-8, or a point if that fails.
std::string decimalSeparator() {
    wchar_t separator[8] = L".";
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8) == 0) return ".";
    return win32::utf8(separator);
}

}  // namespace platform
