// SPDX-License-Identifier: MIT
// zem_blend_in through the public interface: exact cases, the colour key, clipping, random
// images against the reference on every target, and overlapping images.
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

// Pixels as little-endian values: X << 24 | R << 16 | G << 8 | B.
constexpr uint32_t kSrc = 0x11FF0064;  // R 255, G 0, B 100
// The two colours differ in all of R, G and B, with R and B rising towards the source and G
// falling, so rounding is seen in both directions. The X bytes differ too, 0x11 against 0x22, so a
// copied source X would show.
constexpr uint32_t kDst = 0x2200FF32;  // R 0, G 255, B 50

struct AlphaCase {
    const char *name;
    uint8_t alpha;
    // For alpha 128, R is (255·128 + 0·127 + 127) / 255 = 128, G is (0·128 + 255·127 + 127) / 255
    // = 127 and B is (100·128 + 50·127 + 127) / 255 = 75, which gives 0x22807F4B.
    uint32_t want;
};

// Worked out by hand from (s·alpha + d·(255 − alpha) + 127) / 255; X stays the destination's.
constexpr AlphaCase kAlphaCases[] = {
    {"AlphaZeroKeepsDestination", 0, 0x2200FF32},    {"AlphaOneMovesOneStep", 1, 0x2201FE32},
    {"AlphaHalfRoundsToNearest", 128, 0x22807F4B},   {"Alpha254StopsOneShort", 254, 0x22FE0164},
    {"Alpha255CopiesSourceColour", 255, 0x22FF0064},
};

// Writes the visible pixels and leaves the row padding at its sentinel, so paddingIntact() still
// means something afterwards.
void fill(GuardedImage &img, uint32_t pixel) {
    for (int32_t y = 0; y < img.image().height; ++y)
        for (int32_t x = 0; x < img.image().width; ++x) img.setPixel(x, y, pixel);
}

using BlendExact = EachTarget;

// 67 pixels a row: the vector loop and the tail both see each case.
TEST_P(BlendExact, GivesTheTabulatedPixelForEachAlpha) {
    for (const AlphaCase &c : kAlphaCases) {
        SCOPED_TRACE(c.name);
        // Fresh images for each case, because the blend overwrites dst. The strides differ, 272
        // and 280 bytes, so stepping one image by the other's stride would give wrong pixels.
        GuardedImage src(67, 2, 4), dst(67, 2, 12);
        fill(src, kSrc);
        fill(dst, kDst);
        // Masking is on, but kSrc is not magenta (its B is 100), so no pixel is hidden and the
        // masked path has to give the plain blend.
        ASSERT_EQ(ZEM_OK, zem_blend_in(dst.view(), 0, 0, src.view(), 0xFF00FF, c.alpha, 1));
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 67; ++x)
                ASSERT_EQ(c.want, dst.pixel(x, y)) << "at " << x << ", " << y;
        EXPECT_TRUE(dst.paddingIntact());
    }
}

struct KeyCase {
    const char *name;
    // The key has R in its low byte while a pixel value has B there, so key 0x123456 (B 0x12, G
    // 0x34, R 0x56) matches pixel 0x00563412.
    uint32_t key;    // 0x00BBGGRR, as callers pass it
    uint32_t pixel;  // source pixel as its little-endian value
    int32_t useMask;
    bool keyed;  // true: the destination stays; false: the source is copied (alpha 255)
};

// The off-by-one rows change a single channel each, so a comparison that skips a channel fails.
// The blue pixel under the red key equals the key as a raw number, which catches a comparison made
// without swapping R and B.
constexpr KeyCase kKeyCases[] = {
    {"RedKeyHidesRed", 0x0000FF, 0x00FF0000, 1, true},
    {"RedKeyShowsBlueItsMirrorImage", 0x0000FF, 0x000000FF, 1, false},
    {"MagentaKeyHidesMagenta", 0xFF00FF, 0x00FF00FF, 1, true},
    {"KeyIgnoresSourceXByte", 0x0000FF, 0xA5FF0000, 1, true},
    {"KeyIgnoresItsTopByte", 0xEE0000FF, 0x00FF0000, 1, true},
    {"AnyNonzeroFlagMasks", 0x0000FF, 0x00FF0000, -7, true},
    {"UnmaskedKeyColourIsBlended", 0x0000FF, 0x00FF0000, 0, false},
    {"RedOneLowIsShown", 0x0000FF, 0x00FE0000, 1, false},
    {"GreenOneHighIsShown", 0x0000FF, 0x00FF0100, 1, false},
    {"BlueOneHighIsShown", 0x0000FF, 0x00FF0001, 1, false},
    {"MixedKeyExactMatchHidden", 0x123456, 0x00563412, 1, true},
    {"MixedKeyRedOffByOneShown", 0x123456, 0x00573412, 1, false},
    {"MixedKeyGreenOffByOneShown", 0x123456, 0x00563312, 1, false},
    {"MixedKeyBlueOffByOneShown", 0x123456, 0x00563413, 1, false},
};

using BlendKey = EachTarget;

TEST_P(BlendKey, HidesExactlyThePixelsOfTheKeyColour) {
    for (const KeyCase &c : kKeyCases) {
        SCOPED_TRACE(c.name);
        // Key pixels alternate with plain ones, so a vector holds both kinds.
        GuardedImage src(67, 1), dst(67, 1);
        // Odd columns carry the case's pixel. The even columns' 0x102030 must match no key in the
        // table, or the expectation below would be wrong for them.
        for (int32_t x = 0; x < 67; ++x) src.setPixel(x, 0, x % 2 ? c.pixel : 0x00102030);
        fill(dst, 0x77445566);
        // At alpha 255 a shown pixel is exactly the source colour, so each result is either the
        // old destination or the source, with no rounding between.
        ASSERT_EQ(ZEM_OK, zem_blend_in(dst.view(), 0, 0, src.view(), c.key, 255, c.useMask));
        for (int32_t x = 0; x < 67; ++x) {
            const uint32_t shown = x % 2 ? c.pixel : 0x00102030;
            // Even a copied pixel keeps the destination's X byte, 0x77, whatever X the source
            // held.
            const uint32_t want =
                (c.keyed && x % 2) ? 0x77445566 : (0x77000000 | (shown & 0xFFFFFF));
            ASSERT_EQ(want, dst.pixel(x, 0)) << "at " << x;
        }
    }
}

using BlendRandom = EachTarget;

TEST_P(BlendRandom, MatchesReferenceAtRandomPositions) {
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Each seed starts its own generator, so the seed in the trace is enough to repeat a
        // failure. Adding or reordering draws changes the images that all seeds produce.
        std::mt19937 rng(seed);
        // Heights run from 0 to 5, so empty images are part of the mix and must also return
        // ZEM_OK.
        const int32_t dw = zemtest::randomWidth(rng), dh = int32_t(rng() % 6);
        const int32_t sw = zemtest::randomWidth(rng), sh = int32_t(rng() % 6);
        GuardedImage dst(dw, dh, int32_t(rng() % 20)), src(sw, sh, int32_t(rng() % 20));
        dst.fillRandom(rng);
        src.fillRandom(rng);
        const uint32_t key = 0xFF00FF;
        // Turns about a third of the source into key pixels with random X bytes, since random
        // colours would hardly ever hit the key. It has to follow fillRandom, which would
        // overwrite them. Magenta reads the same in key and pixel order, so one constant serves
        // both.
        for (int32_t y = 0; y < sh; ++y)
            for (int32_t x = 0; x < sw; ++x)
                if (rng() % 3 == 0) src.setPixel(x, y, (rng() << 24) | 0xFF00FF);
        // x runs from -sw - 4 to dw + 4, so the source may lie wholly outside on either side,
        // touch an edge or overlap. y does the same with a margin of 2.
        const int32_t x = int32_t(rng() % (dw + sw + 9)) - sw - 4;
        const int32_t y = int32_t(rng() % (dh + sh + 5)) - sh - 2;
        // Two draws in three take a random byte; the third picks 0 or 255, the end values a
        // uniform draw would rarely give.
        const auto alpha = uint8_t(rng() % 3 ? rng() : (rng() % 2) * 255);
        const bool useMask = rng() % 2;

        // Copied before the library call, because the model has to blend onto the same untouched
        // destination.
        std::vector<uint8_t> expected = zemtest::spanBytes(dst.image());
        zemtest::modelBlend(zemtest::viewOf(expected, dst.image()), x, y,
                            zemtest::Snapshot(src.image()), key, alpha, useMask);
        ASSERT_EQ(ZEM_OK, zem_blend_in(dst.view(), x, y, src.view(), key, alpha, useMask));
        ASSERT_EQ(expected, zemtest::spanBytes(dst.image()))
            << "dst " << dw << " x " << dh << ", src " << sw << " x " << sh << " at " << x << ", "
            << y << ", alpha " << int(alpha) << (useMask ? " masked" : "");
    }
}

// A TEST_P suite runs no tests until it is instantiated, so a further alias of EachTarget needs
// its own line here.
ZEM_INSTANTIATE_FOR_EACH_TARGET(BlendExact);
ZEM_INSTANTIATE_FOR_EACH_TARGET(BlendKey);
ZEM_INSTANTIATE_FOR_EACH_TARGET(BlendRandom);

struct ClipCase {
    const char *name;
    // Where the source's top left pixel lands. With a source 5 wide, x = -4 leaves one column
    // visible and -5 none. At INT32_MAX - 2 the right end, x + 5, no longer fits in 32 bits.
    int32_t x, y;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the struct's
// raw bytes.
void PrintTo(const ClipCase &c, std::ostream *os) { *os << c.name; }

// A 5 × 4 source over a 9 × 7 destination, both with distinct pixels.
constexpr ClipCase kClipCases[] = {
    {"Inside", 2, 1},
    {"CoversTopLeftCorner", -3, -2},
    {"CoversBottomRightCorner", 7, 5},
    {"CutByLeftEdge", -4, 1},
    {"CutByRightEdge", 8, 1},
    {"CutByTopEdge", 2, -3},
    {"CutByBottomEdge", 2, 6},
    {"JustLeftOfDestination", -5, 1},
    {"JustRightOfDestination", 9, 1},
    {"JustAboveDestination", 2, -4},
    {"JustBelowDestination", 2, 7},
    {"FarLeft", -1000000, 1},
    {"FarBelow", 2, 1000000},
    {"AtInt32Min", INT32_MIN, INT32_MIN},
    {"AtInt32Max", INT32_MAX, INT32_MAX},
    {"XAtInt32MinYInside", INT32_MIN, 1},
    {"XInsideYAtInt32Max", 2, INT32_MAX},
    {"EndWrapsPastInt32Max", INT32_MAX - 2, 1},
    {"EndJustPastInt32Min", 2, INT32_MIN + 3},
};

class BlendClip : public ::testing::TestWithParam<ClipCase> {};

TEST_P(BlendClip, DrawsOnlyWhatFallsInside) {
    const ClipCase c = GetParam();
    GuardedImage dst(9, 7, 4), src(5, 4, 8);
    // The low byte holds y and x as hex digits, 0x68 for column 8 of row 6, so a misplaced pixel
    // tells where it came from. The source adds 0x808000 to stay distinct from the destination.
    for (int32_t y = 0; y < 7; ++y)
        for (int32_t x = 0; x < 9; ++x) dst.setPixel(x, y, 0x40000000 | uint32_t(y * 16 + x));
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 5; ++x) src.setPixel(x, y, 0x00808000 | uint32_t(y * 16 + x));

    std::vector<uint8_t> expected = zemtest::spanBytes(dst.image());
    zemtest::modelBlend(zemtest::viewOf(expected, dst.image()), c.x, c.y,
                        zemtest::Snapshot(src.image()), 0, 255, false);
    // A source that misses the destination entirely is still a success, with the destination
    // unchanged.
    ASSERT_EQ(ZEM_OK, zem_blend_in(dst.view(), c.x, c.y, src.view(), 0, 255, 0));
    EXPECT_EQ(expected, zemtest::spanBytes(dst.image()));
}

// The names become part of the test names, so they must be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(, BlendClip, ::testing::ValuesIn(kClipCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The clip cases would pass if nothing were drawn at all; this pins the drawn area itself.
TEST(BlendClipping, CopiesTheVisibleCornerOfTheSource) {
    GuardedImage dst(4, 3), src(3, 3);
    fill(dst, 0x01000000);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 3; ++x) src.setPixel(x, y, uint32_t(0x10 * y + x));
    // Destination (x, y) shows source (x + 1, y + 2), so just columns 1 and 2 of source row 2
    // land, as 0x21 and 0x22 in the top left.
    ASSERT_EQ(ZEM_OK, zem_blend_in(dst.view(), -1, -2, src.view(), 0, 255, 0));
    const uint32_t want[3][4] = {{0x01000021, 0x01000022, 0x01000000, 0x01000000},
                                 {0x01000000, 0x01000000, 0x01000000, 0x01000000},
                                 {0x01000000, 0x01000000, 0x01000000, 0x01000000}};
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(want[y][x], dst.pixel(x, y)) << x << ", " << y;
}

struct BlendOverlapCase {
    const char *name;
    ptrdiff_t shift;  // bytes from the source's first pixel to the destination's
    int32_t x, y;
};

void PrintTo(const BlendOverlapCase &c, std::ostream *os) { *os << c.name; }

class BlendOverlap : public ::testing::TestWithParam<BlendOverlapCase> {};

// One buffer, both views 31 × 8 with a padded stride of 40 pixels.
TEST_P(BlendOverlap, ActsAsIfTheSourceWereCopiedFirst) {
    const BlendOverlapCase c = GetParam();
    constexpr int32_t kWidth = 31, kHeight = 8, kStride = 160;
    std::mt19937 rng(11);
    std::vector<uint8_t> buffer(4096);
    for (auto &b : buffer) b = uint8_t(rng());
    // The views start 1024 bytes in, leaving room on both sides for shifts from -4 to 160. The
    // final comparison covers the whole buffer, so stray writes around the views show as well.
    uint8_t *base = buffer.data() + 1024;
    const ZemImage src{base, kWidth, kHeight, kStride};
    const ZemImage dst{base + c.shift, kWidth, kHeight, kStride};

    std::vector<uint8_t> expected = buffer;
    // Must run before the library call, since src points into buffer, which that call overwrites.
    zemtest::modelBlend(ZemImage{expected.data() + 1024 + c.shift, kWidth, kHeight, kStride}, c.x,
                        c.y, zemtest::Snapshot(src), 0, 200, false);
    // Alpha 200 makes results depend on both images. One row down, a plain top-to-bottom loop
    // would blend row 0 into row 1 and then read that changed row as the source for row 2.
    ASSERT_EQ(ZEM_OK, zem_blend_in(&dst, c.x, c.y, &src, 0, 200, 0));
    EXPECT_EQ(expected, buffer);
}

INSTANTIATE_TEST_SUITE_P(, BlendOverlap,
                         ::testing::Values(BlendOverlapCase{"SameImageInPlace", 0, 0, 0},
                                           BlendOverlapCase{"SameImageOneRowDown", 0, 0, 1},
                                           BlendOverlapCase{"SameImageOneRowUp", 0, 0, -1},
                                           BlendOverlapCase{"SameImageOnePixelRight", 0, 1, 0},
                                           BlendOverlapCase{"SameImageOnePixelLeft", 0, -1, 0},
                                           BlendOverlapCase{"DestinationOneRowLater", 160, 0, 0},
                                           BlendOverlapCase{"DestinationOnePixelEarlier", -4, 0, 0},
                                           BlendOverlapCase{"DestinationOneByteLater", 1, 2, 1}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
