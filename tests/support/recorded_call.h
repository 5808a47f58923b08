// SPDX-License-Identifier: MIT
// One call into the effects library as the stand-in library (stand_in_library.cpp) saw it.
#pragma once

#include <cstdint>

struct RecordedCall {
    enum Function : int32_t { Brightness, BlendIn, Rotate } function;
    uint32_t dstDc = 0, dstBitmap = 0, srcDc = 0, srcBitmap = 0;
    int32_t x = 0, y = 0;  // ZemBlendIn's position, ZemRotate's centre
    int32_t level = 0, reserved1 = 0, reserved2 = 0;
    uint32_t maskColour = 0;
    int32_t alpha = 0;
    int32_t flags = 0;  // ZemBlendIn's mask flag, ZemRotate's flags
    double degrees = 0;
};
