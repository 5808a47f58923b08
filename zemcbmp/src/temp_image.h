// SPDX-License-Identifier: MIT
// A tightly packed private copy of part of an image, for sources that overlap their
// destination. The caller has validated the image, so the copy's size fits in memory terms:
// 4 × width × height never exceeds the span of the rows it comes from, and 4 × width never
// exceeds their stride, an int32_t.
#pragma once

#include <cstdlib>
#include <cstring>

#include "image.h"

namespace zem {

class TempImage {
public:
    TempImage() = default;
    TempImage(const TempImage &) = delete;
    TempImage &operator=(const TempImage &) = delete;
    ~TempImage() { std::free(m_image.pixels); }

    // Copies width × height pixels (both > 0) whose top-left pixel is at `first`, rows `stride`
    // bytes apart. False when the memory cannot be had; then nothing is copied.
    bool copyFrom(const uint8_t *first, int32_t width, int32_t height, int32_t stride) {
        const size_t rowBytes = 4 * size_t(width);
        auto *pixels = static_cast<uint8_t *>(std::malloc(rowBytes * size_t(height)));
        if (pixels == nullptr) return false;
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(pixels + size_t(y) * rowBytes, first + ptrdiff_t(y) * stride, rowBytes);
        m_image = ZemImage{pixels, width, height, int32_t(rowBytes)};
        return true;
    }

    const ZemImage &image() const { return m_image; }

private:
    ZemImage m_image{};
};

}  // namespace zem
