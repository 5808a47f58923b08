// SPDX-License-Identifier: MIT
// Owned 32-bit images (bytes B, G, R, X) for the benchmarks, and the synthetic pictures they
// run on: the demo's photo, sprite and rotation source, drawn at any size.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "pixels.h"
#include "zemcbmp.h"

namespace bench {

// The demo's mask colour, 0x00BBGGRR: magenta reads the same in either byte order, so a
// byte-order slip in a peer pipeline would go unnoticed; the pictures use it anyway because
// it is what the demo passes.
constexpr uint32_t kKey = 0xFF00FF;
// The key as a pixel value (X byte 0), to compare with (p & 0xFFFFFF).
constexpr uint32_t kKeyPixel = zemtest::keyPixel(kKey);

class Image {
public:
    Image() = default;
    Image(int32_t width, int32_t height);

    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    int32_t stride() const { return 4 * m_width; }
    size_t bytes() const { return size_t(stride()) * size_t(m_height); }
    uint8_t *data() const { return m_pixels.get(); }
    uint32_t *row(int32_t y) const {
        return reinterpret_cast<uint32_t *>(data() + size_t(y) * size_t(stride()));
    }
    ZemImage view() const { return ZemImage{data(), m_width, m_height, stride()}; }

    void copyFrom(const Image &other) { std::memcpy(data(), other.data(), bytes()); }

private:
    struct Free {
        void operator()(uint8_t *p) const;
    };
    std::unique_ptr<uint8_t[], Free> m_pixels;
    int32_t m_width = 0;
    int32_t m_height = 0;
};

// A landscape-like photo: sky, hills and water with texture and noise over the full 0–255
// range of every channel. Never contains the key colour.
Image makePhoto(int32_t width, int32_t height, uint32_t seed);

// A light bird-like figure on a key background; about 55 % of the pixels are the key, the
// four corners among them. The figure's rim holds colours one step off the key.
Image makeSprite(int32_t width, int32_t height, uint32_t seed);

// A photo whose two top corners are cut out in a gable shape and filled with the key
// (about 23 % of the pixels).
Image makeRotationSource(int32_t width, int32_t height, uint32_t seed);

// Share of pixels of an image that match the key (B, G, R only).
double keyShare(const Image &image);

}  // namespace bench
