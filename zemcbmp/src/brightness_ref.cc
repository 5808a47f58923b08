// SPDX-License-Identifier: MIT
#include <algorithm>

#include "reference.h"

namespace zem {

void brightness_row_ref(uint8_t *dst, const uint8_t *src, size_t count, int32_t level) {
    // Past ±255 every channel saturates anyway; clamping first keeps src + level in range.
    const int l = std::clamp(level, -255, 255);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t *s = src + 4 * i;
        uint8_t *d = dst + 4 * i;
        d[0] = uint8_t(std::clamp(s[0] + l, 0, 255));
        d[1] = uint8_t(std::clamp(s[1] + l, 0, 255));
        d[2] = uint8_t(std::clamp(s[2] + l, 0, 255));
        d[3] = s[3];
    }
}

}  // namespace zem
