// SPDX-License-Identifier: MIT
// The handle entry points: resolve graphics handles into images for the duration of one call,
// then run the buffer interface on them.
#include "zemcbmp.h"
#include "zemgfx.h"

namespace {

// A bitmap resolved through the handle table; its lease is released when this goes away, so
// every return path lets go of it.
class Resolved {
public:
    Resolved() = default;
    Resolved(const Resolved &) = delete;
    Resolved &operator=(const Resolved &) = delete;
    ~Resolved() { gfx_release(m_lease); }

    bool bitmap(gfx_handle bitmap) {
        return gfx_bitmap_acquire(bitmap, &m_view, &m_lease) == GFX_OK;
    }
    // The bitmap selected into a DC; false also when none is selected.
    bool selectedInto(gfx_handle dc) { return gfx_dc_acquire(dc, &m_view, &m_lease) == GFX_OK; }

    ZemImage image() const {
        return ZemImage{m_view.pixels, m_view.width, m_view.height, m_view.stride};
    }

private:
    gfx_bitmap_view m_view{};
    gfx_lease *m_lease = nullptr;
};

// True when `dc` names a live DC, with or without a bitmap selected.
bool isDc(gfx_handle dc) {
    gfx_handle selected = 0;
    return gfx_dc_selected(dc, &selected) == GFX_OK;
}

}  // namespace

int32_t ZemBrightness(uint32_t dst_dc, uint32_t dst_bitmap, uint32_t src_dc, uint32_t src_bitmap,
                      int32_t reserved1, int32_t level, int32_t reserved2) noexcept {
    if (reserved1 != 0 || reserved2 != 0) return ZEM_E_ARGUMENT;
    if (!isDc(dst_dc) || !isDc(src_dc)) return ZEM_E_HANDLE;
    Resolved dst, src;
    if (!dst.bitmap(dst_bitmap) || !src.bitmap(src_bitmap)) return ZEM_E_HANDLE;
    const ZemImage dstImage = dst.image(), srcImage = src.image();
    return zem_brightness(&dstImage, &srcImage, level);
}

int32_t ZemBlendIn(uint32_t dst_dc, int32_t x, int32_t y, uint32_t src_dc, uint32_t src_bitmap,
                   uint32_t mask_colour, uint8_t alpha, int32_t use_mask) noexcept {
    if (!isDc(src_dc)) return ZEM_E_HANDLE;
    Resolved dst, src;
    if (!dst.selectedInto(dst_dc) || !src.bitmap(src_bitmap)) return ZEM_E_HANDLE;
    const ZemImage dstImage = dst.image(), srcImage = src.image();
    return zem_blend_in(&dstImage, x, y, &srcImage, mask_colour, alpha, use_mask);
}

int32_t ZemRotate(uint32_t dst_dc, int32_t cx, int32_t cy, uint32_t src_dc, uint32_t src_bitmap,
                  uint32_t mask_colour, double degrees, int16_t flags) noexcept {
    if (!isDc(src_dc)) return ZEM_E_HANDLE;
    Resolved dst, src;
    if (!dst.selectedInto(dst_dc) || !src.bitmap(src_bitmap)) return ZEM_E_HANDLE;
    const ZemImage dstImage = dst.image(), srcImage = src.image();
    // Sign-extended: only bits 0 and 1 mean anything, and they are the same either way.
    return zem_rotate(&dstImage, cx, cy, &srcImage, mask_colour, degrees, int32_t(flags));
}
