// SPDX-License-Identifier: MIT
// zem_brightness through the public interface: exact cases, random images against the
// reference on every target, and overlapping images against the copy-first model.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "each_target.h"
#include "guarded_image.h"
#include "model.h"
#include "zemcbmp.h"

namespace {

using zemtest::EachTarget;
using zemtest::GuardedImage;

// One row of the exact table: the level handed to zem_brightness, the value all source pixels hold
// and the value all destination pixels must end up with.
struct BrightnessCase {
    const char *name;
    int32_t level;
    uint32_t src;  // a pixel as its little-endian value: X << 24 | R << 16 | G << 8 | B
    uint32_t want;
};

// The level is added to R, G and B separately and each sum is clamped to 0..255. PartlySaturating
// adds 100 to C8, 64, 3C (200, 100, 60), giving 300, 200, 160, which is stored as FF, C8, A0. The
// INT32_MIN row matters because that value has no positive counterpart in 32 bits, so the level
// has to be clamped before its magnitude is taken.
constexpr BrightnessCase kBrightnessCases[] = {
    {"LevelZeroCopies", 0, 0x7F102030, 0x7F102030},
    {"PlusOneRaisesEachChannel", 1, 0x80FE0100, 0x80FF0201},
    {"PlusOneSaturatesAt255", 1, 0x00FFFFFF, 0x00FFFFFF},
    {"MinusOneLowersEachChannel", -1, 0x80FF0201, 0x80FE0100},
    {"MinusOneSaturatesAtZero", -1, 0xFF000000, 0xFF000000},
    {"PartlySaturating", 100, 0x00C8643C, 0x00FFC8A0},
    {"Plus255MakesWhite", 255, 0x12010203, 0x12FFFFFF},
    {"Minus255MakesBlack", -255, 0x34FEFDFC, 0x34000000},
    {"Plus256ActsAsPlus255", 256, 0x56000000, 0x56FFFFFF},
    {"Minus256ActsAsMinus255", -256, 0x78FFFFFF, 0x78000000},
    {"Int32MaxActsAsPlus255", INT32_MAX, 0x9A000000, 0x9AFFFFFF},
    {"Int32MinActsAsMinus255", INT32_MIN, 0xBCFFFFFF, 0xBC000000},
    {"XByteCarriedUnchangedWhenRaising", 50, 0xFF000000, 0xFF323232},
    {"XByteCarriedUnchangedWhenLowering", -50, 0x00FFFFFF, 0x00CDCDCD},
};

using BrightnessExact = EachTarget;

// Each case fills a 67 × 2 image, so both the vector loop and the tail see it.
TEST_P(BrightnessExact, GivesTheTabulatedPixel) {
    for (const BrightnessCase &c : kBrightnessCases) {
        SCOPED_TRACE(c.name);
        // Both images are padded, by different amounts, so the rows cannot run together as one
        // long row and the two strides differ.
        GuardedImage src(67, 2, 8), dst(67, 2, 4);
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 67; ++x) src.setPixel(x, y, c.src);
        ASSERT_EQ(ZEM_OK, zem_brightness(dst.view(), src.view(), c.level));
        // ASSERT_EQ stops at the first wrong pixel, so a broken kernel gives one message instead
        // of up to 134 per case.
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 67; ++x)
                ASSERT_EQ(c.want, dst.pixel(x, y)) << "at " << x << ", " << y;
        EXPECT_TRUE(dst.paddingIntact());
        EXPECT_EQ(c.src, src.pixel(66, 1)) << "source changed";
    }
}

using BrightnessRandom = EachTarget;

// The seed alone fixes the size, level, padding and pixels, so the trace line is enough to repeat
// a failing round. The order of the rng draws is part of that: adding one in between changes all
// later rounds.
TEST_P(BrightnessRandom, MatchesReferenceOnPaddedImages) {
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        // Heights run from 0 to 4, so images without rows come up as well.
        const int32_t width = zemtest::randomWidth(rng), height = int32_t(rng() % 5);
        // Levels run from -260 to 260, a little past ±255 on both sides, so clamping of the level
        // is exercised too.
        const int32_t level = int32_t(rng() % 521) - 260;
        const bool inPlace = rng() % 4 == 0;
        // Padding 0 on both sides gives gapless images, which run as one long row; odd
        // padding misaligns every other row.
        const int32_t srcPad = rng() % 2 ? 0 : int32_t(rng() % 20);
        // In place the output is `src` itself, so the destination padding has to equal the
        // source's.
        const int32_t dstPad = inPlace ? srcPad : (rng() % 2 ? 0 : int32_t(rng() % 20));
        GuardedImage src(width, height, srcPad), dst(width, height, dstPad);
        src.fillRandom(rng);
        dst.fillRandom(rng);
        const GuardedImage &out = inPlace ? src : dst;

        // The model draws on a copy of the output's bytes, from a snapshot of the source. Both
        // must be taken before zem_brightness runs, because in place the call overwrites its own
        // source.
        std::vector<uint8_t> expected = zemtest::spanBytes(out.image());
        zemtest::modelBrightness(zemtest::viewOf(expected, out.image()),
                                 zemtest::Snapshot(src.image()), level);
        ASSERT_EQ(ZEM_OK, zem_brightness(out.view(), src.view(), level));
        ASSERT_EQ(expected, zemtest::spanBytes(out.image()))
            << width << " x " << height << " level " << level << (inPlace ? " in place" : "");
    }
}

// Destinations of 12 MiB and more are written with non-temporal stores.
TEST_P(BrightnessRandom, MatchesReferenceOnImagesLargerThanTheCaches) {
    struct Case {
        int32_t pad;
        bool inPlace;
    };
    for (const Case c : {Case{0, false}, Case{0, true}, Case{5, false}, Case{12, true}}) {
        SCOPED_TRACE("pad " + std::to_string(c.pad) + (c.inPlace ? " in place" : ""));
        std::mt19937 rng(99);
        // 2049 × 1601 pixels of 4 bytes are 13,121,796 bytes, just above the 12,582,912 of 12 MiB.
        // The odd width leaves a tail after the last full vector of a row.
        GuardedImage src(2049, 1601, c.pad), dst(2049, 1601, c.pad);
        src.fillRandom(rng);
        const GuardedImage &out = c.inPlace ? src : dst;
        std::vector<uint8_t> expected = zemtest::spanBytes(out.image());
        zemtest::modelBrightness(zemtest::viewOf(expected, out.image()),
                                 zemtest::Snapshot(src.image()), -77);
        ASSERT_EQ(ZEM_OK, zem_brightness(out.view(), src.view(), -77));
        // Reports only that the 13 MB spans differ, not where they do.
        ASSERT_TRUE(expected == zemtest::spanBytes(out.image()));
    }
}

ZEM_INSTANTIATE_FOR_EACH_TARGET(BrightnessExact);
ZEM_INSTANTIATE_FOR_EACH_TARGET(BrightnessRandom);

// Source and destination as two views into one buffer, the destination `shift` bytes after
// the source (negative: before), both with the same geometry.
struct OverlapCase {
    const char *name;
    // In bytes. They are separate fields so that one case can step through the shared bytes at two
    // different row distances.
    int32_t dstStride, srcStride;
    ptrdiff_t shift;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be shown as
// the raw bytes of the struct.
void PrintTo(const OverlapCase &c, std::ostream *os) { *os << c.name; }

class BrightnessOverlap : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(BrightnessOverlap, ActsAsIfTheSourceWereCopiedFirst) {
    const OverlapCase c = GetParam();
    constexpr int32_t kWidth = 37, kHeight = 9;
    std::mt19937 rng(7);
    std::vector<uint8_t> buffer(2 * kHeight * 4 * 48 + 4096);
    for (auto &b : buffer) b = uint8_t(rng());
    // Starting 2048 bytes in leaves room on both sides: the largest shift is one padded row, 192
    // bytes, either way, and an image spans at most 9 × 192 = 1728 bytes.
    uint8_t *base = buffer.data() + 2048;
    const ZemImage src{base, kWidth, kHeight, c.srcStride};
    const ZemImage dst{base + c.shift, kWidth, kHeight, c.dstStride};

    // The model writes into a copy of the whole buffer, so the final comparison also catches bytes
    // changed outside the destination's pixels.
    std::vector<uint8_t> expected = buffer;
    zemtest::modelBrightness(
        ZemImage{expected.data() + 2048 + c.shift, kWidth, kHeight, c.dstStride},
        zemtest::Snapshot(src), 77);
    ASSERT_EQ(ZEM_OK, zem_brightness(&dst, &src, 77));
    EXPECT_EQ(expected, buffer);
}

// 148 and 192 bytes per row: the first is gapless, the second leaves 44 bytes between rows.
constexpr int32_t kTight = 4 * 37, kPadded = 4 * 48;
// The shifts call for opposite orders of work. One row later, destination row 0 lies on source row
// 1, so going from top to bottom would read rows already brightened; one row earlier, going from
// bottom to top would. The one-pixel and one-byte shifts bring the same clash inside a row.
INSTANTIATE_TEST_SUITE_P(
    , BrightnessOverlap,
    ::testing::Values(OverlapCase{"InPlace", kPadded, kPadded, 0},
                      OverlapCase{"InPlaceGapless", kTight, kTight, 0},
                      OverlapCase{"DestinationOneRowLater", kPadded, kPadded, kPadded},
                      OverlapCase{"DestinationOneRowEarlier", kPadded, kPadded, -kPadded},
                      OverlapCase{"DestinationOnePixelLater", kTight, kTight, 4},
                      OverlapCase{"DestinationOnePixelEarlier", kTight, kTight, -4},
                      OverlapCase{"DestinationOneByteLater", kPadded, kPadded, 1},
                      OverlapCase{"SameStartOtherStride", kTight, kPadded, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Brightness, SizeMismatchFailsAndWritesNothing) {
    GuardedImage src(5, 4), dst(5, 3);
    std::mt19937 rng(3);
    dst.fillRandom(rng);
    const std::vector<uint8_t> before = zemtest::spanBytes(dst.image());
    EXPECT_EQ(ZEM_E_MISMATCH, zem_brightness(dst.view(), src.view(), 10));
    // Same height but one column more, so the width is checked as well as the height.
    GuardedImage wider(6, 4);
    EXPECT_EQ(ZEM_E_MISMATCH, zem_brightness(wider.view(), src.view(), 10));
    EXPECT_EQ(before, zemtest::spanBytes(dst.image()));
}

TEST(Brightness, EmptyImagesSucceedWithoutTouchingPixels) {
    // With no columns or no rows there is nothing to read, so a null pixel pointer is accepted,
    // here even with a stride of 0.
    const ZemImage empty{nullptr, 0, 5, 0};
    EXPECT_EQ(ZEM_OK, zem_brightness(&empty, &empty, 5));
    const ZemImage flat{nullptr, 7, 0, 28};
    EXPECT_EQ(ZEM_OK, zem_brightness(&flat, &flat, 5));
}

}  // namespace
