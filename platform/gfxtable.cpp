// SPDX-License-Identifier: MIT
// Bitmaps and drawing contexts of the graphics-handle table (gfx/), the toolkit parts that Qt
// and the browser share: both keep their canvases in the table, which the effects library
// resolves handles through.
#include <string>

#include "errorreport.h"
#include "toolkit.h"
#include "zemgfx.h"

namespace platform::toolkit {

uintptr_t createBitmap(int32_t width, int32_t height, std::string *failure) {
    gfx_handle handle = 0;
    const int32_t status = gfx_bitmap_create(width, height, &handle);
    if (status == GFX_OK) return handle;
    *failure = gfx_status_text(status);
    return 0;
}

void destroyBitmap(uintptr_t bitmap) {
    if (bitmap != 0) gfx_bitmap_destroy(gfx_handle(bitmap));
}

Pixels lockPixels(uintptr_t bitmap) {
    gfx_bitmap_view view{};
    gfx_lease *lease = nullptr;
    if (bitmap == 0 || gfx_bitmap_acquire(gfx_handle(bitmap), &view, &lease) != GFX_OK) return {};
    return Pixels{reinterpret_cast<uint32_t *>(view.pixels), view.width, view.height, view.stride,
                  lease};
}

void unlockPixels(Pixels &pixels) {
    if (pixels.lock != nullptr) gfx_release(static_cast<gfx_lease *>(pixels.lock));
    pixels = {};
}

namespace {

void check(int32_t status, const char *what) {
    if (status != GFX_OK)
        reportError(std::string("Cannot ") + what +
                    " a drawing context: " + gfx_status_text(status) + ".");
}

}  // namespace

uintptr_t createDrawingContext() {
    gfx_handle dc = 0;
    const int32_t status = gfx_dc_create(&dc);
    check(status, "create");
    return status == GFX_OK ? dc : 0;
}

void selectBitmap(uintptr_t context, uintptr_t bitmap) {
    if (context != 0)
        check(gfx_dc_select(gfx_handle(context), gfx_handle(bitmap), nullptr),
              "select a bitmap into");
}

void destroyDrawingContext(uintptr_t context) {
    if (context != 0) gfx_dc_destroy(gfx_handle(context));
}

}  // namespace platform::toolkit
