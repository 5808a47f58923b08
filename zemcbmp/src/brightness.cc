// SPDX-License-Identifier: MIT
// zem_brightness: validation, overlap handling and the walk over rows, split into bands of
// rows (or of one gapless row) for worker threads on large images.
#include "dispatch.h"
#include "effects.h"
#include "image.h"
#include "temp_image.h"
#include "workers.h"
#include "zemcbmp.h"

namespace {

// Gapless bands are cut every 16 pixels (64 bytes) from the first pixel: in an image that
// starts on a cache line, as zemgfx bitmaps do, two threads then never stream into one line.
// In others two bands share a line at each cut, which costs time, never bytes.
constexpr int64_t kPixelsPerLine = 16;

}  // namespace

int32_t zem_brightness(const ZemImage *dst, const ZemImage *src, int32_t level) noexcept {
    return zem::brightness(dst, src, level, zem::Rows::TopDown);
}

int32_t zem::brightness(const ZemImage *dst, const ZemImage *src, int32_t level,
                        Rows rows) noexcept {
    if (const int32_t status = zem::check(dst, rows); status != ZEM_OK) return status;
    if (const int32_t status = zem::check(src, rows); status != ZEM_OK) return status;
    if (dst->width != src->width || dst->height != src->height) return ZEM_E_MISMATCH;
    if (dst->width == 0 || dst->height == 0) return ZEM_OK;

    // Exactly in place is fine: each byte is read before the same byte is written. Any other
    // overlap would read pixels already written, so work from a copy of the source.
    ZemImage from = *src;
    zem::TempImage copy;
    const bool inPlace = dst->pixels == src->pixels && dst->stride == src->stride;
    if (!inPlace && zem::overlaps(*dst, *src)) {
        if (!copy.copyFrom(src->pixels, src->width, src->height, src->stride))
            return ZEM_E_NO_MEMORY;
        from = copy.image();
    }

    const int32_t width = dst->width;
    const zem::Kernel<zem::BrightnessRowFn> dispatched = zem::dispatched_brightness_row();
    const zem::BrightnessRowFn kernel = dispatched.row;
    const zem::Tuning &tuning = zem::tuning(dispatched.target);
    const bool stream = zem::spanBytes(*dst) >= tuning.streamBytes;
    const int64_t pixels = int64_t(width) * dst->height;
    const int32_t threads =
        zem::workers::threadsFor(uint64_t(pixels), tuning.splitWork[int(zem::Work::Brightness)]);
    uint8_t *const to = dst->pixels;
    if (dst->stride == 4 * width && from.stride == 4 * width) {
        // Both images are gapless: one long row.
        const uint8_t *const in = from.pixels;
        zem::workers::forBands(threads, pixels, kPixelsPerLine, [&](int64_t begin, int64_t end) {
            kernel(to + 4 * begin, in + 4 * begin, size_t(end - begin), level, stream);
        });
        return ZEM_OK;
    }
    zem::workers::forBands(threads, dst->height, 1, [&](int64_t begin, int64_t end) {
        for (auto y = int32_t(begin); y < end; ++y)
            kernel(zem::row(*dst, y), zem::row(from, y), size_t(width), level, stream);
    });
    return ZEM_OK;
}
