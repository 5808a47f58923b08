// SPDX-License-Identifier: MIT
// Checks of caller-supplied images and the colour key as a pixel, shared by every entry point.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zemcbmp.h"

namespace zem {

// How the rows of an image may lie. The public interface takes top-down images (stride >=
// 4 × width); the handle entry points also pass bottom-up bitmaps in place, as a negative
// stride (<= −4 × width): `pixels` is the top row, each row below it `stride` bytes further,
// at a lower address. Row y is at pixels + y × stride either way.
enum class Rows { TopDown, Either };

inline uint64_t strideBytes(int32_t stride) {
    return stride < 0 ? uint64_t(-int64_t(stride)) : uint64_t(stride);
}
inline uint64_t strideBytes(const ZemImage &img) { return strideBytes(img.stride); }

// Bytes an image spans from its lowest pixel to one past its highest: (height − 1) × |stride| +
// 4 × width, or 0 for an empty image. Only meaningful for sizes and a stride that pass
// check(). The one statement of the rule; the tests use it too.
inline uint64_t spanBytes(int32_t width, int32_t height, int32_t stride) {
    if (width == 0 || height == 0) return 0;
    return uint64_t(height - 1) * strideBytes(stride) + 4u * uint64_t(width);
}
inline uint64_t spanBytes(const ZemImage &img) {
    return spanBytes(img.width, img.height, img.stride);
}

// The address of the image's lowest byte: its first row's, or its last row's when bottom-up.
inline uintptr_t lowestByte(const ZemImage &img) {
    const auto start = reinterpret_cast<uintptr_t>(img.pixels);
    if (img.stride >= 0 || img.height == 0) return start;
    return start - uintptr_t(img.height - 1) * uintptr_t(strideBytes(img));
}

// ZEM_OK when the image can be read and written within its span without overflow.
inline int32_t check(const ZemImage *img, Rows rows = Rows::TopDown) {
    if (img == nullptr) return ZEM_E_NULL;
    if (img->width < 0 || img->height < 0) return ZEM_E_GEOMETRY;
    if (img->stride < 0 && rows == Rows::TopDown) return ZEM_E_GEOMETRY;
    if (strideBytes(*img) < 4 * uint64_t(img->width)) return ZEM_E_GEOMETRY;
    if (img->width == 0 || img->height == 0) return ZEM_OK;  // empty: pixels never touched
    if (img->pixels == nullptr) return ZEM_E_NULL;
    const uint64_t span = spanBytes(*img);
    const auto start = reinterpret_cast<uintptr_t>(img->pixels);
    if (span > uint64_t(PTRDIFF_MAX)) return ZEM_E_GEOMETRY;
    if (img->stride >= 0) return start > UINTPTR_MAX - span ? ZEM_E_GEOMETRY : ZEM_OK;
    const uint64_t below = uint64_t(img->height - 1) * strideBytes(*img);
    return start < below || start - below > UINTPTR_MAX - span ? ZEM_E_GEOMETRY : ZEM_OK;
}

// True when the byte spans of the two images share at least one byte.
inline bool overlaps(const ZemImage &a, const ZemImage &b) {
    const uint64_t sa = spanBytes(a), sb = spanBytes(b);
    if (sa == 0 || sb == 0) return false;
    const uintptr_t pa = lowestByte(a), pb = lowestByte(b);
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
