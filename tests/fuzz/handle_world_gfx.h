// SPDX-License-Identifier: MIT
// The handle fuzz targets' objects on Linux: bitmaps and DCs of the zemgfx handle table, whose
// pixels are the bitmaps' own memory, padding included.
#pragma once

#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "zemcbmp.h"
#include "zemgfx.h"

namespace zemfuzz {

class GfxPlatform {
public:
    using Bitmap = gfx_bitmap_view;
    static constexpr const char *kName = "handle table";
    static constexpr bool kKeepsDestroyedSelected = true;  // a DC keeps a destroyed bitmap's id

    bool createBitmap(Input &in, uint32_t &handle, Bitmap &view) {
        const int32_t w = 1 + int32_t(in.below(24)), h = 1 + int32_t(in.below(20));
        gfx_handle bitmap = 0;
        if (gfx_bitmap_create(w, h, &bitmap) != GFX_OK) return false;
        gfx_lease *lease = nullptr;
        if (gfx_bitmap_acquire(bitmap, &view, &lease) != GFX_OK)
            fail("a new bitmap cannot be acquired", kName);
        // The lease is let go at once: nothing destroys the bitmap while the world knows it.
        gfx_release(lease);
        in.fill(view.pixels, size_t(view.height) * size_t(view.stride));
        handle = bitmap;
        return true;
    }
    bool createDc(uint32_t &dc) {
        gfx_handle h = 0;
        if (gfx_dc_create(&h) != GFX_OK) return false;
        dc = h;
        return true;
    }
    // Selecting none leaves the DC as it is.
    bool select(uint32_t dc, uint32_t bitmap) {
        return bitmap != 0 && gfx_dc_select(dc, bitmap, nullptr) == GFX_OK;
    }
    bool destroyBitmap(uint32_t h) { return gfx_bitmap_destroy(h) == GFX_OK; }
    bool destroyDc(uint32_t h) { return gfx_dc_destroy(h) == GFX_OK; }

    std::vector<uint8_t> bytes(uint32_t, const Bitmap &v) const {
        return {v.pixels, v.pixels + size_t(v.height) * size_t(v.stride)};
    }
    ZemImage image(const Bitmap &v, uint8_t *bytes) const {
        return ZemImage{bytes, v.width, v.height, v.stride};
    }
    void keep(const Bitmap &, std::vector<uint8_t> &) {}  // the bytes are the bitmap's own
};

}  // namespace zemfuzz
