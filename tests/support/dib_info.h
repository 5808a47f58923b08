// SPDX-License-Identifier: MIT
// The BITMAPINFO of a 32-bit uncompressed DIB, w by h, top row first for h > 0 (GDI's
// negative height); a negative h gives the bottom-up layout.
#pragma once

#include <windows.h>

#include <cstdint>

namespace zemtest {

inline BITMAPINFO dib32Info(int32_t w, int32_t h) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

}  // namespace zemtest
