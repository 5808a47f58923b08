// SPDX-License-Identifier: MIT
#include "gfx_loaded.h"

#if defined(ZEM_GFX_FROM_LOADED)
#include <dlfcn.h>

#include <atomic>
#endif

namespace zem::gfx {

#if defined(ZEM_GFX_FROM_LOADED)
namespace {

// What the first callers found. Every thread that finds the library stores the same four
// addresses, so whichever stores land, they are right; g_found says they are there.
std::atomic<decltype(&gfx_bitmap_acquire)> g_bitmapAcquire{nullptr};
std::atomic<decltype(&gfx_dc_acquire)> g_dcAcquire{nullptr};
std::atomic<decltype(&gfx_dc_selected)> g_dcSelected{nullptr};
std::atomic<decltype(&gfx_release)> g_release{nullptr};
std::atomic<bool> g_found{false};
// The one reference that keeps libzemgfx loaded while this library is.
std::atomic<void *> g_pinned{nullptr};

template <class Fn>
bool find(void *library, const char *name, Fn *fn) {
    *fn = reinterpret_cast<Fn>(dlsym(library, name));
    return *fn != nullptr;
}

// At unload (and at exit, where the loader unloads nothing during destructors).
__attribute__((destructor)) void unpin() {
    g_found.store(false);
    if (void *library = g_pinned.exchange(nullptr)) dlclose(library);
}

}  // namespace

bool loaded(Functions *f) {
    if (g_found.load(std::memory_order_acquire)) {
        *f = {g_bitmapAcquire.load(std::memory_order_relaxed),
              g_dcAcquire.load(std::memory_order_relaxed),
              g_dcSelected.load(std::memory_order_relaxed),
              g_release.load(std::memory_order_relaxed)};
        return true;
    }
    void *library = dlopen("libzemgfx.so.1", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (library == nullptr) return false;
    if (!find(library, "gfx_bitmap_acquire", &f->bitmapAcquire) ||
        !find(library, "gfx_dc_acquire", &f->dcAcquire) ||
        !find(library, "gfx_dc_selected", &f->dcSelected) ||
        !find(library, "gfx_release", &f->release)) {
        dlclose(library);
        return false;
    }
    g_bitmapAcquire.store(f->bitmapAcquire, std::memory_order_relaxed);
    g_dcAcquire.store(f->dcAcquire, std::memory_order_relaxed);
    g_dcSelected.store(f->dcSelected, std::memory_order_relaxed);
    g_release.store(f->release, std::memory_order_relaxed);
    // One reference is enough: a thread that comes second drops its own. Either way the
    // library is pinned before this call uses it.
    void *none = nullptr;
    if (!g_pinned.compare_exchange_strong(none, library)) dlclose(library);
    g_found.store(true, std::memory_order_release);
    return true;
}
#else
bool loaded(Functions *f) {
    *f = {&gfx_bitmap_acquire, &gfx_dc_acquire, &gfx_dc_selected, &gfx_release};
    return true;
}
#endif

}  // namespace zem::gfx
