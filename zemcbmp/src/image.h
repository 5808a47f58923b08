// SPDX-License-Identifier: MIT
// Checks of caller-supplied images and the colour key as a pixel, shared by every entry point.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zemcbmp.h"

namespace zem {

// Bytes an image spans from its first pixel to one past its last: (height − 1) × stride +
// 4 × width, or 0 for an empty image. Only meaningful for an image that passed check().
inline uint64_t spanBytes(const ZemImage &img) {
    if (img.width == 0 || img.height == 0) return 0;
    return uint64_t(img.height - 1) * uint64_t(img.stride) + 4u * uint64_t(img.width);
}

// ZEM_OK when the image can be read and written within its span without overflow.
inline int32_t check(const ZemImage *img) {
    if (img == nullptr) return ZEM_E_NULL;
    if (img->width < 0 || img->height < 0 || img->stride < 0) return ZEM_E_GEOMETRY;
    if (int64_t(img->stride) < 4 * int64_t(img->width)) return ZEM_E_GEOMETRY;
    if (img->width == 0 || img->height == 0) return ZEM_OK;  // empty: pixels never touched
    if (img->pixels == nullptr) return ZEM_E_NULL;
    const uint64_t span = spanBytes(*img);
    const auto start = reinterpret_cast<uintptr_t>(img->pixels);
    if (span > uint64_t(PTRDIFF_MAX) || start > UINTPTR_MAX - span) return ZEM_E_GEOMETRY;
    return ZEM_OK;
}

// True when the byte spans of the two images share at least one byte.
inline bool overlaps(const ZemImage &a, const ZemImage &b) {
    const uint64_t sa = spanBytes(a), sb = spanBytes(b);
    if (sa == 0 || sb == 0) return false;
    const auto pa = reinterpret_cast<uintptr_t>(a.pixels);
    const auto pb = reinterpret_cast<uintptr_t>(b.pixels);
    return pa < pb + sb && pb < pa + sa;
}

// The colour key 0x00BBGGRR as the value of a pixel whose B, G, R match it: B | G << 8 | R << 16
// (bytes B, G, R, X in memory, read little-endian), X byte 0.
inline constexpr uint32_t keyPixel(uint32_t colour) {
    return ((colour >> 16) & 0xFF) | (colour & 0xFF00) | ((colour & 0xFF) << 16);
}

inline uint8_t *row(const ZemImage &img, int32_t y) {
    return img.pixels + ptrdiff_t(y) * img.stride;
}

}  // namespace zem
