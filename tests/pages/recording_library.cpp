// SPDX-License-Identifier: MIT
// Stands in for the effects library under its file name (libZemCBmp.so.1, ZemCBmp.dll): records
// each call's arguments and draws nothing, so a test can check what the pages pass.
#include <cstdint>
#include <cstring>
#include <vector>

#include "recorded_call.h"

#if defined(_WIN32)
#define EXPORT extern "C" __declspec(dllexport)
#else
#define EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

std::vector<RecordedCall> g_calls;  // the pages call from the GUI thread only

}  // namespace

EXPORT int32_t ZemBrightness(uint32_t dstDc, uint32_t dstBitmap, uint32_t srcDc, uint32_t srcBitmap,
                             int32_t reserved1, int32_t level, int32_t reserved2) noexcept {
    RecordedCall c{RecordedCall::Brightness};
    c.dstDc = dstDc, c.dstBitmap = dstBitmap, c.srcDc = srcDc, c.srcBitmap = srcBitmap;
    c.reserved1 = reserved1, c.level = level, c.reserved2 = reserved2;
    g_calls.push_back(c);
    return 0;
}

EXPORT int32_t ZemBlendIn(uint32_t dstDc, int32_t x, int32_t y, uint32_t srcDc, uint32_t srcBitmap,
                          uint32_t maskColour, uint8_t alpha, int32_t useMask) noexcept {
    RecordedCall c{RecordedCall::BlendIn};
    c.dstDc = dstDc, c.x = x, c.y = y, c.srcDc = srcDc, c.srcBitmap = srcBitmap;
    c.maskColour = maskColour, c.alpha = alpha, c.flags = useMask;
    g_calls.push_back(c);
    return 0;
}

EXPORT int32_t ZemRotate(uint32_t dstDc, int32_t cx, int32_t cy, uint32_t srcDc, uint32_t srcBitmap,
                         uint32_t maskColour, double degrees, int16_t flags) noexcept {
    RecordedCall c{RecordedCall::Rotate};
    c.dstDc = dstDc, c.x = cx, c.y = cy, c.srcDc = srcDc, c.srcBitmap = srcBitmap;
    c.maskColour = maskColour, c.degrees = degrees, c.flags = flags;
    g_calls.push_back(c);
    return 0;
}

// Hands over the calls recorded since the last time and forgets them: at most `capacity`
// into `out`; returns how many there were.
EXPORT int32_t recording_take(RecordedCall *out, int32_t capacity) noexcept {
    const auto n = int32_t(g_calls.size());
    for (int32_t i = 0; i < n && i < capacity; ++i) out[i] = g_calls[size_t(i)];
    g_calls.clear();
    return n;
}
