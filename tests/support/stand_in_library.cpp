// SPDX-License-Identifier: MIT
// A stand-in for libZemCBmp.so.1, built under that name for the binding's and the pages' tests.
// Each handle entry point counts its call and records it as text, then forwards it to the real
// library when the build names one (STAND_IN_REAL_LIBRARY, its path), or else returns a value
// of its own: 11, 22, 33. Built without STAND_IN_ROTATE it has no ZemRotate, like a library
// that lacks a function.
#include <dlfcn.h>

#include <atomic>
#include <cinttypes>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "zemcbmp.h"

#define STAND_IN_EXPORT extern "C" __attribute__((visibility("default")))

// Calls of the entry points so far, all together, and the last one as text.
extern "C" {
__attribute__((visibility("default"))) std::atomic<int32_t> stand_in_calls{0};
__attribute__((visibility("default"))) char stand_in_last_call[256] = "";
}

namespace {

#ifdef STAND_IN_REAL_LIBRARY
constexpr const char *kRealLibrary = STAND_IN_REAL_LIBRARY;
#else
constexpr const char *kRealLibrary = nullptr;
#endif

std::mutex g_mutex;
std::atomic<int> g_brightness{0}, g_blend{0}, g_rotate{0};

void record(std::atomic<int> &count, const char *format, ...) __attribute__((format(printf, 2, 3)));
void record(std::atomic<int> &count, const char *format, ...) {
    std::lock_guard lock(g_mutex);
    ++count;
    ++stand_in_calls;
    va_list args;
    va_start(args, format);
    std::vsnprintf(stand_in_last_call, sizeof stand_in_last_call, format, args);
    va_end(args);
}

// The real library's answer to the call, or `own` when there is none.
template <class Fn, class... Args>
int32_t answer(const char *name, int32_t own, Args... args) {
    if (kRealLibrary == nullptr) return own;
    static void *library = dlopen(kRealLibrary, RTLD_NOW | RTLD_LOCAL);
    void *symbol = library != nullptr ? dlsym(library, name) : nullptr;
    if (symbol == nullptr) {
        std::fprintf(stderr, "stand-in library: cannot reach %s in %s\n", name, kRealLibrary);
        std::abort();
    }
    return reinterpret_cast<Fn>(symbol)(args...);
}

}  // namespace

STAND_IN_EXPORT int32_t ZemBrightness(uint32_t dst_dc, uint32_t dst_bitmap, uint32_t src_dc,
                                      uint32_t src_bitmap, int32_t reserved1, int32_t level,
                                      int32_t reserved2) noexcept {
    record(g_brightness,
           "ZemBrightness(%" PRIu32 ",%" PRIu32 ",%" PRIu32 ",%" PRIu32 ",%" PRId32 ",%" PRId32
           ",%" PRId32 ")",
           dst_dc, dst_bitmap, src_dc, src_bitmap, reserved1, level, reserved2);
    return answer<decltype(&ZemBrightness)>("ZemBrightness", 11, dst_dc, dst_bitmap, src_dc,
                                            src_bitmap, reserved1, level, reserved2);
}

STAND_IN_EXPORT int32_t ZemBlendIn(uint32_t dst_dc, int32_t x, int32_t y, uint32_t src_dc,
                                   uint32_t src_bitmap, uint32_t mask_colour, uint8_t alpha,
                                   int32_t use_mask) noexcept {
    record(g_blend,
           "ZemBlendIn(%" PRIu32 ",%" PRId32 ",%" PRId32 ",%" PRIu32 ",%" PRIu32 ",0x%06" PRIX32
           ",%u,%" PRId32 ")",
           dst_dc, x, y, src_dc, src_bitmap, mask_colour, unsigned(alpha), use_mask);
    return answer<decltype(&ZemBlendIn)>("ZemBlendIn", 22, dst_dc, x, y, src_dc, src_bitmap,
                                         mask_colour, alpha, use_mask);
}

#ifdef STAND_IN_ROTATE
STAND_IN_EXPORT int32_t ZemRotate(uint32_t dst_dc, int32_t cx, int32_t cy, uint32_t src_dc,
                                  uint32_t src_bitmap, uint32_t mask_colour, double degrees,
                                  int16_t flags) noexcept {
    record(g_rotate,
           "ZemRotate(%" PRIu32 ",%" PRId32 ",%" PRId32 ",%" PRIu32 ",%" PRIu32 ",0x%06" PRIX32
           ",%g,%d)",
           dst_dc, cx, cy, src_dc, src_bitmap, mask_colour, degrees, int(flags));
    return answer<decltype(&ZemRotate)>("ZemRotate", 33, dst_dc, cx, cy, src_dc, src_bitmap,
                                        mask_colour, degrees, flags);
}
#endif

// Calls so far of "ZemBrightness", "ZemBlendIn" or "ZemRotate"; −1 for another name.
STAND_IN_EXPORT int stand_in_count(const char *name) {
    if (std::strcmp(name, "ZemBrightness") == 0) return g_brightness;
    if (std::strcmp(name, "ZemBlendIn") == 0) return g_blend;
    if (std::strcmp(name, "ZemRotate") == 0) return g_rotate;
    return -1;
}
