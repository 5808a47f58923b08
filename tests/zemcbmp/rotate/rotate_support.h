// SPDX-License-Identifier: MIT
// Shared pieces of the rotation tests: images, the key, and a real-valued model of zem_rotate.
#pragma once

#include <cstdint>
#include <random>

#include "guarded_image.h"
#include "pixels.h"
#include "rotation_model.h"

namespace zemtest {

inline constexpr uint32_t kMagenta = 0xFF00FF;                 // the demo's key, 0x00BBGGRR
inline constexpr uint32_t kMagentaPixel = keyPixel(kMagenta);  // B = 255, R = 255

inline void copyPixels(GuardedImage &to, const GuardedImage &from) {
    for (int32_t y = 0; y < from.image().height; ++y)
        for (int32_t x = 0; x < from.image().width; ++x) to.setPixel(x, y, from.pixel(x, y));
}

// Scatters pixels equal to the key in B, G, R (random X byte) and pixels one off in a channel.
inline void sprinkleKey(GuardedImage &img, uint32_t key, std::mt19937 &rng) {
    const int32_t w = img.image().width, h = img.image().height;
    if (w == 0 || h == 0) return;
    for (int32_t i = 0; i < w * h / 3; ++i) {
        uint32_t p = (key & 0xFFFFFF) | (uint32_t(rng()) & 0xFF000000);
        if (rng() % 4 == 0) p ^= 1u << (8 * (rng() % 3));
        img.setPixel(int32_t(rng() % w), int32_t(rng() % h), p);
    }
}

// The double-precision model over a GuardedImage source, with the demo's key rule.
struct Model {
    RotationModel rotation;
    uint32_t key;  // as a pixel value
    bool mask;

    Model(double degrees, int32_t centreX, int32_t centreY, const ZemImage &src, uint32_t colour,
          bool masking)
        : rotation(degrees, centreX, centreY, src.width, src.height),
          key(keyPixel(colour)),
          mask(masking) {}

    void uv(int64_t x, int64_t y, double &u, double &v) const {
        rotation.sourcePosition(x, y, u, v);
    }

    bool counts(const GuardedImage &src, int64_t x, int64_t y) const {
        const ZemImage &img = src.image();
        if (x < 0 || y < 0 || x >= img.width || y >= img.height) return false;
        return !(mask && (src.pixel(int32_t(x), int32_t(y)) & 0xFFFFFF) == key);
    }

    // Real-valued smooth result per channel B, G, R for destination pixel (x, y) holding d.
    void smooth(const GuardedImage &src, int64_t x, int64_t y, uint32_t d, double out[3]) const {
        rotation.smooth(
            x, y, d, [&](int64_t i, int64_t j) { return counts(src, i, j); },
            [&](int64_t i, int64_t j) { return src.pixel(int32_t(i), int32_t(j)); }, out);
    }
};

}  // namespace zemtest
