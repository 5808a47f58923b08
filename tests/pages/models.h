// SPDX-License-Identifier: MIT
// What the canvases must show, computed from the pictures and the library's documented
// formulas, independently of the library.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>

namespace model {

constexpr uint32_t kKey = 0xFF00FF;  // 0x00BBGGRR magenta; the same bits as QRgb magenta

// The embedded pictures as 32-bit images, decoded by Qt.
QImage photo();
QImage rotationSource();
QImage sprite();

// B, G, R = clamp(src + level, 0, 255).
QImage brightened(const QImage &src, int level);

// src's top-left at (x, y) over dst: (s·a + d·(255 − a) + 127) / 255 per channel, key pixels
// left out when masked.
QImage blended(QImage dst, const QImage &src, int x, int y, int alpha, bool masked);

// Nearest-neighbour rotation around (cx, cy) from the real-valued formula, for angles whose
// cosine and sine are given exactly (quarter turns).
QImage rotatedNearest(QImage dst, const QImage &src, int cx, int cy, double cosT, double sinT,
                      bool masked);

// Bilinear rotation with transparent outside and key neighbours, in double precision.
QImage rotatedSmooth(QImage dst, const QImage &src, int cx, int cy, double degrees, bool masked);

// Succeeds when both images have the same size and every pixel the same 32 bits; otherwise
// says how many pixels differ and where the first one is.
::testing::AssertionResult SamePixels(const char *aText, const char *bText, const QImage &a,
                                      const QImage &b);

// Largest difference of any B, G or R byte; -1 when the sizes differ.
int maxChannelDifference(const QImage &a, const QImage &b);

}  // namespace model
