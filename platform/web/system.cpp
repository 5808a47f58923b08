// SPDX-License-Identifier: MIT
// The browser's tick counter and error report, and bitmaps of the graphics-handle table, whose
// pixels dom.js reads from the module's memory when it paints a picture box.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <string>

#include "toolkit.h"
#include "zemgfx.h"

namespace platform::toolkit {

// performance.now(): milliseconds since the page was opened, which never goes back; the count
// wraps at 2^32 (after 49.7 days) as GetTickCount does, through the 64-bit integer.
uint32_t systemTicks() { return uint32_t(uint64_t(emscripten_get_now())); }

// clang-format off
EM_JS(void, zem_dom_show_error, (const char *message), {
    ZemDom.showError(UTF8ToString(message));
});
// clang-format on

void showErrorAndExit(const std::string &message) {
    zem_dom_show_error(message.c_str());
    emscripten_force_exit(1);
    __builtin_unreachable();
}

uintptr_t createBitmap(int32_t width, int32_t height, std::string *failure) {
    gfx_handle handle = 0;
    const int32_t status = gfx_bitmap_create(width, height, &handle);
    if (status == GFX_OK) return handle;
    if (failure) *failure = gfx_status_text(status);
    return 0;
}

void destroyBitmap(uintptr_t bitmap) {
    if (bitmap != 0) gfx_bitmap_destroy(gfx_handle(bitmap));
}

Pixels lockPixels(uintptr_t bitmap) {
    gfx_bitmap_view view{};
    gfx_lease *lease = nullptr;
    if (gfx_bitmap_acquire(gfx_handle(bitmap), &view, &lease) != GFX_OK) return {};
    return {reinterpret_cast<uint32_t *>(view.pixels), view.width, view.height, view.stride, lease};
}

void unlockPixels(Pixels &pixels) {
    gfx_release(static_cast<gfx_lease *>(pixels.lock));
    pixels = {};
}

uintptr_t createDrawingContext() {
    gfx_handle dc = 0;
    return gfx_dc_create(&dc) == GFX_OK ? dc : 0;
}

void selectBitmap(uintptr_t context, uintptr_t bitmap) {
    gfx_dc_select(gfx_handle(context), gfx_handle(bitmap), nullptr);
}

void destroyDrawingContext(uintptr_t context) {
    if (context != 0) gfx_dc_destroy(gfx_handle(context));
}

}  // namespace platform::toolkit

// For dom.js: a bitmap's pixels while it paints ({data, width, height, stride} in the module's
// memory, or null), and their release.
extern "C" EMSCRIPTEN_KEEPALIVE platform::toolkit::Pixels *zem_web_lock_pixels(uint32_t bitmap) {
    auto *pixels = new platform::toolkit::Pixels(platform::toolkit::lockPixels(bitmap));
    if (pixels->data != nullptr) return pixels;
    delete pixels;
    return nullptr;
}

extern "C" EMSCRIPTEN_KEEPALIVE void zem_web_unlock_pixels(platform::toolkit::Pixels *pixels) {
    platform::toolkit::unlockPixels(*pixels);
    delete pixels;
}
