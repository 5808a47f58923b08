// SPDX-License-Identifier: MIT
// The handle entry points: check the arguments, resolve every graphics handle (surface.h: the
// handle table on Linux, GDI on Windows), stop when the call would draw nothing, and only then
// reach the pixels and run the effect on them.
#include "effects.h"
#include "rotate.h"
#include "surface.h"
#include "zemcbmp.h"

using zem::Rows;
using zem::handles::isDc;
using zem::handles::Surface;
using zem::handles::Use;

namespace {

// The bitmaps of ZemBlendIn and ZemRotate: the one selected into dst_dc and src_bitmap, with
// src_dc a live DC. ZEM_OK, ZEM_E_HANDLE or ZEM_E_NO_MEMORY; no pixel is touched.
int32_t resolveSelected(Surface &dst, Surface &src, uint32_t dst_dc, uint32_t src_dc,
                        uint32_t src_bitmap, Use srcUse) {
    if (!isDc(src_dc)) return ZEM_E_HANDLE;
    if (const int32_t s = dst.selectedInto(dst_dc, Use::Destination); s != ZEM_OK) return s;
    return src.bitmap(src_bitmap, srcUse);
}

// The pixels of both, destination first.
int32_t open(Surface &dst, Surface &src) {
    if (const int32_t s = dst.open(); s != ZEM_OK) return s;
    return src.open();
}

}  // namespace

int32_t ZEM_HANDLE_CALL ZemBrightness(uint32_t dst_dc, uint32_t dst_bitmap, uint32_t src_dc,
                                      uint32_t src_bitmap, int32_t reserved1, int32_t level,
                                      int32_t reserved2) noexcept {
    if (reserved1 != 0 || reserved2 != 0) return ZEM_E_ARGUMENT;
    if (!isDc(dst_dc) || !isDc(src_dc)) return ZEM_E_HANDLE;
    Surface dst, src;
    if (const int32_t s = dst.bitmap(dst_bitmap, Use::Destination); s != ZEM_OK) return s;
    if (const int32_t s = src.bitmap(src_bitmap, Use::Source); s != ZEM_OK) return s;
    if (dst.width() != src.width() || dst.height() != src.height()) return ZEM_E_MISMATCH;
    if (dst.width() == 0 || dst.height() == 0) return ZEM_OK;
    if (const int32_t s = open(dst, src); s != ZEM_OK) return s;
    const int32_t status = zem::brightness(&dst.image(), &src.image(), level, Rows::Either);
    return status == ZEM_OK ? dst.finish() : status;
}

int32_t ZEM_HANDLE_CALL ZemBlendIn(uint32_t dst_dc, int32_t x, int32_t y, uint32_t src_dc,
                                   uint32_t src_bitmap, uint32_t mask_colour, uint8_t alpha,
                                   int32_t use_mask) noexcept {
    Surface dst, src;
    if (const int32_t s = resolveSelected(dst, src, dst_dc, src_dc, src_bitmap, Use::Source);
        s != ZEM_OK)
        return s;
    if (!zem::blendDraws(dst.width(), dst.height(), x, y, src.width(), src.height(), alpha))
        return ZEM_OK;
    if (const int32_t s = open(dst, src); s != ZEM_OK) return s;
    const int32_t status =
        zem::blendIn(&dst.image(), x, y, &src.image(), mask_colour, alpha, use_mask, Rows::Either);
    return status == ZEM_OK ? dst.finish() : status;
}

int32_t ZEM_HANDLE_CALL ZemRotate(uint32_t dst_dc, int32_t cx, int32_t cy, uint32_t src_dc,
                                  uint32_t src_bitmap, uint32_t mask_colour, double degrees,
                                  int16_t flags) noexcept {
    Surface dst, src;
    if (const int32_t s =
            resolveSelected(dst, src, dst_dc, src_dc, src_bitmap, Use::RotationSource);
        s != ZEM_OK)
        return s;
    bool draws = false;
    if (const int32_t s = zem::rotate::planned(dst.width(), dst.height(), cx, cy, src.width(),
                                               src.height(), degrees, draws);
        s != ZEM_OK || !draws)
        return s;
    if (const int32_t s = open(dst, src); s != ZEM_OK) return s;
    // Sign-extended: only bits 0 and 1 mean anything, and they are the same either way.
    const int32_t status =
        zem::rotate::rotate(zem::rotate::dispatched_kernels(), &dst.image(), cx, cy, &src.image(),
                            mask_colour, degrees, int32_t(flags), Rows::Either);
    return status == ZEM_OK ? dst.finish() : status;
}
