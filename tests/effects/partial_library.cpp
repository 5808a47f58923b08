// SPDX-License-Identifier: MIT
// A stand-in for libZemCBmp.so.1 with ZemBrightness and ZemBlendIn but without ZemRotate.
// Each function counts its calls, records its arguments as text and returns a value of its own,
// so a test sees which function ran and with what.
#include <atomic>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <mutex>

#define FIXTURE_EXPORT __attribute__((visibility("default")))

namespace {
std::mutex g_mutex;
}

extern "C" {

FIXTURE_EXPORT std::atomic<int32_t> fixture_calls{0};
FIXTURE_EXPORT char fixture_last_call[256] = "";

FIXTURE_EXPORT int32_t ZemBrightness(uint32_t dst_dc, uint32_t dst_bitmap, uint32_t src_dc,
                                     uint32_t src_bitmap, int32_t reserved1, int32_t level,
                                     int32_t reserved2) {
    std::lock_guard lock(g_mutex);
    ++fixture_calls;
    std::snprintf(fixture_last_call, sizeof fixture_last_call,
                  "ZemBrightness(%" PRIu32 ",%" PRIu32 ",%" PRIu32 ",%" PRIu32 ",%" PRId32
                  ",%" PRId32 ",%" PRId32 ")",
                  dst_dc, dst_bitmap, src_dc, src_bitmap, reserved1, level, reserved2);
    return 11;
}

FIXTURE_EXPORT int32_t ZemBlendIn(uint32_t dst_dc, int32_t x, int32_t y, uint32_t src_dc,
                                  uint32_t src_bitmap, uint32_t mask_colour, uint8_t alpha,
                                  int32_t use_mask) {
    std::lock_guard lock(g_mutex);
    ++fixture_calls;
    std::snprintf(fixture_last_call, sizeof fixture_last_call,
                  "ZemBlendIn(%" PRIu32 ",%" PRId32 ",%" PRId32 ",%" PRIu32 ",%" PRIu32
                  ",0x%06" PRIX32 ",%u,%" PRId32 ")",
                  dst_dc, x, y, src_dc, src_bitmap, mask_colour, unsigned(alpha), use_mask);
    return 22;
}

}  // extern "C"
