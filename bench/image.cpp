// SPDX-License-Identifier: MIT
#include "image.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#ifdef _WIN32
#include <malloc.h>
#endif

namespace bench {
namespace {

constexpr uint32_t kOpaque = 0xFF000000u;  // X byte of a new bitmap, as the handle table makes it

uint32_t pixel(int r, int g, int b) {
    auto c = [](int v) { return uint32_t(std::clamp(v, 0, 255)); };
    return kOpaque | c(r) << 16 | c(g) << 8 | c(b);
}

bool isKey(uint32_t p) { return (p & 0xFFFFFF) == kKeyPixel; }

// Small, fast and reproducible: the pictures only need texture, not statistical quality.
class Noise {
public:
    explicit Noise(uint32_t seed) : m_state(seed * 2654435761u + 1) {}
    int next(int amplitude) {
        m_state = m_state * 1664525u + 1013904223u;
        return int(m_state >> 16) % (2 * amplitude + 1) - amplitude;
    }

private:
    uint32_t m_state;
};

}  // namespace

// Windows' C runtime has no aligned_alloc; its aligned blocks have a free of their own.
#ifdef _WIN32
void Image::Free::operator()(uint8_t *p) const { _aligned_free(p); }
#else
void Image::Free::operator()(uint8_t *p) const { std::free(p); }
#endif

Image::Image(int32_t width, int32_t height) : m_width(width), m_height(height) {
    // 64-byte rows starts where the width allows it, like a typical bitmap allocator.
    const size_t size = (bytes() + 63) / 64 * 64;
#ifdef _WIN32
    m_pixels.reset(static_cast<uint8_t *>(_aligned_malloc(std::max<size_t>(size, 64), 64)));
#else
    m_pixels.reset(static_cast<uint8_t *>(std::aligned_alloc(64, std::max<size_t>(size, 64))));
#endif
    if (!m_pixels) throw std::bad_alloc();
    for (int32_t y = 0; y < height; ++y) std::fill_n(row(y), width, kOpaque);
}

Image makePhoto(int32_t width, int32_t height, uint32_t seed) {
    Image img(width, height);
    Noise noise(seed);
    for (int32_t y = 0; y < height; ++y) {
        uint32_t *out = img.row(y);
        const double fy = (y + 0.5) / height;
        for (int32_t x = 0; x < width; ++x) {
            const double fx = (x + 0.5) / width;
            const double hill = 0.42 + 0.06 * std::sin(fx * 9.0) + 0.03 * std::sin(fx * 23.0 + 1.0);
            int r, g, b;
            if (fy < hill) {  // sky, brightest at the top, clipped white clouds
                const double cloud = std::max(0.0, std::sin(fx * 13.0) * std::sin(fy * 31.0));
                r = int(120 + 100 * (1 - fy) + 140 * cloud);
                g = int(160 + 80 * (1 - fy) + 120 * cloud);
                b = int(230 + 40 * (1 - fy) + 60 * cloud);
            } else if (fy < 0.62) {  // trees
                const double leaf = std::sin(fx * 211.0) * std::sin(fy * 173.0);
                r = int(30 + 40 * leaf + 60 * fx);
                g = int(70 + 60 * leaf + 50 * (1 - fx));
                b = int(20 + 25 * leaf);
            } else {  // water with ripples, dark towards the bottom
                const double ripple = std::sin(fy * 400.0 + 3 * std::sin(fx * 40.0));
                r = int(20 + 30 * ripple + 40 * (1 - fy));
                g = int(50 + 40 * ripple + 60 * (1 - fy));
                b = int(70 + 50 * ripple + 60 * (1 - fy));
            }
            uint32_t p = pixel(r + noise.next(10), g + noise.next(10), b + noise.next(10));
            if (isKey(p)) p ^= 0x100;  // keep the key out of the photo
            out[x] = p;
        }
    }
    return img;
}

Image makeSprite(int32_t width, int32_t height, uint32_t seed) {
    Image img(width, height);
    Noise noise(seed);
    const uint32_t key = pixel(kKey & 0xFF, kKey >> 8 & 0xFF, kKey >> 16 & 0xFF);
    // Shapes in units of the sprite size: body, neck and head, as (cx, cy, rx, ry).
    struct Ellipse {
        double cx, cy, rx, ry;
        double inside(double x, double y) const {
            const double dx = (x - cx) / rx, dy = (y - cy) / ry;
            return dx * dx + dy * dy;
        }
    };
    const Ellipse body{0.56, 0.66, 0.41, 0.29}, neck{0.27, 0.42, 0.07, 0.30},
        head{0.24, 0.17, 0.10, 0.11}, beak{0.13, 0.19, 0.07, 0.035};
    for (int32_t y = 0; y < height; ++y) {
        uint32_t *out = img.row(y);
        const double fy = (y + 0.5) / height;
        for (int32_t x = 0; x < width; ++x) {
            const double fx = (x + 0.5) / width;
            const double d =
                std::min({body.inside(fx, fy), neck.inside(fx, fy), head.inside(fx, fy)});
            uint32_t p = key;
            if (beak.inside(fx, fy) < 1.0) {
                p = pixel(230 + noise.next(8), 120 + noise.next(8), 20 + noise.next(8));
            } else if (d < 0.93) {
                const int shade = int(60 * fy) + noise.next(12);
                p = pixel(245 - shade, 242 - shade, 236 - shade);
            } else if (d < 1.0) {
                p = pixel(255, 1, 255);  // rim: one step off the key in G
            }
            out[x] = p;
        }
    }
    return img;
}

Image makeRotationSource(int32_t width, int32_t height, uint32_t seed) {
    Image img = makePhoto(width, height, seed);
    const uint32_t key = pixel(kKey & 0xFF, kKey >> 8 & 0xFF, kKey >> 16 & 0xFF);
    const double depth = 0.46 * height;  // how far down the cut reaches at the corners
    for (int32_t y = 0; y < height; ++y) {
        uint32_t *out = img.row(y);
        for (int32_t x = 0; x < width; ++x) {
            const double off = std::abs(x + 0.5 - width / 2.0) / (width / 2.0);
            if (y + 0.5 < depth * off) out[x] = key;
        }
    }
    return img;
}

double keyShare(const Image &image) {
    size_t keys = 0;
    for (int32_t y = 0; y < image.height(); ++y)
        keys += size_t(std::count_if(image.row(y), image.row(y) + image.width(), isKey));
    return double(keys) / (double(image.width()) * image.height());
}

}  // namespace bench
