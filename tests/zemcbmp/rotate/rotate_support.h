// SPDX-License-Identifier: MIT
// Shared pieces of the rotation tests: images, the key, and a real-valued model of zem_rotate.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>

#include "guarded_image.h"
#include "pixels.h"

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

// The defining formula in double precision, straight from the contract.
struct Model {
    double c, s;  // cos and sin of the angle
    double cx, cy, w, h;
    uint32_t key;  // as a pixel value
    bool mask;

    Model(double degrees, int32_t centreX, int32_t centreY, const ZemImage &src, uint32_t colour,
          bool masking)
        : c(std::cos(degrees * M_PI / 180)),
          s(std::sin(degrees * M_PI / 180)),
          cx(centreX),
          cy(centreY),
          w(src.width),
          h(src.height),
          key(keyPixel(colour)),
          mask(masking) {}

    void uv(int64_t x, int64_t y, double &u, double &v) const {
        const double dx = double(x) + 0.5 - cx, dy = double(y) + 0.5 - cy;
        u = c * dx - s * dy + w / 2;
        v = s * dx + c * dy + h / 2;
    }

    bool counts(const GuardedImage &src, int64_t x, int64_t y) const {
        if (x < 0 || y < 0 || x >= w || y >= h) return false;
        return !(mask && (src.pixel(int32_t(x), int32_t(y)) & 0xFFFFFF) == key);
    }

    // Real-valued smooth result per channel B, G, R for destination pixel (x, y) holding d.
    void smooth(const GuardedImage &src, int64_t x, int64_t y, uint32_t d, double out[3]) const {
        double u, v;
        uv(x, y, u, v);
        const double su = u - 0.5, sv = v - 0.5;
        const double fu = std::floor(su), fv = std::floor(sv);
        const double ax = su - fu, ay = sv - fv;
        const int64_t x0 = int64_t(fu), y0 = int64_t(fv);
        double alpha = 0, colour[3] = {0, 0, 0};
        for (int j = 0; j < 2; ++j) {
            for (int i = 0; i < 2; ++i) {
                if (!counts(src, x0 + i, y0 + j)) continue;
                const double wgt = (i ? ax : 1 - ax) * (j ? ay : 1 - ay);
                const uint32_t p = src.pixel(int32_t(x0 + i), int32_t(y0 + j));
                alpha += wgt;
                for (int ch = 0; ch < 3; ++ch) colour[ch] += wgt * channel(p, ch);
            }
        }
        for (int ch = 0; ch < 3; ++ch) out[ch] = colour[ch] + (1 - alpha) * channel(d, ch);
    }
};

}  // namespace zemtest
