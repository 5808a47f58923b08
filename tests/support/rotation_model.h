// SPDX-License-Identifier: MIT
// zem_rotate's defining formula in double precision, as zemcbmp.h states it, for the unit, fuzz
// and page tests to hold the library to. Source pixels are reached through callables, so the
// one model serves every kind of image the tests hold.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

#include "pixels.h"

namespace zemtest {

// How far a smooth channel may lie from the formula: the bound zemcbmp.h gives (the 1/512 weight
// rounding on each axis and 0.51 of integer rounding; docs/rotation.md derives it).
inline constexpr double kSmoothTolerance = 1.51;

// How close to a pixel edge u or v of a nearest pixel in destination column x may lie and the
// library still pick the other side: zemcbmp.h's 2^-20 + k · 2^-33 at the k-th pixel of a row
// of the box, with k <= x, and 2^-20 rounded up to 10^-6 for the model's own rounding.
inline double nearestEdgeTolerance(int64_t x) { return 1e-6 + double(x + 1) * 0x1p-33; }

class RotationModel {
public:
    // The angle is reduced by 360° (exactly, as remainder() is), and quarter turns get their
    // exact cosine and sine, as the header promises them exact pixel permutations.
    RotationModel(double degrees, int32_t cx, int32_t cy, int32_t width, int32_t height)
        : m_cx(cx), m_cy(cy), m_w(width), m_h(height) {
        const double r = std::remainder(degrees, 360.0);
        m_quarter = std::remainder(r, 90.0) == 0;
        m_c = std::cos(r * std::numbers::pi / 180);
        m_s = std::sin(r * std::numbers::pi / 180);
        if (m_quarter) m_c = std::round(m_c), m_s = std::round(m_s);
    }

    bool quarterTurn() const { return m_quarter; }

    // The source position (u, v) that destination pixel (x, y) samples.
    void sourcePosition(int64_t x, int64_t y, double &u, double &v) const {
        const double dx = double(x) + 0.5 - m_cx, dy = double(y) + 0.5 - m_cy;
        u = m_c * dx - m_s * dy + m_w / 2;
        v = m_s * dx + m_c * dy + m_h / 2;
    }

    // The smooth result per channel B, G, R for destination pixel (x, y) holding d: the
    // neighbours of (u − 0.5, v − 0.5) for which counts(i, j) holds (inside the source and not
    // masked out) weighted bilinearly, pixel(i, j) giving their values, and d for the rest.
    // Returns α, the summed weight of the neighbours that count.
    template <class Counts, class Pixel>
    double smooth(int64_t x, int64_t y, uint32_t d, const Counts &counts, const Pixel &pixel,
                  double out[3]) const {
        double u, v;
        sourcePosition(x, y, u, v);
        const double su = u - 0.5, sv = v - 0.5;
        const double fu = std::floor(su), fv = std::floor(sv);
        const double ax = su - fu, ay = sv - fv;
        const auto i0 = int64_t(fu), j0 = int64_t(fv);
        double alpha = 0, colour[3] = {0, 0, 0};
        for (int n = 0; n < 4; ++n) {
            const int64_t i = i0 + (n & 1), j = j0 + (n >> 1);
            if (!counts(i, j)) continue;
            const double weight = (n & 1 ? ax : 1 - ax) * (n >> 1 ? ay : 1 - ay);
            const uint32_t p = pixel(i, j);
            alpha += weight;
            for (int ch = 0; ch < 3; ++ch) colour[ch] += weight * channel(p, ch);
        }
        for (int ch = 0; ch < 3; ++ch) out[ch] = colour[ch] + (1 - alpha) * channel(d, ch);
        return alpha;
    }

private:
    double m_c = 1, m_s = 0;  // cos θ, sin θ
    bool m_quarter = true;
    double m_cx, m_cy, m_w, m_h;
};

}  // namespace zemtest
