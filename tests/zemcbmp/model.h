// SPDX-License-Identifier: MIT
// What the library must do, written pixel by pixel on top of the reference row kernels, with
// positions in 64 bits and the source read from a snapshot taken before the call (the
// "copy first" rule for overlapping images).
#pragma once

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "image.h"
#include "reference.h"
#include "zemcbmp.h"

namespace zemtest {

// The pixels of a view, row by row, without padding.
struct Snapshot {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;

    explicit Snapshot(const ZemImage &img) : width(img.width), height(img.height) {
        pixels.resize(size_t(width) * size_t(height));
        for (int32_t y = 0; y < height; ++y)
            if (width > 0)
                std::memcpy(&pixels[size_t(y) * width], img.pixels + size_t(y) * img.stride,
                            4 * size_t(width));
    }
    const uint8_t *at(int64_t x, int64_t y) const {
        return reinterpret_cast<const uint8_t *>(&pixels[size_t(y) * width + size_t(x)]);
    }
};

inline uint8_t *pixelAt(const ZemImage &img, int64_t x, int64_t y) {
    return img.pixels + y * img.stride + 4 * x;
}

inline void modelBrightness(const ZemImage &dst, const Snapshot &src, int32_t level) {
    for (int32_t y = 0; y < dst.height; ++y)
        for (int32_t x = 0; x < dst.width; ++x)
            zem::brightness_row_ref(pixelAt(dst, x, y), src.at(x, y), 1, level);
}

inline void modelBlend(const ZemImage &dst, int32_t x, int32_t y, const Snapshot &src, uint32_t key,
                       uint8_t alpha, bool useMask) {
    for (int64_t sy = 0; sy < src.height; ++sy)
        for (int64_t sx = 0; sx < src.width; ++sx) {
            const int64_t dx = x + sx, dy = y + sy;
            if (dx < 0 || dy < 0 || dx >= dst.width || dy >= dst.height) continue;
            zem::blend_row_ref(pixelAt(dst, dx, dy), src.at(sx, sy), 1, key, alpha, useMask);
        }
}

// Widths the random cases draw from: every width up to a few vector lengths of the widest
// target, and a large odd one.
inline int32_t randomWidth(std::mt19937 &rng) {
    const int32_t w = int32_t(rng() % 69);
    return w == 68 ? 1001 : w;
}

// The bytes of a view's span, padding included.
inline std::vector<uint8_t> spanBytes(const ZemImage &img) {
    return std::vector<uint8_t>(img.pixels, img.pixels + zem::spanBytes(img));
}

// A view of `copy` laid out like `img`.
inline ZemImage viewOf(std::vector<uint8_t> &copy, const ZemImage &img) {
    return ZemImage{copy.data(), img.width, img.height, img.stride};
}

}  // namespace zemtest
