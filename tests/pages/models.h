// SPDX-License-Identifier: MIT
// What the canvases must show, computed from the pictures and the library's documented
// formulas, independently of the library.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>

namespace model {

constexpr uint32_t kKey = 0xFF00FF;  // 0x00BBGGRR magenta

// The embedded pictures as 32-bit images, decoded by Qt.
QImage photo();
QImage rotationSource();
QImage sprite();

// B, G, R = clamp(src + level, 0, 255).
QImage brightened(const QImage &src, int level);

// src's top-left at (x, y) over dst: (s·a + d·(255 − a) + 127) / 255 per channel, key pixels
// left out when masked.
QImage blended(QImage dst, const QImage &src, int x, int y, int alpha, bool masked);

// Nearest-neighbour rotation of src around (cx, cy) of dst from the real-valued formula. Exact
// for quarter turns; at other angles pixels within rounding of a source pixel edge may differ.
QImage rotatedNearest(QImage dst, const QImage &src, int cx, int cy, double degrees, bool masked);

// The largest distance of any B, G or R byte of `shown` from the bilinear formula for src
// rotated around (cx, cy) over `before`, outside and key neighbours transparent; infinity when
// the sizes differ or an X byte changed.
double smoothError(const QImage &shown, const QImage &before, const QImage &src, int cx, int cy,
                   double degrees, bool masked);

// Succeeds when both images have the same size and every pixel the same 32 bits; otherwise
// says how many pixels differ and where the first one is.
::testing::AssertionResult SamePixels(const char *aText, const char *bText, const QImage &a,
                                      const QImage &b);

}  // namespace model
