// SPDX-License-Identifier: MIT
// Loading and unloading the effects library and the handle table, again and again, in a
// program that links neither: each unload frees what the load made (the table, objects left
// in it, the workers), so the resident memory stays flat over 150 cycles. The effects library
// loads no table of its own: it takes the one the program loaded, after its first call too,
// and keeps it loaded until it goes itself.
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

bool gfxLoaded() {
    void *still = dlopen("libzemgfx.so.1", RTLD_NOW | RTLD_NOLOAD);
    if (still != nullptr) dlclose(still);
    return still != nullptr;
}

// One load: the effects library, a call with made-up handles before there is a table, then
// the table, threads on, a canvas and a photo with their DCs, a call that splits, a bitmap
// left alive in the table, and the unload of both, the table first when `tableFirst`.
// Returns "" or what went wrong.
std::string cycle(bool tableFirst) {
    void *library = dlopen(ZEM_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return dlerror();
    const auto setThreads = symbol<int32_t (*)(int32_t)>(library, "zem_set_threads");
    const auto brightness = symbol<decltype(&ZemBrightness)>(library, "ZemBrightness");
    if (!setThreads || !brightness) return "a function of the effects library is missing";
    if (gfxLoaded()) return "the effects library loaded libzemgfx.so.1";
    if (brightness(1, 2, 3, 4, 0, 40, 0) != ZEM_E_HANDLE) return "a handle without a table";
    void *table = dlopen(ZEM_GFX_FILE, RTLD_NOW | RTLD_LOCAL);
    if (table == nullptr) return dlerror();
    const auto bitmapCreate =
        symbol<int32_t (*)(int32_t, int32_t, gfx_handle *)>(table, "gfx_bitmap_create");
    const auto bitmapDestroy = symbol<int32_t (*)(gfx_handle)>(table, "gfx_bitmap_destroy");
    const auto dcCreate = symbol<int32_t (*)(gfx_handle *)>(table, "gfx_dc_create");
    const auto dcDestroy = symbol<int32_t (*)(gfx_handle)>(table, "gfx_dc_destroy");
    const auto dcSelect =
        symbol<int32_t (*)(gfx_handle, gfx_handle, gfx_handle *)>(table, "gfx_dc_select");
    if (!bitmapCreate || !bitmapDestroy || !dcCreate || !dcDestroy || !dcSelect)
        return "a function of the table is missing";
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
    if (tableFirst) {
        if (dlclose(table) != 0) return dlerror();
        if (!gfxLoaded()) return "libzemgfx.so.1 went while the effects library used it";
    }
    if (dlclose(library) != 0) return dlerror();
    if (!tableFirst && dlclose(table) != 0) return dlerror();
    if (gfxLoaded()) return "libzemgfx.so.1 stayed loaded";
    return failed;
}

TEST(Unload, OneHundredFiftyLoadsKeepTheResidentMemoryFlat) {
    for (int i = 0; i < 10; ++i) ASSERT_EQ("", cycle(i % 2 == 1)) << "load " << i;
    const long before = residentKiB();
    for (int i = 10; i < 150; ++i) ASSERT_EQ("", cycle(i % 2 == 1)) << "load " << i;
    const long after = residentKiB();
    // Freed memory sits in AddressSanitizer's quarantine; its leak check at exit sees what an
    // unload leaves behind instead.
    if (kAddressSanitizer) GTEST_SKIP() << "resident memory " << before << " KiB, then " << after;
    // A table left behind holds on to the heap around it, the bitmaps freed after it too: over
    // 1 MiB a load. What is left is malloc settling, a few MiB once.
    EXPECT_LT(after - before, 16384) << "KiB, from " << before << " KiB after 10 loads";
}

}  // namespace
