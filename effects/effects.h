// SPDX-License-Identifier: MIT
// The calls into the effects library (libZemCBmp.so.1 on Linux, ZemCBmp.dll on Windows), as the
// pages make them. Each function is bound the first time it is called: on Linux the library is
// opened by absolute path in the directories the loader searches for the program's own
// libraries (LD_LIBRARY_PATH, the program's run path, the system's), in that order, leaving
// out empty and relative entries; on Windows from the program's directory or the system
// directory; never from the current directory or PATH. When the library or the function
// cannot be found, platform::reportError() names it (by default that ends the program); should
// the report return, the call returns kNotBound and draws nothing.
//
// Handles are zemgfx handles (DCs and bitmaps) on Linux, GDI's HDC and HBITMAP on Windows (32
// significant bits); colours are 0x00BBGGRR. The results are the library's ZemStatus values;
// see zemcbmp.h for what each call draws.
#pragma once

#include <cstdint>

namespace effects {

// Returned instead of a library status when the call could not be bound.
inline constexpr int32_t kNotBound = -100;

// Rewrites dstBitmap from srcBitmap with level added to B, G and R. dstDc and srcDc must be
// DCs, but need not hold the bitmaps. reserved1 and reserved2 are 0.
int32_t ZemBrightness(uint32_t dstDc, uint32_t dstBitmap, uint32_t srcDc, uint32_t srcBitmap,
                      int32_t reserved1, int32_t level, int32_t reserved2);

// Blends srcBitmap over dstDc's bitmap with its top-left at (x, y), weighted by alpha; with
// useMask 1, source pixels of maskColour are left out.
int32_t ZemBlendIn(uint32_t dstDc, int32_t x, int32_t y, uint32_t srcDc, uint32_t srcBitmap,
                   uint32_t maskColour, uint8_t alpha, int32_t useMask);

// Draws srcBitmap rotated by degrees and centred on (cx, cy) over dstDc's bitmap; flags bit 0
// masks maskColour out, bit 1 smooths.
int32_t ZemRotate(uint32_t dstDc, int32_t cx, int32_t cy, uint32_t srcDc, uint32_t srcBitmap,
                  uint32_t maskColour, double degrees, int16_t flags);

}  // namespace effects
