// SPDX-License-Identifier: MIT
// zem_rotate: quarter turns, the start-up call, flags, clipping and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>

#include "guarded_image.h"
#include "rotate_support.h"
#include "zemcbmp.h"

namespace {

using zemtest::copyPixels;
using zemtest::GuardedImage;
using zemtest::kMagenta;
using zemtest::kMagentaPixel;

// Source pixel a quarter turn (q × 90°) maps onto destination pixel (x, y), from the defining
// formula in exact integers: 2u = c(2x + 1 − 2cx) − s(2y + 1 − 2cy) + w, likewise v.
bool quarterSource(int q, int64_t x, int64_t y, int64_t cx, int64_t cy, int32_t w, int32_t h,
                   int32_t &sx, int32_t &sy) {
    // Cosine and sine of q × 90° as exact integers, so the expected pixel owes nothing to
    // floating-point rounding.
    static const int cs[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    // The double modulo brings a negative q into 0..3, since % keeps the sign of its left operand:
    // q = -1 gives (-1 + 4) % 4 = 3.
    const int c = cs[((q % 4) + 4) % 4][0], s = cs[((q % 4) + 4) % 4][1];
    // Twice the distance from the pixel's centre (x + 1/2, y + 1/2) to the rotation centre.
    // Doubling keeps the halves integral, and 64 bits keep 2 * cx from overflowing for a far-off
    // centre.
    const int64_t dx2 = 2 * x + 1 - 2 * cx, dy2 = 2 * y + 1 - 2 * cy;
    // For q = 1, pixel and centre both (20, 18) and a 16 × 10 source: dx2 = dy2 = 1, c = 0, s = 1,
    // so u2 = -1 + 16 = 15 and v2 = 1 + 10 = 11, which halve to source pixel (7, 5).
    const int64_t u2 = c * dx2 - s * dy2 + w, v2 = s * dx2 + c * dy2 + h;
    // Halves with rounding down, where plain division would round towards zero. u2 = -1 must give
    // -1, outside the source; -1 / 2 would give 0 and wrongly count the pixel as covered by column
    // 0.
    const int64_t u = u2 >= 0 ? u2 / 2 : -((1 - u2) / 2), v = v2 >= 0 ? v2 / 2 : -((1 - v2) / 2);
    // On false, sx and sy are left unset, so a caller may read them only after true.
    if (u < 0 || u >= w || v < 0 || v >= h) return false;
    sx = int32_t(u);
    sy = int32_t(v);
    return true;
}

// Works out each destination pixel from the formula and compares it with dst. ASSERT_EQ returns
// from this helper alone, so after a mismatch the calling test still goes on to its next check.
void expectQuarterTurn(const GuardedImage &dst, const GuardedImage &before, const GuardedImage &src,
                       int q, int32_t cx, int32_t cy, bool mask) {
    for (int32_t y = 0; y < dst.image().height; ++y) {
        for (int32_t x = 0; x < dst.image().width; ++x) {
            // Starting from the old pixel covers both ways of being left alone: no source pixel
            // lands here, or the one that does is masked.
            uint32_t want = before.pixel(x, y);
            int32_t sx, sy;
            if (quarterSource(q, x, y, cx, cy, src.image().width, src.image().height, sx, sy)) {
                // The source's top byte is dropped before the key comparison, so random X bytes
                // cannot hide a key pixel.
                const uint32_t s = src.pixel(sx, sy) & 0xFFFFFF;
                // A drawn pixel takes blue, green and red from the source and keeps the
                // destination's own top byte.
                if (!(mask && s == kMagentaPixel)) want = s | (want & 0xFF000000);
            }
            ASSERT_EQ(dst.pixel(x, y), want) << "at (" << x << ", " << y << ")";
        }
    }
}

struct QuarterCase {
    const char *name;
    double degrees;
    // The turn that degrees must amount to, as a count of quarters in 0..3: -90 is 3 and -270 is
    // 1. It is written by hand so that the expectation does not depend on any angle reduction.
    int quarter;
    int32_t srcW, srcH, cx, cy;
};

// Each case prints as its name where a test is listed or fails, instead of as raw bytes.
void PrintTo(const QuarterCase &c, std::ostream *os) { *os << c.name; }

class QuarterTurns : public ::testing::TestWithParam<QuarterCase> {};

// The smooth flag is included on purpose: at a multiple of 90° the result must still be whole
// source pixels moved about, with no blending.
TEST_P(QuarterTurns, AreExactPermutationsForEveryFlag) {
    const QuarterCase &c = GetParam();
    std::mt19937 rng(7);
    GuardedImage src(c.srcW, c.srcH, 12);
    src.fillRandom(rng);
    // Plants the key at a fifth as many random places as there are pixels, 32 for a 16 × 10
    // source. Places may repeat, so this is an upper bound. Without them the mask flag would have
    // next to nothing to skip.
    for (int32_t i = 0; i < c.srcW * c.srcH / 5; ++i)
        src.setPixel(int32_t(rng() % c.srcW), int32_t(rng() % c.srcH), kMagentaPixel);
    for (int32_t flags = 0; flags < 4; ++flags) {
        SCOPED_TRACE(flags);
        GuardedImage dst(41, 37, 8), before(41, 37, 8);
        dst.fillRandom(rng);
        // The snapshot has to be taken before the call, because the rotation draws over dst and
        // kept pixels can only be judged against their old values.
        copyPixels(before, dst);
        ASSERT_EQ(zem_rotate(dst.view(), c.cx, c.cy, src.view(), kMagenta, c.degrees, flags),
                  ZEM_OK);
        // Only the mask bit is passed on, since the expected pixels are the same with and without
        // smoothing.
        expectQuarterTurn(dst, before, src, c.quarter, c.cx, c.cy, flags & 1);
        EXPECT_TRUE(dst.paddingIntact());
    }
}

// The huge angles are exact doubles. 90 × (2^47 + 1) lies between 2^53 and 2^54, where doubles are
// 2 apart, and it is even; 2^47 is a multiple of 4, so one quarter turn remains. Changing these
// factors can round the angle to another one and make the expected quarter wrong.
INSTANTIATE_TEST_SUITE_P(
    Rotate, QuarterTurns,
    ::testing::Values(QuarterCase{"Zero", 0, 0, 16, 10, 20, 18},
                      QuarterCase{"Ninety", 90, 1, 16, 10, 20, 18},
                      QuarterCase{"OneEighty", 180, 2, 16, 10, 20, 18},
                      QuarterCase{"TwoSeventy", 270, 3, 16, 10, 20, 18},
                      QuarterCase{"MinusNinety", -90, 3, 16, 10, 20, 18},
                      QuarterCase{"MinusZero", -0.0, 0, 16, 10, 20, 18},
                      QuarterCase{"ThreeSixty", 360, 0, 16, 10, 20, 18},
                      QuarterCase{"SevenTwenty", 720, 0, 16, 10, 20, 18},
                      QuarterCase{"MinusThreeSixty", -360, 0, 16, 10, 20, 18},
                      QuarterCase{"HugeMultipleOf360", 0x1p60 * 360, 0, 16, 10, 20, 18},
                      QuarterCase{"HugeNinety", 90 * (0x1p47 + 1), 1, 16, 10, 20, 18},
                      QuarterCase{"HugeOneEighty", 90 * (0x1p47 + 2), 2, 16, 10, 20, 18},
                      QuarterCase{"HugeMinusNinety", -90 * (0x1p47 + 1), 3, 16, 10, 20, 18},
                      QuarterCase{"OddSizes90", 90, 1, 15, 9, 20, 18},
                      QuarterCase{"OddSizes270", -270, 1, 15, 9, 20, 18},
                      QuarterCase{"OddSizes180", 180, 2, 15, 9, 7, 30},
                      QuarterCase{"ClippedTopLeft", 90, 1, 16, 10, 2, 1},
                      QuarterCase{"ClippedBottomRight", 180, 2, 16, 10, 40, 36}),
    [](const auto &info) { return std::string(info.param.name); });

// The demo's first call: 0°, centre (160, 120), a 160 × 120 source on the 320 × 240 canvas.
TEST(Rotate, StartUpCallCopiesTheSourceUnchangedForEveryFlag) {
    // The fixed seed makes the images the same on each run, so a failing pixel can be reproduced.
    std::mt19937 rng(3);
    GuardedImage src(160, 120);
    src.fillRandom(rng);
    zemtest::sprinkleKey(src, kMagenta, rng);
    for (int32_t flags = 0; flags < 4; ++flags) {
        SCOPED_TRACE(flags);
        GuardedImage dst(320, 240), before(320, 240);
        dst.fillRandom(rng);
        copyPixels(before, dst);
        ASSERT_EQ(zem_rotate(dst.view(), 160, 120, src.view(), kMagenta, 0.0, flags), ZEM_OK);
        for (int32_t y = 0; y < 240; ++y) {
            for (int32_t x = 0; x < 320; ++x) {
                uint32_t want = before.pixel(x, y);
                // The source's left edge is 160 - 160 / 2 = 80 and its top 120 - 120 / 2 = 60, so
                // it covers x 80..239 and y 60..179; everything around it must keep its old value.
                if (x >= 80 && x < 240 && y >= 60 && y < 180) {
                    const uint32_t s = src.pixel(x - 80, y - 60) & 0xFFFFFF;
                    if (!((flags & ZEM_ROTATE_MASK) && s == kMagentaPixel))
                        want = s | (want & 0xFF000000);
                }
                ASSERT_EQ(dst.pixel(x, y), want) << "at (" << x << ", " << y << ")";
            }
        }
    }
}

// On screen y grows downwards: a counter-clockwise quarter turn moves the source's right edge
// to the top.
TEST(Rotate, PositiveAngleTurnsCounterClockwiseOnScreen) {
    GuardedImage src(4, 2), dst(8, 8);
    // Only the right column is white, the rest black, and the destination grey, so each pixel read
    // below tells which part of the source, if any, reached it.
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 4; ++x) src.setPixel(x, y, x == 3 ? 0x00FFFFFF : 0x00000000);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x) dst.setPixel(x, y, 0x00808080);
    ASSERT_EQ(zem_rotate(dst.view(), 4, 4, src.view(), kMagenta, 90.0, 0), ZEM_OK);
    // The 2 × 4 result covers x 3..4, y 2..5; its top row is the source's right column.
    EXPECT_EQ(dst.pixel(3, 2), 0x00FFFFFFu);
    EXPECT_EQ(dst.pixel(4, 2), 0x00FFFFFFu);
    // Going down the screen walks leftwards through the source: at (3, 3) the formula gives u2 = 1
    // + 4 = 5, column 2, which is black, while at (3, 2) it gives 7, column 3, the white one.
    for (int32_t y = 3; y < 6; ++y) EXPECT_EQ(dst.pixel(3, y), 0u) << y;
    // One row above the result: u2 = 5 + 4 = 9, column 4, just past the last column 3.
    EXPECT_EQ(dst.pixel(3, 1), 0x00808080u);
    // One row below it: u2 = -5 + 4 = -1, column -1, just before the first.
    EXPECT_EQ(dst.pixel(3, 6), 0x00808080u);
}

// Bits other than 0 (mask) and 1 (smooth) change nothing.
TEST(Rotate, OtherFlagBitsAreIgnored) {
    std::mt19937 rng(9);
    GuardedImage src(19, 13);
    src.fillRandom(rng);
    zemtest::sprinkleKey(src, kMagenta, rng);
    // Each value has its two low bits clear, so OR-ing it into base leaves the mask and smooth
    // choice as it was. INT32_MIN sets the sign bit alone and -4 every bit above the low two.
    const int32_t others[] = {4, 8, 0x100, 0x7FFFFFF0, INT32_MIN, -4};
    for (int32_t base = 0; base < 4; ++base) {
        GuardedImage want(30, 30);
        want.fillRandom(rng);
        // Kept pixels and top bytes come from the destination, so each run must begin from the
        // same pixels; start holds them, as want is drawn over.
        GuardedImage start(30, 30);
        copyPixels(start, want);
        // An angle away from the quarter turns, so that smoothing has fractions to work on.
        ASSERT_EQ(zem_rotate(want.view(), 15, 14, src.view(), kMagenta, 33.3, base), ZEM_OK);
        for (int32_t extra : others) {
            SCOPED_TRACE(::testing::Message() << "flags " << (base | extra));
            GuardedImage got(30, 30);
            copyPixels(got, start);
            ASSERT_EQ(zem_rotate(got.view(), 15, 14, src.view(), kMagenta, 33.3, base | extra),
                      ZEM_OK);
            for (int32_t y = 0; y < 30; ++y)
                for (int32_t x = 0; x < 30; ++x) ASSERT_EQ(got.pixel(x, y), want.pixel(x, y));
        }
    }
}

// The key is 0x00BBGGRR and matches on B, G, R only: 0x0000FF (pure red) must not mask pure
// blue, a pixel one off in any channel is drawn, and the source's X byte does not matter.
struct KeyCase {
    const char *name;
    // Red is the low byte here but the third byte in pixel, so a key of 0x0000FF corresponds to a
    // pixel of 0x00FF0000.
    uint32_t key;
    uint32_t pixel;  // value in memory order B | G << 8 | R << 16 | X << 24
    bool masked;
};

void PrintTo(const KeyCase &c, std::ostream *os) { *os << c.name; }

class KeyMatching : public ::testing::TestWithParam<KeyCase> {};

// The source is one flat colour, so smoothing at 0° has nothing different to mix in and one
// expected value serves both flag sets.
TEST_P(KeyMatching, MatchesOnBlueGreenRedOnly) {
    const KeyCase &c = GetParam();
    for (int32_t flags : {ZEM_ROTATE_MASK, ZEM_ROTATE_MASK | ZEM_ROTATE_SMOOTH}) {
        SCOPED_TRACE(flags);
        GuardedImage src(6, 4), dst(10, 10);
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 6; ++x) src.setPixel(x, y, c.pixel);
        for (int32_t y = 0; y < 10; ++y)
            for (int32_t x = 0; x < 10; ++x) dst.setPixel(x, y, 0x5A123456);
        ASSERT_EQ(zem_rotate(dst.view(), 5, 5, src.view(), c.key, 0.0, flags), ZEM_OK);
        // 0x5A is the destination's top byte and must survive in both outcomes; a source top byte
        // such as 0xC3 must not appear.
        const uint32_t want = c.masked ? 0x5A123456 : (c.pixel & 0xFFFFFF) | 0x5A000000;
        // With centre (5, 5) the 6 × 4 source covers x 2..7 and y 3..6: (5, 5) is inside it, (2,
        // 3) is its top-left corner, and (1, 5) lies one column to its left.
        EXPECT_EQ(dst.pixel(5, 5), want);
        EXPECT_EQ(dst.pixel(2, 3), want);
        EXPECT_EQ(dst.pixel(1, 5), 0x5A123456u);  // outside the source
    }
}

// The off-by-one pixels differ from magenta by 1 in a single channel, so a comparison with any
// tolerance, or one that skips a channel, would fail here.
INSTANTIATE_TEST_SUITE_P(
    Rotate, KeyMatching,
    ::testing::Values(KeyCase{"RedKeyMasksRed", 0x0000FF, 0x00FF0000, true},
                      KeyCase{"RedKeyDrawsBlue", 0x0000FF, 0x000000FF, false},
                      KeyCase{"BlueKeyMasksBlue", 0xFF0000, 0x000000FF, true},
                      KeyCase{"KeyIgnoresSourceX", 0x0000FF, 0xC3FF0000, true},
                      KeyCase{"KeyIgnoresItsTopByte", 0xAB0000FF, 0x00FF0000, true},
                      KeyCase{"MagentaMasksMagenta", kMagenta, kMagentaPixel, true},
                      KeyCase{"BlueOffByOne", kMagenta, 0x00FF00FE, false},
                      KeyCase{"GreenOffByOne", kMagenta, 0x00FF01FF, false},
                      KeyCase{"RedOffByOne", kMagenta, 0x00FE00FF, false}),
    [](const auto &info) { return std::string(info.param.name); });

// A huge finite angle acts exactly as its remainder modulo 360.
TEST(Rotate, HugeAnglesActAsTheirExactRemainder) {
    std::mt19937 rng(21);
    GuardedImage src(23, 17);
    src.fillRandom(rng);
    // Includes the largest finite double and 2^80 + 2^28, the very next double after 2^80, where
    // losing the last bit of the angle would change the remainder.
    for (double degrees : {1e300, -1e300, 1.7976931348623157e308, 0x1p80 + 0x1p28, 123456789.25}) {
        for (int32_t flags = 0; flags < 4; ++flags) {
            SCOPED_TRACE(::testing::Message() << degrees << " degrees, flags " << flags);
            GuardedImage a(40, 40), b(40, 40);
            a.fillRandom(rng);
            copyPixels(b, a);
            ASSERT_EQ(zem_rotate(a.view(), 20, 19, src.view(), kMagenta, degrees, flags), ZEM_OK);
            // std::remainder is exact and gives a value in -180..180: 123456789.25 is 342936 × 360
            // - 170.75, so it becomes -170.75. Since no rounding is involved, the two images can
            // be compared for equality.
            ASSERT_EQ(zem_rotate(b.view(), 20, 19, src.view(), kMagenta,
                                 std::remainder(degrees, 360.0), flags),
                      ZEM_OK);
            for (int32_t y = 0; y < 40; ++y)
                for (int32_t x = 0; x < 40; ++x) ASSERT_EQ(a.pixel(x, y), b.pixel(x, y));
        }
    }
}

// Centres that put the source across each edge and corner, and so far out that nothing shows:
// the visible part matches the formula, everything else is kept.
struct ClipCase {
    const char *name;
    int32_t cx, cy;
    // Whether at least one destination pixel must change; one value has to hold for all the angles
    // and flags of the test.
    bool visible;
};

void PrintTo(const ClipCase &c, std::ostream *os) { *os << c.name; }

class Clipping : public ::testing::TestWithParam<ClipCase> {};

// Away from pixel edges the double-precision formula (whose cos 90° is not exactly 0) and the
// library agree on floor().
bool clearOfEdges(double c) { return std::fabs(c - std::round(c)) > 1e-6; }

// The model supplies only the source position (u, v) of each pixel. Colours are checked without
// smoothing; smooth results are checked for staying inside their reach and for drawing something.
TEST_P(Clipping, DrawsExactlyWhatFallsInside) {
    const ClipCase &c = GetParam();
    std::mt19937 rng(17);
    GuardedImage src(21, 15, 4);
    src.fillRandom(rng);
    // Two quarter turns and two general angles.
    for (double degrees : {0.0, 90.0, 30.0, 211.7}) {
        for (int32_t flags = 0; flags < 4; ++flags) {
            SCOPED_TRACE(::testing::Message() << degrees << " degrees, flags " << flags);
            GuardedImage dst(32, 24, 8), before(32, 24);
            dst.fillRandom(rng);
            copyPixels(before, dst);
            ASSERT_EQ(zem_rotate(dst.view(), c.cx, c.cy, src.view(), kMagenta, degrees, flags),
                      ZEM_OK);
            // The mask argument stays false although the flags vary: no key pixels are planted in
            // this source, and only the model's uv() is used.
            const zemtest::Model model(degrees, c.cx, c.cy, src.image(), kMagenta, false);
            int32_t changed = 0;
            for (int32_t y = 0; y < 24; ++y) {
                for (int32_t x = 0; x < 32; ++x) {
                    double u, v;
                    model.uv(x, y, u, v);
                    const uint32_t got = dst.pixel(x, y), old = before.pixel(x, y);
                    changed += got != old;
                    // Beyond half a pixel outside the source nothing may change.
                    if (u < -0.5 || v < -0.5 || u > 21.5 || v > 15.5) {
                        // The limits are the 21 × 15 source widened by half a pixel on each side.
                        // Pixels within that half-pixel band are not compared, as a smooth edge
                        // may touch them.
                        ASSERT_EQ(got, old) << "at (" << x << ", " << y << ")";
                    } else if ((flags & ZEM_ROTATE_SMOOTH) == 0 && u > 0 && v > 0 && u < 21 &&
                               v < 15 && clearOfEdges(u) && clearOfEdges(v)) {
                        // The cast truncates, which equals rounding down only because u and v are
                        // above 0 here.
                        const uint32_t s = src.pixel(int32_t(u), int32_t(v));
                        ASSERT_EQ(got, (s & 0xFFFFFF) | (old & 0xFF000000))
                            << "at (" << x << ", " << y << ")";
                    }
                }
            }
            // Checks both directions: a visible case must change something, and an invisible one
            // nothing at all.
            EXPECT_EQ(changed > 0, c.visible);
            EXPECT_TRUE(dst.paddingIntact());
        }
    }
}

// The source's half diagonal is sqrt(21² + 15²) / 2, about 12.9, so a centre 14 pixels beyond an
// edge, as with x = -14 or y = 24 + 14 = 38, stays out of sight at any angle. The INT32 extremes
// would overflow 32-bit arithmetic such as x - cx.
INSTANTIATE_TEST_SUITE_P(
    Rotate, Clipping,
    ::testing::Values(
        ClipCase{"Inside", 16, 12, true}, ClipCase{"AcrossLeft", 0, 12, true},
        ClipCase{"AcrossRight", 32, 12, true}, ClipCase{"AcrossTop", 16, 0, true},
        ClipCase{"AcrossBottom", 16, 24, true}, ClipCase{"AcrossTopLeft", -3, -2, true},
        ClipCase{"AcrossBottomRight", 35, 27, true}, ClipCase{"JustOutsideLeft", -14, 12, false},
        ClipCase{"JustOutsideBelow", 16, 38, false}, ClipCase{"FarLeft", -100000, 12, false},
        ClipCase{"MinX", INT32_MIN, 12, false}, ClipCase{"MaxX", INT32_MAX, 12, false},
        ClipCase{"MinY", 16, INT32_MIN, false}, ClipCase{"MaxY", 16, INT32_MAX, false},
        ClipCase{"MinBoth", INT32_MIN, INT32_MIN, false},
        ClipCase{"MaxBoth", INT32_MAX, INT32_MAX, false},
        ClipCase{"MinMax", INT32_MIN, INT32_MAX, false}),
    [](const auto &info) { return std::string(info.param.name); });

// Bad arguments of the rotation's own come back as a status and leave the destination
// untouched; the bad images every entry point refuses are in ../bad_input_test.cpp.
struct BadCase {
    const char *name;
    int32_t status;
    // Receives otherwise valid arguments and breaks them in one way, so the status can be traced
    // to that fault. A plain function pointer suffices because the lambdas below capture nothing.
    void (*spoil)(ZemImage &src, double &degrees);
};

void PrintTo(const BadCase &c, std::ostream *os) { *os << c.name; }

class BadInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadInput, IsRefusedAndWritesNothing) {
    const BadCase &c = GetParam();
    std::mt19937 rng(31);
    GuardedImage src(12, 10), dst(20, 20), before(20, 20);
    src.fillRandom(rng);
    dst.fillRandom(rng);
    copyPixels(before, dst);
    // A copy of the description, so spoiling its sizes leaves src itself as it was allocated.
    ZemImage s = src.image();
    double degrees = 30.0;
    c.spoil(s, degrees);
    // The destination is compared once after the four calls, so a write by any of them shows.
    for (int32_t flags = 0; flags < 4; ++flags)
        EXPECT_EQ(zem_rotate(dst.view(), 10, 10, &s, kMagenta, degrees, flags), c.status);
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 20; ++x) ASSERT_EQ(dst.pixel(x, y), before.pixel(x, y));
    EXPECT_TRUE(dst.paddingIntact());
}

INSTANTIATE_TEST_SUITE_P(
    Rotate, BadInput,
    ::testing::Values(
        BadCase{"SourceWiderThanTheLimit", ZEM_E_GEOMETRY,
                [](ZemImage &s, double &) {
                    s.width = 1 << 28;  // never read: refused before any pixel is touched
                    s.height = 1;
                    // 4 bytes × 2^28 pixels, which still fits in int32_t. The stride thus agrees
                    // with the width, leaving the size as the reason for refusal.
                    s.stride = 1 << 30;
                }},
        BadCase{"SourceTallerThanTheLimit", ZEM_E_GEOMETRY,
                [](ZemImage &s, double &) {
                    s.width = 1;  // never read either
                    s.height = 1 << 28;
                    s.stride = 4;
                }},
        BadCase{"NotANumber", ZEM_E_ANGLE, [](ZemImage &, double &a) { a = std::nan(""); }},
        BadCase{"PlusInfinity", ZEM_E_ANGLE, [](ZemImage &, double &a) { a = HUGE_VAL; }},
        BadCase{"MinusInfinity", ZEM_E_ANGLE, [](ZemImage &, double &a) { a = -HUGE_VAL; }}),
    [](const auto &info) { return std::string(info.param.name); });

// An image with no width or no height may have a null pixel pointer, and the call must report
// success, not an error, even when the other side is huge.
TEST(Rotate, EmptyImagesSucceedWithoutTouchingPixels) {
    GuardedImage dst(5, 5), before(5, 5);
    std::mt19937 rng(2);
    dst.fillRandom(rng);
    copyPixels(before, dst);
    // The last two are wider and taller than a source with pixels may be.
    const ZemImage emptySources[] = {{nullptr, 0, 0, 0},
                                     {nullptr, 0, 7, 0},
                                     {nullptr, 7, 0, 28},
                                     {nullptr, 500000000, 0, 2000000000},
                                     {nullptr, 0, INT32_MAX, 0}};
    for (const ZemImage &s : emptySources)
        EXPECT_EQ(zem_rotate(dst.view(), 2, 2, &s, kMagenta, 45.0, 3), ZEM_OK);
    GuardedImage src(3, 3);
    // The same for an empty destination, this time with a source that does have pixels.
    const ZemImage emptyDst{nullptr, 0, 9, 0};
    EXPECT_EQ(zem_rotate(&emptyDst, 2, 2, src.view(), kMagenta, 45.0, 3), ZEM_OK);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 5; ++x) ASSERT_EQ(dst.pixel(x, y), before.pixel(x, y));
}

// Source and destination sharing memory (the same image, or the source a part of the
// destination) give what a copy of the source would have given.
struct OverlapCase {
    const char *name;
    int32_t srcX, srcY, srcW, srcH;  // the source's rectangle inside the 40 × 30 destination
};

void PrintTo(const OverlapCase &c, std::ostream *os) { *os << c.name; }

class Overlap : public ::testing::TestWithParam<OverlapCase> {};

// Runs the same rotation twice from equal destinations, once reading from the shared memory and
// once from a separate copy. Overwriting source pixels before they are read would make the two
// differ.
TEST_P(Overlap, ActsAsIfTheSourceWereCopiedFirst) {
    const OverlapCase &c = GetParam();
    std::mt19937 rng(41);
    for (double degrees : {0.0, 90.0, 30.0, -163.4}) {
        for (int32_t flags = 0; flags < 4; ++flags) {
            SCOPED_TRACE(::testing::Message() << degrees << " degrees, flags " << flags);
            GuardedImage shared(40, 30, 8), model(40, 30, 8);
            shared.fillRandom(rng);
            zemtest::sprinkleKey(shared, kMagenta, rng);
            copyPixels(model, shared);
            // Has to be filled before the first rotation, which changes the pixels it is taken
            // from.
            GuardedImage copy(c.srcW, c.srcH);
            for (int32_t y = 0; y < c.srcH; ++y)
                for (int32_t x = 0; x < c.srcW; ++x)
                    copy.setPixel(x, y, shared.pixel(c.srcX + x, c.srcY + y));
            // A view into shared, not a copy: it starts 4 bytes per pixel into the row and keeps
            // the full image's stride, so stepping a row lands in the same column. For srcX = 9
            // the start is 36 bytes in.
            const ZemImage part{shared.row(c.srcY) + 4 * c.srcX, c.srcW, c.srcH,
                                shared.image().stride};
            ASSERT_EQ(zem_rotate(shared.view(), 21, 14, &part, kMagenta, degrees, flags), ZEM_OK);
            ASSERT_EQ(zem_rotate(model.view(), 21, 14, copy.view(), kMagenta, degrees, flags),
                      ZEM_OK);
            for (int32_t y = 0; y < 30; ++y)
                for (int32_t x = 0; x < 40; ++x)
                    ASSERT_EQ(shared.pixel(x, y), model.pixel(x, y))
                        << "at (" << x << ", " << y << ")";
        }
    }
}

// Each rectangle must fit the 40 × 30 image, as the copy loop reads it unchecked; the corner case
// ends exactly at 30 + 10 = 40 and 22 + 8 = 30.
INSTANTIATE_TEST_SUITE_P(Rotate, Overlap,
                         ::testing::Values(OverlapCase{"SameImage", 0, 0, 40, 30},
                                           OverlapCase{"SourceInsideDestination", 9, 5, 17, 13},
                                           OverlapCase{"SourceAtTheCorner", 30, 22, 10, 8},
                                           OverlapCase{"OneRowOverlapping", 0, 29, 40, 1}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
