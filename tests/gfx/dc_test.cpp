// SPDX-License-Identifier: MIT
// Drawing contexts: selection, and resolving the selected bitmap.
#include <gtest/gtest.h>

#include <cstdint>

#include "gfx_objects.h"
#include "zemgfx.h"

namespace {

using gfxtest::Bitmap;
using gfxtest::Dc;
using gfxtest::Lease;

// The nonzero start value shows that a returned 0 was written by the call. EXPECT is used because
// gtest's ASSERT macros need a function returning void.
gfx_handle selectedIn(gfx_handle dc) {
    gfx_handle bitmap = 0xDEADBEEF;
    EXPECT_EQ(gfx_dc_selected(dc, &bitmap), GFX_OK);
    return bitmap;
}

TEST(Dc, StartsWithoutBitmap) {
    Dc dc;
    EXPECT_EQ(selectedIn(dc.handle()), 0u);
    Lease lease;
    // The DC itself is live, so the status tells an empty DC apart from a bad handle, which gives
    // GFX_E_HANDLE.
    EXPECT_EQ(lease.acquireDc(dc.handle()), GFX_E_NO_BITMAP);
    EXPECT_FALSE(lease.held());
}

TEST(Dc, SelectReportsThePreviousBitmap) {
    Dc dc;
    Bitmap a(3, 2), b(5, 4);
    gfx_handle previous = 0xDEADBEEF;
    ASSERT_EQ(gfx_dc_select(dc.handle(), a.handle(), &previous), GFX_OK);
    EXPECT_EQ(previous, 0u);
    EXPECT_EQ(selectedIn(dc.handle()), a.handle());
    ASSERT_EQ(gfx_dc_select(dc.handle(), b.handle(), &previous), GFX_OK);
    EXPECT_EQ(previous, a.handle());
    // The output for the previous bitmap is optional, so null is accepted here; the variable keeps
    // a's handle until the next call.
    ASSERT_EQ(gfx_dc_select(dc.handle(), b.handle(), nullptr), GFX_OK);  // again: no change
    EXPECT_EQ(selectedIn(dc.handle()), b.handle());
    // Zero is the one value that names no bitmap and is still accepted: it empties the DC and
    // reports b as the previous selection.
    ASSERT_EQ(gfx_dc_select(dc.handle(), 0, &previous), GFX_OK);  // deselect
    EXPECT_EQ(previous, b.handle());
    EXPECT_EQ(selectedIn(dc.handle()), 0u);
}

TEST(Dc, AcquireResolvesTheSelectedBitmap) {
    Dc dc;
    Bitmap bitmap(7, 5);
    ASSERT_EQ(gfx_dc_select(dc.handle(), bitmap.handle(), nullptr), GFX_OK);
    Lease viaDc, direct;
    ASSERT_EQ(viaDc.acquireDc(dc.handle()), GFX_OK);
    ASSERT_EQ(direct.acquireBitmap(bitmap.handle()), GFX_OK);
    // Equal pointers show that both routes lead to one buffer, so drawing through the DC changes
    // the bitmap itself.
    EXPECT_EQ(viaDc.view().pixels, direct.view().pixels);
    EXPECT_EQ(viaDc.view().width, 7);
    EXPECT_EQ(viaDc.view().height, 5);
    // Four bytes per pixel and no padding: 4 × 7 = 28.
    EXPECT_EQ(viaDc.view().stride, 28);
}

TEST(Dc, RefusedSelectionKeepsTheCurrentOne) {
    Dc dc, otherDc;
    Bitmap bitmap(2, 2), stale(2, 2);
    // Saved before destroy() zeroes the owner's handle, since 0 would deselect instead of being
    // refused.
    const gfx_handle staleHandle = stale.handle();
    ASSERT_EQ(stale.destroy(), GFX_OK);
    ASSERT_EQ(gfx_dc_select(dc.handle(), bitmap.handle(), nullptr), GFX_OK);
    // Three ways to be wrong: a destroyed bitmap, a live object of the other kind, and a value not
    // handed out here.
    for (gfx_handle bad : {staleHandle, otherDc.handle(), gfx_handle(0xFFFFFFFF)}) {
        gfx_handle previous = 0xDEADBEEF;
        EXPECT_EQ(gfx_dc_select(dc.handle(), bad, &previous), GFX_E_HANDLE) << bad;
        // A refused call clears this output although a bitmap is still selected, so 0 means an
        // empty DC only when the status is GFX_OK.
        EXPECT_EQ(previous, 0u);
        EXPECT_EQ(selectedIn(dc.handle()), bitmap.handle());
    }
}

TEST(Dc, DestroyedBitmapLeavesTheDcEmpty) {
    Dc dc;
    Bitmap bitmap(4, 4);
    ASSERT_EQ(gfx_dc_select(dc.handle(), bitmap.handle(), nullptr), GFX_OK);
    Lease held;
    // Taken through the DC while the bitmap lives; from here on the lease depends neither on the
    // handle nor on the selection.
    ASSERT_EQ(held.acquireDc(dc.handle()), GFX_OK);
    ASSERT_EQ(bitmap.destroy(), GFX_OK);

    Lease late;
    // The DC stays usable after its bitmap goes: it reports that it is empty, not that a handle is
    // bad.
    EXPECT_EQ(late.acquireDc(dc.handle()), GFX_E_NO_BITMAP);
    EXPECT_FALSE(late.held());
    EXPECT_EQ(selectedIn(dc.handle()), 0u);
    // A newer bitmap, probably in the same slot, is not picked up by the DC.
    Bitmap newer(4, 4);
    EXPECT_EQ(late.acquireDc(dc.handle()), GFX_E_NO_BITMAP);
    gfx_handle previous = 0xDEADBEEF;
    ASSERT_EQ(gfx_dc_select(dc.handle(), newer.handle(), &previous), GFX_OK);
    // The destroyed bitmap is not reported as the previous one, so a caller that restores the old
    // selection never gets a dead handle from here.
    EXPECT_EQ(previous, 0u);
    // The lease taken before the destroy still reaches its pixels.
    held.setPixel(3, 3, 0x00ABCDEF);
    EXPECT_EQ(held.pixel(3, 3), 0x00ABCDEFu);
}

TEST(Dc, DestroyingTheDcKeepsItsBitmap) {
    Dc dc;
    Bitmap bitmap(2, 2);
    ASSERT_EQ(gfx_dc_select(dc.handle(), bitmap.handle(), nullptr), GFX_OK);
    // A DC refers to its bitmap without owning it, so the handle must still resolve once the DC is
    // gone.
    ASSERT_EQ(dc.destroy(), GFX_OK);
    Lease lease;
    EXPECT_EQ(lease.acquireBitmap(bitmap.handle()), GFX_OK);
}

TEST(Dc, OneBitmapInTwoDcs) {
    Dc first, second;
    Bitmap bitmap(2, 2);
    ASSERT_EQ(gfx_dc_select(first.handle(), bitmap.handle(), nullptr), GFX_OK);
    ASSERT_EQ(gfx_dc_select(second.handle(), bitmap.handle(), nullptr), GFX_OK);
    Lease a, b;
    ASSERT_EQ(a.acquireDc(first.handle()), GFX_OK);
    ASSERT_EQ(b.acquireDc(second.handle()), GFX_OK);
    EXPECT_EQ(a.view().pixels, b.view().pixels);
    ASSERT_EQ(bitmap.destroy(), GFX_OK);
    // One destroy empties both DCs, though neither was touched and leases taken through both are
    // still held.
    EXPECT_EQ(selectedIn(first.handle()), 0u);
    EXPECT_EQ(selectedIn(second.handle()), 0u);
}

TEST(Dc, MissingOutputsAreRefused) {
    Dc dc;
    gfx_bitmap_view view;
    gfx_lease *lease = nullptr;
    // Each call below passes a live DC and lacks just one output, so the status can only come from
    // that null pointer.
    EXPECT_EQ(gfx_dc_create(nullptr), GFX_E_ARGUMENT);
    EXPECT_EQ(gfx_dc_selected(dc.handle(), nullptr), GFX_E_ARGUMENT);
    EXPECT_EQ(gfx_dc_acquire(dc.handle(), nullptr, &lease), GFX_E_ARGUMENT);
    EXPECT_EQ(gfx_dc_acquire(dc.handle(), &view, nullptr), GFX_E_ARGUMENT);
}

}  // namespace
