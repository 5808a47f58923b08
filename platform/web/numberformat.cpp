// SPDX-License-Identifier: MIT
#include "numberformat.h"

#include <emscripten/emscripten.h>

// clang-format off
// The browser's locale's decimal separator into out (UTF-8, at most size bytes with the NUL).
EM_JS(void, zem_dom_decimal_separator, (char *out, int size), {
    const part = new Intl.NumberFormat().formatToParts(1.5).find((p) => p.type === 'decimal');
    stringToUTF8(part ? part.value : '.', out, size);
});
// clang-format on

namespace platform {

std::string decimalSeparator() {
    char separator[16] = ".";
    zem_dom_decimal_separator(separator, sizeof separator);
    return separator;
}

}  // namespace platform
