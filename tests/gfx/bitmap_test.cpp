// SPDX-License-Identifier: MIT
// Bitmap creation: size limits, the layout and colour of new bitmaps, and leases.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <ostream>
#include <string>

#include "gfx_objects.h"
#include "zemgfx.h"

namespace {

using gfxtest::Bitmap;
using gfxtest::Lease;

// One row of the size table: name becomes the test's suffix, and status is what gfx_bitmap_create
// must return for that width and height.
struct SizeCase {
    const char *name;
    int32_t width;
    int32_t height;
    int32_t status;
};

// gtest finds this by argument-dependent lookup, so a failing case prints its name instead of the
// struct's raw bytes.
void PrintTo(const SizeCase &c, std::ostream *os) { *os << c.name; }

class BitmapSize : public testing::TestWithParam<SizeCase> {};

TEST_P(BitmapSize, IsAcceptedOrRefusedWithoutAHandle) {
    const SizeCase &c = GetParam();
    // Starts nonzero, so the check for 0 after a refusal proves that the call wrote the output
    // rather than left it alone.
    gfx_handle handle = 0xDEADBEEF;
    ASSERT_EQ(gfx_bitmap_create(c.width, c.height, &handle), c.status);
    if (c.status != GFX_OK) {
        EXPECT_EQ(handle, 0u);
        return;
    }
    ASSERT_NE(handle, 0u);
    Lease lease;
    ASSERT_EQ(lease.acquireBitmap(handle), GFX_OK);
    const gfx_bitmap_view &v = lease.view();
    EXPECT_EQ(v.width, c.width);
    EXPECT_EQ(v.height, c.height);
    EXPECT_EQ(v.stride, 4 * c.width);  // rows are packed
    // Only the first pixel is checked for 64-byte alignment. Packed rows need not keep it: a width
    // of 173 gives a stride of 692, which is no multiple of 64.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(v.pixels) % 64, 0u);
    // Opaque black everywhere: B, G, R = 0 and X = 0xFF, in that byte order.
    int64_t wrong = 0;
    // Mismatches are counted, so a wrongly filled bitmap gives one failure rather than one per
    // byte.
    for (int64_t i = 0; i < int64_t(v.stride) * v.height; ++i)
        wrong += v.pixels[i] != (i % 4 == 3 ? 0xFF : 0x00);
    EXPECT_EQ(wrong, 0);
    // The lease is still held here, and destroying must succeed all the same; the lease's
    // destructor releases it afterwards.
    EXPECT_EQ(gfx_bitmap_destroy(handle), GFX_OK);
}

// 32767 × 8192 × 4 bytes lies just under GFX_MAX_BYTES (1 GiB), 32767 × 8193 × 4 just over.
const SizeCase kSizes[] = {
    {"OnePixel", 1, 1, GFX_OK},
    {"DemoCanvas", 320, 240, GFX_OK},
    {"OddWidth", 173, 3, GFX_OK},
    {"MaxWidthOneRow", GFX_MAX_DIMENSION, 1, GFX_OK},
    {"MaxHeightOneColumn", 1, GFX_MAX_DIMENSION, GFX_OK},
    {"ZeroWidth", 0, 10, GFX_E_ARGUMENT},
    {"ZeroHeight", 10, 0, GFX_E_ARGUMENT},
    {"NegativeWidth", -1, 10, GFX_E_ARGUMENT},
    {"NegativeHeight", 10, -1, GFX_E_ARGUMENT},
    {"MinimumInts", INT32_MIN, INT32_MIN, GFX_E_ARGUMENT},
    {"NegativeAndHuge", -5, INT32_MAX, GFX_E_ARGUMENT},
    {"WidthOverMax", GFX_MAX_DIMENSION + 1, 1, GFX_E_TOO_LARGE},
    {"HeightOverMax", 1, GFX_MAX_DIMENSION + 1, GFX_E_TOO_LARGE},
    {"MaximumInts", INT32_MAX, INT32_MAX, GFX_E_TOO_LARGE},
    {"MaxByMax", GFX_MAX_DIMENSION, GFX_MAX_DIMENSION, GFX_E_TOO_LARGE},
    {"BytesJustOverLimit", GFX_MAX_DIMENSION, 8193, GFX_E_TOO_LARGE},
    {"SquareJustOverLimit", 16384, 16385, GFX_E_TOO_LARGE},
};

// gtest builds test names from these strings, so each must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Sizes, BitmapSize, testing::ValuesIn(kSizes),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Bitmap, CreateWithoutOutputIsRefused) {
    EXPECT_EQ(gfx_bitmap_create(4, 4, nullptr), GFX_E_ARGUMENT);
}

TEST(Bitmap, EachBitmapHasItsOwnPixels) {
    Bitmap a(8, 8), b(8, 8);
    Lease la, lb;
    ASSERT_EQ(la.acquireBitmap(a.handle()), GFX_OK);
    ASSERT_EQ(lb.acquireBitmap(b.handle()), GFX_OK);
    EXPECT_NE(la.view().pixels, lb.view().pixels);
    // The last pixel of the bitmap: with a stride of 32 it starts at byte 7 × 32 + 7 × 4 = 252.
    la.setPixel(7, 7, 0x00123456);
    EXPECT_EQ(lb.pixel(7, 7), 0xFF000000u);
    // A second lease while the first is held must reach the same buffer, not a copy. The pixel's
    // top byte comes back as the 0 that was written, not forced to 0xFF.
    Lease again;
    ASSERT_EQ(again.acquireBitmap(a.handle()), GFX_OK);
    EXPECT_EQ(again.view().pixels, la.view().pixels);
    EXPECT_EQ(again.pixel(7, 7), 0x00123456u);
}

TEST(Lease, KeepsPixelsAliveAfterDestroy) {
    Bitmap bitmap(64, 32);
    // Kept apart because destroy() zeroes the owner's handle; the late acquire would otherwise
    // test 0 instead of a stale value.
    const gfx_handle handle = bitmap.handle();
    Lease first, second;
    ASSERT_EQ(first.acquireBitmap(handle), GFX_OK);
    ASSERT_EQ(second.acquireBitmap(handle), GFX_OK);
    ASSERT_EQ(bitmap.destroy(), GFX_OK);

    Lease late;
    EXPECT_EQ(late.acquireBitmap(handle), GFX_E_HANDLE);
    // Under AddressSanitizer a freed buffer would fault here.
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 64; ++x) first.setPixel(x, y, uint32_t(x + 64 * y));
    gfx_release(nullptr);
    // Written through the first lease and read through the second, after the null release: the
    // last pixel holds 63 + 64 × 31 = 2047.
    EXPECT_EQ(second.pixel(63, 31), uint32_t(63 + 64 * 31));
}

TEST(Lease, FailedAcquireLeavesNothingToRelease) {
    // View and lease start with nonzero filler, so the zeros checked below must come from the
    // failed call. The filler pointers are never followed.
    gfx_bitmap_view view{reinterpret_cast<uint8_t *>(&view), 1, 2, 3};
    gfx_lease *lease = reinterpret_cast<gfx_lease *>(&view);
    EXPECT_EQ(gfx_bitmap_acquire(0, &view, &lease), GFX_E_HANDLE);
    EXPECT_EQ(lease, nullptr);
    EXPECT_EQ(view.pixels, nullptr);
    EXPECT_EQ(view.width, 0);
    EXPECT_EQ(view.height, 0);
    EXPECT_EQ(view.stride, 0);

    Bitmap bitmap(2, 2);
    // The handle is live in both calls, so the refusal can only come from the missing output.
    EXPECT_EQ(gfx_bitmap_acquire(bitmap.handle(), nullptr, &lease), GFX_E_ARGUMENT);
    EXPECT_EQ(gfx_bitmap_acquire(bitmap.handle(), &view, nullptr), GFX_E_ARGUMENT);
}

}  // namespace
