// SPDX-License-Identifier: MIT
// zem_rotate against the real-valued formula in double precision: smooth within the header's
// bound per channel, nearest exact except where a coordinate lies within rounding of a pixel
// edge; the masked smooth edge never blends toward the key; and the exact run bounds behind both.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <tuple>

#include "guarded_image.h"
#include "rotate.h"
#include "rotate_support.h"
#include "zemcbmp.h"

namespace {

using zemtest::channel;
using zemtest::GuardedImage;
using zemtest::Model;

// One random call of zem_rotate: the source and destination sizes, the centre in destination
// pixels, and the angle, flags and key passed on to it.
struct Scene {
    int32_t sw, sh, dw, dh, cx, cy;
    double degrees;
    int32_t flags;
    uint32_t key;
};

// The draws are separate statements, so their order is fixed and a seed names its scene. No image
// is empty: sides run from 1 to 40 in the source and 1 to 60 in the destination. The centre may
// lie outside the destination: with dw = 60, rng() % 100 - 20 gives -20 to 79.
Scene randomScene(std::mt19937 &rng) {
    Scene s;
    s.sw = 1 + int32_t(rng() % 40);
    s.sh = 1 + int32_t(rng() % 40);
    s.dw = 1 + int32_t(rng() % 60);
    s.dh = 1 + int32_t(rng() % 60);
    s.cx = int32_t(rng() % (s.dw + 40)) - 20;
    s.cy = int32_t(rng() % (s.dh + 40)) - 20;
    s.degrees = std::uniform_real_distribution<double>(-360, 360)(rng);
    // All 32 bits are random, so bits besides the named ones are set too, and the tests still
    // expect ZEM_OK. Each test then forces or clears ZEM_ROTATE_SMOOTH and leaves ZEM_ROTATE_MASK
    // to chance.
    s.flags = int32_t(rng());
    s.key = rng() % 2 ? zemtest::kMagenta : uint32_t(rng()) & 0xFFFFFF;
    return s;
}

::testing::Message describe(uint32_t seed, const Scene &s) {
    return ::testing::Message() << "seed " << seed << ": src " << s.sw << "x" << s.sh << ", dst "
                                << s.dw << "x" << s.dh << ", centre (" << s.cx << ", " << s.cy
                                << "), " << s.degrees << " degrees, flags " << s.flags;
}

// The top byte stays random, so the check that zem_rotate preserves it still has varied values to
// compare.
void blackOrWhite(GuardedImage &img, std::mt19937 &rng) {
    for (int32_t y = 0; y < img.image().height; ++y)
        for (int32_t x = 0; x < img.image().width; ++x)
            img.setPixel(x, y, (rng() & 0xFF000000) | (rng() % 2 ? 0xFFFFFF : 0));
}

// Each seed draws a scene, keeps a copy of the destination, rotates, and compares every channel
// with the unrounded value of the model.
TEST(RotateModel, SmoothStaysWithinTheBoundOfTheRealValuedFormula) {
    double worst = 0;
    for (uint32_t seed = 0; seed < 1000; ++seed) {
        std::mt19937 rng(seed);
        Scene s = randomScene(rng);
        s.flags |= ZEM_ROTATE_SMOOTH;
        SCOPED_TRACE(describe(seed, s));
        GuardedImage src(s.sw, s.sh, 4), dst(s.dw, s.dh, 8), before(s.dw, s.dh);
        src.fillRandom(rng);
        dst.fillRandom(rng);
        if (seed % 2) {
            // Black and white only: the steepest gradients, where weight rounding shows most.
            blackOrWhite(src, rng);
            blackOrWhite(dst, rng);
        }
        // The key goes in last, because either fill above would overwrite it.
        if (s.flags & ZEM_ROTATE_MASK) zemtest::sprinkleKey(src, s.key, rng);
        // zem_rotate draws over dst, but the model needs the old pixels, both as the background of
        // its blend and for the X byte.
        zemtest::copyPixels(before, dst);
        ASSERT_EQ(zem_rotate(dst.view(), s.cx, s.cy, src.view(), s.key, s.degrees, s.flags),
                  ZEM_OK);
        const Model model(s.degrees, s.cx, s.cy, src.image(), s.key, s.flags & ZEM_ROTATE_MASK);
        for (int32_t y = 0; y < s.dh; ++y) {
            for (int32_t x = 0; x < s.dw; ++x) {
                double want[3];
                model.smooth(src, x, y, before.pixel(x, y), want);
                const uint32_t got = dst.pixel(x, y);
                ASSERT_EQ(got >> 24, before.pixel(x, y) >> 24) << "X byte at " << x << ", " << y;
                for (int c = 0; c < 3; ++c) {
                    // The model's value is not rounded, so even a perfect result can be off by a
                    // half: 127.5 drawn as 128 has an error of 0.5. The tolerance has to cover
                    // that as well as the weight rounding.
                    const double error = std::fabs(channel(got, c) - want[c]);
                    worst = std::max(worst, error);
                    ASSERT_LE(error, zemtest::kSmoothTolerance)
                        << "channel " << c << " at " << x << ", " << y;
                }
            }
        }
        ASSERT_TRUE(dst.paddingIntact());
    }
    // A failed ASSERT returns from the test at once, so this figure is reported only when every
    // pixel passed.
    RecordProperty("worst_error", std::to_string(worst));
    std::printf("largest smooth error against the model: %.4f\n", worst);
}

TEST(RotateModel, NearestMatchesTheFormulaAwayFromPixelEdges) {
    int32_t nearEdge = 0;
    for (uint32_t seed = 0; seed < 400; ++seed) {
        std::mt19937 rng(seed);
        Scene s = randomScene(rng);
        // Only the smooth bit is cleared; the mask bit and the other random bits stay.
        s.flags &= ~ZEM_ROTATE_SMOOTH;
        SCOPED_TRACE(describe(seed, s));
        GuardedImage src(s.sw, s.sh, 4), dst(s.dw, s.dh, 8), before(s.dw, s.dh);
        src.fillRandom(rng);
        if (s.flags & ZEM_ROTATE_MASK) zemtest::sprinkleKey(src, s.key, rng);
        dst.fillRandom(rng);
        zemtest::copyPixels(before, dst);
        ASSERT_EQ(zem_rotate(dst.view(), s.cx, s.cy, src.view(), s.key, s.degrees, s.flags),
                  ZEM_OK);
        const Model model(s.degrees, s.cx, s.cy, src.image(), s.key, s.flags & ZEM_ROTATE_MASK);
        for (int32_t y = 0; y < s.dh; ++y) {
            for (int32_t x = 0; x < s.dw; ++x) {
                double u, v;
                model.uv(x, y, u, v);
                // The source pixel is the floor, not the truncation: u = 3.7 picks column 3, and u
                // = -0.2 picks -1, outside the source, where truncation would wrongly give column
                // 0.
                const double fu = std::floor(u), fv = std::floor(v);
                // The old pixel is the expected one unless the model counts the source pixel. If
                // it does, the colour comes from the source and the top byte still from the
                // destination.
                uint32_t want = before.pixel(x, y);
                if (model.counts(src, int64_t(fu), int64_t(fv)))
                    want = (src.pixel(int32_t(fu), int32_t(fv)) & 0xFFFFFF) | (want & 0xFF000000);
                if (dst.pixel(x, y) == want) continue;
                // The 32.32 coordinates may round across a pixel edge close to it.
                const double tolerance = zemtest::nearestEdgeTolerance(x);
                // The distance to the nearest whole number, on either axis. With u = 2.9999999999,
                // std::round gives 3 and the distance is about 1e-10, so the fixed-point
                // coordinate may already fall in column 3 while the model stays in column 2.
                const bool edge = std::fabs(u - std::round(u)) < tolerance ||
                                  std::fabs(v - std::round(v)) < tolerance;
                ASSERT_TRUE(edge) << "at " << x << ", " << y << " (u " << u << ", v " << v << ")";
                // Counts the mismatches excused by the tolerance, not all pixels near an edge;
                // those that match have already moved on.
                ++nearEdge;
            }
        }
    }
    std::printf("pixels on a rounding edge: %d\n", nearEdge);
}

// A white square bordered by the key on a black destination: every mixed pixel is a weighted
// mean of white and black, so B = G = R exactly; a blend toward magenta would lift R and B above
// G. Without the mask the same scene must show that fringe, or the check proves nothing.
int32_t fringePixels(double degrees, int32_t flags, int32_t &mixedPixels) {
    // The destination leaves room for any angle: turned about its middle, the source reaches
    // sqrt(12² + 10²), about 15.6 pixels, and (24, 22) is at least 22 from each side.
    GuardedImage src(24, 20, 0), dst(48, 44, 0);
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 24; ++x) {
            // A border of 4 key pixels on every side leaves a white block of 16 × 12.
            const bool inner = x >= 4 && x < 20 && y >= 4 && y < 16;
            src.setPixel(x, y, inner ? 0x00FFFFFF : zemtest::kMagentaPixel);
        }
    for (int32_t y = 0; y < 44; ++y)
        for (int32_t x = 0; x < 48; ++x) dst.setPixel(x, y, 0xFF000000);
    // EXPECT_EQ and not ASSERT_EQ, which needs a function returning void.
    EXPECT_EQ(zem_rotate(dst.view(), 24, 22, src.view(), zemtest::kMagenta, degrees, flags),
              ZEM_OK);
    int32_t fringe = 0;
    mixedPixels = 0;
    for (int32_t y = 0; y < 44; ++y)
        for (int32_t x = 0; x < 48; ++x) {
            const uint32_t p = dst.pixel(x, y);
            const int b = channel(p, 0), g = channel(p, 1), r = channel(p, 2);
            // Green tells white from magenta. Half white over black is (128, 128, 128): mixed, no
            // fringe. Half magenta over black is (128, 0, 128): fringe, not mixed. Untouched black
            // is neither.
            if (g > 0 && g < 255) ++mixedPixels;
            if (b != g || r != g) ++fringe;
        }
    return fringe;
}

TEST(RotateModel, MaskedSmoothEdgesCarryNoKeyColour) {
    // None of these is a multiple of 90 degrees, where the cosine and sine are exactly 0 or ±1 and
    // the edges may need no mixing.
    for (double degrees : {0.5, 17.0, 30.0, 45.0, 89.9, 133.3, -71.0}) {
        SCOPED_TRACE(degrees);
        int32_t mixed = 0;
        EXPECT_EQ(fringePixels(degrees, ZEM_ROTATE_MASK | ZEM_ROTATE_SMOOTH, mixed), 0);
        // Without this, a call that drew nothing or did not smooth would also show no fringe and
        // pass.
        EXPECT_GT(mixed, 0) << "the edges should be antialiased";
        int32_t unused = 0;
        EXPECT_GT(fringePixels(degrees, ZEM_ROTATE_SMOOTH, unused), 0)
            << "unmasked, the key is drawn and must show";
    }
}

TEST(RotateModel, MaskedNearestNeverDrawsTheKey) {
    std::mt19937 rng(11);
    GuardedImage src(37, 23, 0), dst(64, 64, 0);
    src.fillRandom(rng);
    zemtest::sprinkleKey(src, zemtest::kMagenta, rng);
    // A plain black destination holds no key, so a key-coloured pixel after the call can only have
    // been drawn from the source. A random fill could contain one by itself.
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x) dst.setPixel(x, y, 0);
    ASSERT_EQ(zem_rotate(dst.view(), 32, 32, src.view(), zemtest::kMagenta, 30.0, ZEM_ROTATE_MASK),
              ZEM_OK);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x)
            ASSERT_NE(dst.pixel(x, y) & 0xFFFFFF, zemtest::kMagentaPixel) << x << ", " << y;
}

// The run bounds are exact integer arithmetic; compare them with counting.
TEST(RotateRuns, NarrowRunKeepsExactlyTheIndicesInRange) {
    std::mt19937_64 rng(5);
    // 1.0 in 32.32 fixed point. Steps are a cosine or sine in this form, so their size never
    // exceeds it.
    const int64_t one = int64_t(1) << 32;
    const int64_t steps[] = {0, 1, -1, one, -one, one - 1, -(one - 1), 3719550787, -1794967296};
    for (int i = 0; i < 20000; ++i) {
        // The first nine rounds take the listed steps; the others draw from -one to one, both ends
        // included.
        const int64_t step = i < 9 ? steps[i] : int64_t(rng() % (2 * one + 1)) - one;
        const int64_t hiIndex = int64_t(rng() % 200);
        // May equal hiIndex, which gives narrowRun a run that is empty from the start.
        const int64_t loIndex = int64_t(rng() % (hiIndex + 1));
        const int64_t start = int64_t(rng() % (400 * one)) - 200 * one;
        const int64_t low = int64_t(rng() % (200 * one)) - 100 * one;
        const int64_t high = low + int64_t(rng() % (200 * one));
        int64_t lo = loIndex, hi = hiIndex;
        // lo and hi go in as the half-open index run to search and come back narrowed to the
        // indices whose coordinate lies in [low, high], both bounds included.
        zem::rotate::narrowRun(start, step, low, high, lo, hi);
        // The coordinate moves in one direction as k grows, so the indices in range are contiguous
        // and the first and last describe them all.
        int64_t wantLo = hiIndex, wantHi = hiIndex;
        bool seen = false;
        for (int64_t k = loIndex; k < hiIndex; ++k) {
            const int64_t c = start + k * step;
            if (c < low || c > high) continue;
            if (!seen) wantLo = k;
            wantHi = k + 1;
            seen = true;
        }
        SCOPED_TRACE(::testing::Message()
                     << "start " << start << ", step " << step << ", [" << low << ", " << high
                     << "], indices [" << loIndex << ", " << hiIndex << ")");
        if (!seen) {
            // An empty result may be any pair with lo >= hi; its exact ends are not compared here.
            ASSERT_GE(lo, hi);
        } else {
            ASSERT_EQ(lo, wantLo);
            ASSERT_EQ(hi, wantHi);
        }
    }
}

TEST(RotateRuns, NarrowRunHandlesExtremeMagnitudes) {
    const int64_t big = int64_t(1) << 61, one = int64_t(1) << 32;
    // Indices are half-open and coordinate bounds inclusive. For start 7 * one - 1 and step -one,
    // k = 4 gives 3 * one - 1, the upper bound itself, and k = 6 gives one - 1, while k = 7 is
    // negative: the run is [4, 7). From -2^61 in steps of 2^32, zero is 2^29 steps away, far
    // beyond 1000 indices.
    struct Case {
        int64_t start, step, low, high, lo, hi, wantLo, wantHi;
    } cases[] = {
        {-big, one, 0, one - 1, 0, 1000, 1000, 1000},  // never reaches the range
        {big, -one, 0, one - 1, 0, 1000, 1000, 1000},
        {-5 * one, one, 0, one - 1, 0, 1000, 5, 6},  // one index lands inside
        {-5 * one, one, 0, 3 * one - 1, 0, 1000, 5, 8},
        {7 * one - 1, -one, 0, 3 * one - 1, 0, 1000, 4, 7},
        {0, 0, 0, 0, 3, 9, 3, 9},   // constant and inside
        {1, 0, 0, 0, 3, 9, 9, 9},   // constant and outside
        {-1, 1, 0, 0, 0, 5, 1, 2},  // the smallest step
    };
    for (const Case &c : cases) {
        int64_t lo = c.lo, hi = c.hi;
        zem::rotate::narrowRun(c.start, c.step, c.low, c.high, lo, hi);
        if (c.wantLo >= c.wantHi) {
            EXPECT_GE(lo, hi) << c.start << " " << c.step;
        } else {
            EXPECT_EQ(lo, c.wantLo) << c.start << " " << c.step;
            EXPECT_EQ(hi, c.wantHi) << c.start << " " << c.step;
        }
    }
}

// The run and its interior together must give exactly what narrowRun's divisions give for each,
// empty ones included: steps of every size and sign, margins up to a pixel, starts and bounds of
// every magnitude allowed, and ends a whole number of steps from the start, or one off.
TEST(RotateRuns, NarrowRunAndInteriorMatchTwoNarrowRuns) {
    const int64_t one = int64_t(1) << 32;
    const int64_t steps[] = {0,
                             1,
                             -1,
                             2,
                             -2,
                             3,
                             -4095,
                             one,
                             -one,
                             one - 1,
                             1 - one,
                             int64_t(1) << 31,
                             -(int64_t(1) << 31) - 1,
                             3719550787,
                             -1794967296,
                             74961};
    std::mt19937_64 rng(20);
    // The shift keeps between 1 and `bits` random bits, so small values come up as often as huge
    // ones. With bits = 61 the shift runs from 63, giving 0 or 1, down to 3, giving up to 2^61 -
    // 1.
    auto magnitude = [&](int bits) {  // log-uniform below 2^bits, either sign
        const auto m = int64_t(rng() >> (64 - (1 + rng() % bits)));
        return rng() % 2 ? m : -m;
    };
    for (const int64_t step : steps) {
        for (int i = 0; i < 5000; ++i) {
            // Three rounds in four use a whole pixel; the rest draw from 0 to one, both included.
            const int64_t margin = i % 4 ? one : int64_t(rng() % uint64_t(one + 1));
            const zem::rotate::RunStep runStep(step, margin);
            int64_t low = magnitude(61), high = magnitude(61);
            if (i % 3) std::tie(low, high) = std::minmax(low, high);
            int64_t start = magnitude(62);
            // Step 0 is left out because the step count below divides by its size.
            if (i % 2 && step != 0) {
                // An end of the run or the interior a whole number of steps away, or one off.
                const int64_t ends[] = {low, high, low + margin, high - margin};
                // Limits q so that q * |step| is at most 2^60: for step one, q is at most 2^28.
                // Added to an end of about 2^61, start stays below 2^62.
                const int64_t q =
                    std::abs(magnitude(62)) % (((int64_t(1) << 60) / std::abs(step)) + 1);
                // An exact hit is where rounding a division the wrong way shows. With step 3 and
                // high 30, start 0 reaches 30 at k = 10 and the run ends at 11; start 1 reaches 31
                // there, so it ends at 10.
                start = ends[rng() % 4] + (rng() % 2 ? q : -q) * step + int64_t(rng() % 3) - 1;
            }
            const auto hi = int64_t(rng() % (uint64_t(1) << 31));
            // Every eighth round passes a run that is already empty, with lo beyond hi.
            const auto lo = i % 8 == 0 ? hi + 5 : int64_t(rng() % uint64_t(hi + 1));
            // Every fifth round gives the interior its own indices, unrelated to those of the run;
            // otherwise both start from the same ones.
            const auto innerHi = i % 5 ? hi : int64_t(rng() % (uint64_t(1) << 31));
            const auto innerLo = i % 5 ? lo : int64_t(rng() % uint64_t(innerHi + 1));
            int64_t gotLo = lo, gotHi = hi, gotInnerLo = innerLo, gotInnerHi = innerHi;
            zem::rotate::narrowRunAndInterior(start, runStep, low, high, gotLo, gotHi, gotInnerLo,
                                              gotInnerHi);
            int64_t wantLo = lo, wantHi = hi, wantInnerLo = innerLo, wantInnerHi = innerHi;
            zem::rotate::narrowRun(start, step, low, high, wantLo, wantHi);
            // The interior is the same search with both bounds moved inward by the margin. If they
            // cross, no index qualifies.
            zem::rotate::narrowRun(start, step, low + margin, high - margin, wantInnerLo,
                                   wantInnerHi);
            // Unlike the two tests above, the ends must agree exactly even when a run is empty.
            ASSERT_TRUE(gotLo == wantLo && gotHi == wantHi && gotInnerLo == wantInnerLo &&
                        gotInnerHi == wantInnerHi)
                << "start " << start << ", step " << step << ", margin " << margin << ", [" << low
                << ", " << high << "], indices [" << lo << ", " << hi << "), [" << innerLo << ", "
                << innerHi << "): got [" << gotLo << ", " << gotHi << "), [" << gotInnerLo << ", "
                << gotInnerHi << "), want [" << wantLo << ", " << wantHi << "), [" << wantInnerLo
                << ", " << wantInnerHi << ")";
        }
    }
}

// MinGW-w64's std::llround gives 1 for the double just below 0.5 (and −1 for its negative), as
// if it added 0.5 in double; there the oracle rounds half away from zero in the 80-bit long
// double, where x ± 0.5 is exact for every |x| < 2^63.
int64_t llroundOracle(double x) {
#if defined(__MINGW32__) && (defined(__x86_64__) || defined(__i386__))
    const long double l = x;
    // Halves go away from zero on both sides: 2.5 gives floor(3.0) = 3 and -2.5 gives ceil(-3.0) =
    // -3.
    return int64_t(x < 0 ? std::ceil(l - 0.5L) : std::floor(l + 0.5L));
#else
    return std::llround(x);
#endif
}

// The coordinates of every row start are rounded by roundToInteger, which must give exactly
// what std::llround gives.
TEST(RotateRuns, RoundToIntegerIsLlround) {
    // From 2^52 on a double has no fraction bits, so two52 - 0.5 is the last value with a half to
    // round. 2^62 still fits int64_t.
    const double two52 = 4503599627370496.0, two62 = 4611686018427387904.0;
    const double cases[] = {0.0,
                            -0.0,
                            0.5,
                            -0.5,
                            1.5,
                            -1.5,
                            2.5,
                            -2.5,
                            std::nextafter(0.5, 0.0),
                            std::nextafter(-0.5, 0.0),
                            std::nextafter(0.5, 1.0),
                            std::nextafter(1.5, 1.0),
                            two52 - 0.5,
                            -(two52 - 0.5),
                            two52 + 1,
                            two62,
                            -two62,
                            std::nextafter(two62, 0.0),
                            4294967296.0 * 0.8660254037844386,
                            -4294967296.0 * 0.5};
    for (const double x : cases) EXPECT_EQ(zem::rotate::roundToInteger(x), llroundOracle(x)) << x;
    std::mt19937_64 rng(3);
    for (int i = 0; i < 100000; ++i) {
        // A fraction from -1 to 1 scaled by 2^0 to 2^62, so all magnitudes occur and the result
        // always fits int64_t.
        const double x =
            std::ldexp(double(int64_t(rng())) / 9223372036854775808.0, int(rng() % 63));
        ASSERT_EQ(zem::rotate::roundToInteger(x), llroundOracle(x)) << x;
        // Random values seldom land on a half, so one is built from each: 3.7 gives 3.5, which
        // rounds to 4, and -3.7 gives -3.5, which rounds to -4. For larger values the sum is just
        // another whole number.
        const double half = std::floor(x) + 0.5;  // exact below 2^52
        ASSERT_EQ(zem::rotate::roundToInteger(half), llroundOracle(half)) << half;
    }
}

}  // namespace
