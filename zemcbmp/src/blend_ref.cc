// SPDX-License-Identifier: MIT
#include "reference.h"

namespace zem {

// Scalar blend of B, G and R that the SIMD kernels also call for rows shorter than one vector, so
// its bytes must match theirs exactly.
void blend_row_ref(uint8_t *dst, const uint8_t *src, size_t count, uint32_t key, uint8_t alpha,
                   bool use_mask) {
    // The key is laid out 0x00BBGGRR; its top byte is ignored.
    const uint8_t keyB = uint8_t(key >> 16), keyG = uint8_t(key >> 8), keyR = uint8_t(key);
    const unsigned a = alpha, ia = 255u - alpha;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t *s = src + 4 * i;
        uint8_t *d = dst + 4 * i;
        if (use_mask && s[0] == keyB && s[1] == keyG && s[2] == keyR) continue;
        // Adding 127 rounds to nearest: s = 10, d = 0, a = 150 gives 1627 / 255 = 6, not 5. X
        // stays as it was.
        for (int c = 0; c < 3; ++c) d[c] = uint8_t((s[c] * a + d[c] * ia + 127u) / 255u);
    }
}

}  // namespace zem
