// SPDX-License-Identifier: MIT
// Plain scalar rotation kernels, written for clarity: the oracle of the fast kernels, which also
// hand them the runs shorter than a vector and the sources too large for 32-bit gather offsets.
#include "rotate.h"

namespace zem::rotate {

namespace {

int32_t whole(int64_t fixed) { return int32_t(fixed >> kFixedShift); }  // floor
int32_t weight(int64_t fixed) { return int32_t(uint32_t(fixed) >> kWeightShift); }

bool inside(const Source &src, int32_t x, int32_t y) {
    return x >= 0 && x < src.width && y >= 0 && y < src.height;
}

uint32_t sourcePixel(const Source &src, int32_t x, int32_t y) {
    return loadPixel(src.pixels + ptrdiff_t(y) * src.stride + 4 * ptrdiff_t(x));
}

int32_t channel(uint32_t pixel, int c) { return int32_t(pixel >> (8 * c)) & 0xFF; }

}  // namespace

void rotate_nearest_row_ref(const Source &src, const Run &run) {
    int64_t u = run.u, v = run.v;
    for (int32_t i = 0; i < run.count; ++i, u += run.du, v += run.dv) {
        const int32_t x = whole(u), y = whole(v);
        if (!inside(src, x, y)) continue;
        const uint32_t s = sourcePixel(src, x, y) & kColourBits;
        if (src.mask && s == src.key) continue;
        uint8_t *d = run.dst + 4 * ptrdiff_t(i);
        storePixel(d, s | (loadPixel(d) & ~kColourBits));
    }
}

// Bilinear blend of the four neighbours, where a neighbour that does not count (outside the
// source, or the key when masking) is replaced by the destination pixel itself. Because the
// weights sum to one, that is exactly C + (1 − α)·dst, and no key colour can leak in.
//
// Per channel, with a, b the top pair, c, d the bottom pair, fx, fy the 8-bit weights of the
// right and bottom neighbours (0..255, in 1/256):
//     top = 128·a + floor(((b − a)·fx + 1) / 2)          128 × the top lerp, rounded
//     bot = 128·c + floor(((d − c)·fx + 1) / 2)
//     mid = top + floor(((bot − top)·fy + 128) / 256)    128 × the result, rounded
//     out = floor((mid + 64) / 128)
// Every intermediate lies in [0, 32640] or its difference in [−32640, 32640], so each step is
// one 16-bit rounding multiply (x·y + 2^14) >> 15 on a SIMD target. Equal inputs give exactly
// that input, so α = 0 keeps dst and a zero weight takes the neighbour unchanged.
void rotate_smooth_row_ref(const Source &src, const Run &run) {
    int64_t u = run.u, v = run.v;
    for (int32_t i = 0; i < run.count; ++i, u += run.du, v += run.dv) {
        const int32_t x0 = whole(u), y0 = whole(v);
        const int32_t fx = weight(u), fy = weight(v);
        uint8_t *d = run.dst + 4 * ptrdiff_t(i);
        const uint32_t dp = loadPixel(d);
        uint32_t p[2][2];
        for (int j = 0; j < 2; ++j) {
            for (int k = 0; k < 2; ++k) {
                const int32_t x = x0 + k, y = y0 + j;
                p[j][k] = dp;
                if (!inside(src, x, y)) continue;
                const uint32_t s = sourcePixel(src, x, y);
                if (src.mask && (s & kColourBits) == src.key) continue;
                p[j][k] = s;
            }
        }
        uint32_t out = dp & ~kColourBits;
        for (int c = 0; c < 3; ++c) {
            const int32_t a = channel(p[0][0], c), b = channel(p[0][1], c);
            const int32_t cc = channel(p[1][0], c), dd = channel(p[1][1], c);
            const int32_t top = 128 * a + (((b - a) * fx + 1) >> 1);
            const int32_t bot = 128 * cc + (((dd - cc) * fx + 1) >> 1);
            const int32_t mid = top + (((bot - top) * fy + 128) >> 8);
            out |= uint32_t((mid + 64) >> 7) << (8 * c);
        }
        storePixel(d, out);
    }
}

}  // namespace zem::rotate
