// SPDX-License-Identifier: MIT
// Loading and unloading the effects library, and with it the handle table, again and again in
// a program that links neither: each unload frees what the load made (the table, objects left
// in it, the workers), so the resident memory stays flat over 150 cycles.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "sanitizers.h"
#include "zemcbmp.h"
#include "zemgfx.h"

namespace {

using zemtest::kAddressSanitizer;

long residentKiB() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

template <class Fn>
Fn symbol(void *library, const char *name) {
    return reinterpret_cast<Fn>(dlsym(library, name));
}

// One load: threads on, a canvas and a photo with their DCs, a call that splits, a bitmap left
// alive in the table, and the unload. Returns "" or what went wrong.
std::string cycle() {
    void *library = dlopen(ZEM_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return dlerror();
    const auto bitmapCreate =
        symbol<int32_t (*)(int32_t, int32_t, gfx_handle *)>(library, "gfx_bitmap_create");
    const auto bitmapDestroy = symbol<int32_t (*)(gfx_handle)>(library, "gfx_bitmap_destroy");
    const auto dcCreate = symbol<int32_t (*)(gfx_handle *)>(library, "gfx_dc_create");
    const auto dcDestroy = symbol<int32_t (*)(gfx_handle)>(library, "gfx_dc_destroy");
    const auto dcSelect =
        symbol<int32_t (*)(gfx_handle, gfx_handle, gfx_handle *)>(library, "gfx_dc_select");
    const auto setThreads = symbol<int32_t (*)(int32_t)>(library, "zem_set_threads");
    const auto brightness = symbol<decltype(&ZemBrightness)>(library, "ZemBrightness");
    if (!bitmapCreate || !bitmapDestroy || !dcCreate || !dcDestroy || !dcSelect || !setThreads ||
        !brightness)
        return "a function is missing";
    gfx_handle canvas = 0, photo = 0, left = 0, canvasDc = 0, photoDc = 0;
    std::string failed;
    if (setThreads(4) != ZEM_OK || bitmapCreate(640, 480, &canvas) != GFX_OK ||
        bitmapCreate(640, 480, &photo) != GFX_OK || bitmapCreate(256, 256, &left) != GFX_OK ||
        dcCreate(&canvasDc) != GFX_OK || dcCreate(&photoDc) != GFX_OK ||
        dcSelect(canvasDc, canvas, nullptr) != GFX_OK ||
        dcSelect(photoDc, photo, nullptr) != GFX_OK)
        failed = "setting up failed";
    else if (brightness(canvasDc, canvas, photoDc, photo, 0, 40, 0) != ZEM_OK)
        failed = "ZemBrightness failed";
    dcDestroy(photoDc);
    dcDestroy(canvasDc);
    bitmapDestroy(photo);
    bitmapDestroy(canvas);
    // `left` stays in the table: unloading frees it.
    if (dlclose(library) != 0) return dlerror();
    if (void *still = dlopen("libzemgfx.so.1", RTLD_NOW | RTLD_NOLOAD)) {
        dlclose(still);
        return "libzemgfx.so.1 stayed loaded";
    }
    return failed;
}

TEST(Unload, OneHundredFiftyLoadsKeepTheResidentMemoryFlat) {
    for (int i = 0; i < 10; ++i) ASSERT_EQ("", cycle()) << "load " << i;
    const long before = residentKiB();
    for (int i = 10; i < 150; ++i) ASSERT_EQ("", cycle()) << "load " << i;
    const long after = residentKiB();
    // Freed memory sits in AddressSanitizer's quarantine; its leak check at exit sees what an
    // unload leaves behind instead.
    if (kAddressSanitizer) GTEST_SKIP() << "resident memory " << before << " KiB, then " << after;
    // A table left behind holds on to the heap around it, the bitmaps freed after it too: over
    // 1 MiB a load. What is left is malloc settling, a few MiB once.
    EXPECT_LT(after - before, 16384) << "KiB, from " << before << " KiB after 10 loads";
}

}  // namespace
