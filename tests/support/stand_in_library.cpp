// SPDX-License-Identifier: MIT
// A stand-in for the effects library, built under its file name (libZemCBmp.so.1, ZemCBmp.dll)
// for the binding's and the pages' tests. Each handle entry point records its call, as text
// and as a RecordedCall, then forwards it to the real library when the build names one
// (STAND_IN_REAL_LIBRARY, its path; Linux only), or else draws nothing and returns 0 (ZEM_OK), or
// with STAND_IN_OWN_RESULTS a value of its own: 11, 22, 33. Built without STAND_IN_ROTATE it
// has no ZemRotate, like a library that lacks a function.
#include <atomic>
#include <cinttypes>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "recorded_call.h"
#include "zemcbmp.h"  // the declarations, convention included (ZEM_HANDLE_CALL)

#if defined(STAND_IN_REAL_LIBRARY)
#include <dlfcn.h>
#endif

#if defined(_WIN32)
#define STAND_IN_EXPORT __declspec(dllexport)
#else
#define STAND_IN_EXPORT __attribute__((visibility("default")))
#endif

// Calls of the entry points so far, all together, and the last one as text.
extern "C" {
STAND_IN_EXPORT std::atomic<int32_t> stand_in_calls{0};
STAND_IN_EXPORT char stand_in_last_call[256] = "";
}

namespace {

std::mutex g_mutex;
std::vector<RecordedCall> g_calls;  // since the last stand_in_take, under g_mutex
std::atomic<int> g_brightness{0}, g_blend{0}, g_rotate{0};

void record(const RecordedCall &call, std::atomic<int> &count, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
void record(const RecordedCall &call, std::atomic<int> &count, const char *format, ...) {
    std::lock_guard lock(g_mutex);
    ++count;
    ++stand_in_calls;
    g_calls.push_back(call);
    va_list args;
    va_start(args, format);
    std::vsnprintf(stand_in_last_call, sizeof stand_in_last_call, format, args);
    va_end(args);
}

// What the call returns: the real library's answer, or this library's own.
template <class Fn, class... Args>
int32_t answer([[maybe_unused]] const char *name, [[maybe_unused]] int32_t own, Args... args) {
#if defined(STAND_IN_REAL_LIBRARY)
    static void *library = dlopen(STAND_IN_REAL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    void *symbol = library != nullptr ? dlsym(library, name) : nullptr;
    if (symbol == nullptr) {
        std::fprintf(stderr, "stand-in library: cannot reach %s in %s\n", name,
                     STAND_IN_REAL_LIBRARY);
        std::abort();
    }
    return reinterpret_cast<Fn>(symbol)(args...);
#elif defined(STAND_IN_OWN_RESULTS)
    ((void)args, ...);
    return own;
#else
    ((void)args, ...);
    return 0;  // ZEM_OK
#endif
}

}  // namespace

extern "C" STAND_IN_EXPORT int32_t ZEM_HANDLE_CALL
ZemBrightness(uint32_t dst_dc, uint32_t dst_bitmap, uint32_t src_dc, uint32_t src_bitmap,
              int32_t reserved1, int32_t level, int32_t reserved2) noexcept {
    RecordedCall c{RecordedCall::Brightness};
    c.dstDc = dst_dc, c.dstBitmap = dst_bitmap, c.srcDc = src_dc, c.srcBitmap = src_bitmap;
    c.reserved1 = reserved1, c.level = level, c.reserved2 = reserved2;
    record(c, g_brightness,
           "ZemBrightness(%" PRIu32 ",%" PRIu32 ",%" PRIu32 ",%" PRIu32 ",%" PRId32 ",%" PRId32
           ",%" PRId32 ")",
           dst_dc, dst_bitmap, src_dc, src_bitmap, reserved1, level, reserved2);
    return answer<decltype(&ZemBrightness)>("ZemBrightness", 11, dst_dc, dst_bitmap, src_dc,
                                            src_bitmap, reserved1, level, reserved2);
}

extern "C" STAND_IN_EXPORT int32_t ZEM_HANDLE_CALL ZemBlendIn(uint32_t dst_dc, int32_t x, int32_t y,
                                                              uint32_t src_dc, uint32_t src_bitmap,
                                                              uint32_t mask_colour, uint8_t alpha,
                                                              int32_t use_mask) noexcept {
    RecordedCall c{RecordedCall::BlendIn};
    c.dstDc = dst_dc, c.x = x, c.y = y, c.srcDc = src_dc, c.srcBitmap = src_bitmap;
    c.maskColour = mask_colour, c.alpha = alpha, c.flags = use_mask;
    record(c, g_blend,
           "ZemBlendIn(%" PRIu32 ",%" PRId32 ",%" PRId32 ",%" PRIu32 ",%" PRIu32 ",0x%06" PRIX32
           ",%u,%" PRId32 ")",
           dst_dc, x, y, src_dc, src_bitmap, mask_colour, unsigned(alpha), use_mask);
    return answer<decltype(&ZemBlendIn)>("ZemBlendIn", 22, dst_dc, x, y, src_dc, src_bitmap,
                                         mask_colour, alpha, use_mask);
}

#if defined(STAND_IN_ROTATE)
extern "C" STAND_IN_EXPORT int32_t ZEM_HANDLE_CALL ZemRotate(uint32_t dst_dc, int32_t cx,
                                                             int32_t cy, uint32_t src_dc,
                                                             uint32_t src_bitmap,
                                                             uint32_t mask_colour, double degrees,
                                                             int16_t flags) noexcept {
    RecordedCall c{RecordedCall::Rotate};
    c.dstDc = dst_dc, c.x = cx, c.y = cy, c.srcDc = src_dc, c.srcBitmap = src_bitmap;
    c.maskColour = mask_colour, c.degrees = degrees, c.flags = flags;
    record(c, g_rotate,
           "ZemRotate(%" PRIu32 ",%" PRId32 ",%" PRId32 ",%" PRIu32 ",%" PRIu32 ",0x%06" PRIX32
           ",%g,%d)",
           dst_dc, cx, cy, src_dc, src_bitmap, mask_colour, degrees, int(flags));
    return answer<decltype(&ZemRotate)>("ZemRotate", 33, dst_dc, cx, cy, src_dc, src_bitmap,
                                        mask_colour, degrees, flags);
}
#endif

// Calls so far of "ZemBrightness", "ZemBlendIn" or "ZemRotate"; −1 for another name.
extern "C" STAND_IN_EXPORT int stand_in_count(const char *name) {
    if (std::strcmp(name, "ZemBrightness") == 0) return g_brightness;
    if (std::strcmp(name, "ZemBlendIn") == 0) return g_blend;
    if (std::strcmp(name, "ZemRotate") == 0) return g_rotate;
    return -1;
}

// Hands over the calls recorded since the last time and forgets them: at most `capacity`
// into `out`; returns how many there were.
extern "C" STAND_IN_EXPORT int32_t stand_in_take(RecordedCall *out, int32_t capacity) noexcept {
    std::lock_guard lock(g_mutex);
    const auto n = int32_t(g_calls.size());
    for (int32_t i = 0; i < n && i < capacity; ++i) out[i] = g_calls[size_t(i)];
    g_calls.clear();
    return n;
}
