// SPDX-License-Identifier: MIT
// Pixel values as the tests and the benchmark read them: the bytes B, G, R, X of a pixel read
// little-endian, 0xXXRRGGBB (also the layout of a QRgb in QImage::Format_RGB32).
#pragma once

#include <cstdint>

namespace zemtest {

// The value whose B, G, R match the colour 0x00BBGGRR (the key rule of zemcbmp.h), X byte 0:
// compare it with (pixel & 0xFFFFFF).
inline constexpr uint32_t keyPixel(uint32_t colour) {
    return (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
}

// Channel c of a pixel value: 0 is B, 1 is G, 2 is R, 3 is X.
inline constexpr int channel(uint32_t pixel, int c) { return int(pixel >> (8 * c)) & 0xFF; }

}  // namespace zemtest
