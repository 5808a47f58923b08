// SPDX-License-Identifier: MIT
// zem_blend_in: validation, clipping, overlap handling and the walk over rows, split into
// bands of rows for worker threads on large images.
#include <algorithm>

#include "dispatch.h"
#include "effects.h"
#include "image.h"
#include "temp_image.h"
#include "workers.h"
#include "zemcbmp.h"

namespace {

// The part of dst the source covers, [x0, x1) × [y0, y1). 64-bit: x + width cannot overflow
// for any int32 x.
struct Cover {
    int64_t x0, x1, y0, y1;
};
Cover cover(int32_t dstWidth, int32_t dstHeight, int32_t x, int32_t y, int32_t srcWidth,
            int32_t srcHeight) {
    return {std::max<int64_t>(x, 0), std::min<int64_t>(int64_t(x) + srcWidth, dstWidth),
            std::max<int64_t>(y, 0), std::min<int64_t>(int64_t(y) + srcHeight, dstHeight)};
}

}  // namespace

bool zem::blendDraws(int32_t dstWidth, int32_t dstHeight, int32_t x, int32_t y, int32_t srcWidth,
                     int32_t srcHeight, uint8_t alpha) {
    if (alpha == 0) return false;  // every pixel keeps its value
    const Cover c = cover(dstWidth, dstHeight, x, y, srcWidth, srcHeight);
    return c.x0 < c.x1 && c.y0 < c.y1;  // else wholly outside (or an empty image)
}

int32_t zem_blend_in(const ZemImage *dst, int32_t x, int32_t y, const ZemImage *src,
                     uint32_t mask_colour, uint8_t alpha, int32_t use_mask) noexcept {
    return zem::blendIn(dst, x, y, src, mask_colour, alpha, use_mask, zem::Rows::TopDown);
}

int32_t zem::blendIn(const ZemImage *dst, int32_t x, int32_t y, const ZemImage *src,
                     uint32_t mask_colour, uint8_t alpha, int32_t use_mask, Rows rows) noexcept {
    if (const int32_t status = zem::check(dst, rows); status != ZEM_OK) return status;
    if (const int32_t status = zem::check(src, rows); status != ZEM_OK) return status;
    if (!zem::blendDraws(dst->width, dst->height, x, y, src->width, src->height, alpha))
        return ZEM_OK;
    const Cover c = cover(dst->width, dst->height, x, y, src->width, src->height);
    const int64_t x0 = c.x0, y0 = c.y0, x1 = c.x1, y1 = c.y1;

    // Now 0 <= x0 < x1 <= dst->width, so every value below fits an int32_t.
    const auto width = int32_t(x1 - x0), height = int32_t(y1 - y0);
    const uint8_t *from = zem::row(*src, int32_t(y0 - y)) + 4 * (x0 - x);
    int32_t fromStride = src->stride;

    // Blending reads the source after earlier rows of dst were written; if the two share
    // memory, read from a copy of the covered part of the source instead.
    zem::TempImage copy;
    if (zem::overlaps(*dst, *src)) {
        if (!copy.copyFrom(from, width, height, fromStride)) return ZEM_E_NO_MEMORY;
        from = copy.image().pixels;
        fromStride = copy.image().stride;
    }

    const bool mask = use_mask != 0;
    const zem::Kernel<zem::BlendRowFn> dispatched = zem::dispatched_blend_row();
    const zem::BlendRowFn kernel = dispatched.row;
    const int32_t threads =
        zem::workers::threadsFor(uint64_t(width) * uint64_t(height),
                                 zem::tuning(dispatched.target).splitWork[int(zem::Work::Blend)]);
    zem::workers::forBands(threads, height, 1, [&](int64_t begin, int64_t end) {
        for (auto row = int32_t(begin); row < end; ++row)
            kernel(zem::row(*dst, int32_t(y0) + row) + 4 * x0, from + ptrdiff_t(row) * fromStride,
                   size_t(width), mask_colour, alpha, mask);
    });
    return ZEM_OK;
}
