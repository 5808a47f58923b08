// SPDX-License-Identifier: MIT
// Stands in for libZemCBmp.so.1: counts each call and forwards it to the real library, so a
// test can check that one event makes exactly one library call.
#include <dlfcn.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "zemcbmp.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::atomic<int> g_brightness{0}, g_blend{0}, g_rotate{0};

void *real(const char *name) {
    static void *library = dlopen(REAL_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    void *symbol = library != nullptr ? dlsym(library, name) : nullptr;
    if (symbol == nullptr) {
        std::fprintf(stderr, "counting library: cannot reach %s in %s\n", name, REAL_LIBRARY_PATH);
        std::abort();
    }
    return symbol;
}

}  // namespace

EXPORT int32_t ZemBrightness(uint32_t a, uint32_t b, uint32_t c, uint32_t d, int32_t e, int32_t f,
                             int32_t g) noexcept {
    ++g_brightness;
    return reinterpret_cast<decltype(&ZemBrightness)>(real("ZemBrightness"))(a, b, c, d, e, f, g);
}

EXPORT int32_t ZemBlendIn(uint32_t a, int32_t b, int32_t c, uint32_t d, uint32_t e, uint32_t f,
                          uint8_t g, int32_t h) noexcept {
    ++g_blend;
    return reinterpret_cast<decltype(&ZemBlendIn)>(real("ZemBlendIn"))(a, b, c, d, e, f, g, h);
}

EXPORT int32_t ZemRotate(uint32_t a, int32_t b, int32_t c, uint32_t d, uint32_t e, uint32_t f,
                         double g, int16_t h) noexcept {
    ++g_rotate;
    return reinterpret_cast<decltype(&ZemRotate)>(real("ZemRotate"))(a, b, c, d, e, f, g, h);
}

// Calls so far of "ZemBrightness", "ZemBlendIn" or "ZemRotate".
EXPORT int counting_calls(const char *name) {
    if (std::strcmp(name, "ZemBrightness") == 0) return g_brightness;
    if (std::strcmp(name, "ZemBlendIn") == 0) return g_blend;
    if (std::strcmp(name, "ZemRotate") == 0) return g_rotate;
    return -1;
}
