// SPDX-License-Identifier: MIT
// zem_rotate: quarter turns, the start-up call, flags, clipping and bad input.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "guarded_image.h"
#include "zemcbmp.h"

namespace {

using zemtest::GuardedImage;

constexpr uint32_t kMagenta = 0xFF00FF;
constexpr uint32_t kMagentaPixel = 0x00FF00FF;  // B = 255, G = 0, R = 255

// Source pixel a quarter turn (q × 90°) maps onto destination pixel (x, y), from the defining
// formula in exact integers: 2u = c(2x + 1 − 2cx) − s(2y + 1 − 2cy) + w, likewise v.
bool quarterSource(int q, int64_t x, int64_t y, int64_t cx, int64_t cy, int32_t w, int32_t h,
                   int32_t &sx, int32_t &sy) {
    static const int cs[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    const int c = cs[((q % 4) + 4) % 4][0], s = cs[((q % 4) + 4) % 4][1];
    const int64_t dx2 = 2 * x + 1 - 2 * cx, dy2 = 2 * y + 1 - 2 * cy;
    const int64_t u2 = c * dx2 - s * dy2 + w, v2 = s * dx2 + c * dy2 + h;
    const int64_t u = u2 >= 0 ? u2 / 2 : -((1 - u2) / 2), v = v2 >= 0 ? v2 / 2 : -((1 - v2) / 2);
    if (u < 0 || u >= w || v < 0 || v >= h) return false;
    sx = int32_t(u);
    sy = int32_t(v);
    return true;
}

void expectQuarterTurn(const GuardedImage &dst, const GuardedImage &before, const GuardedImage &src,
                       int q, int32_t cx, int32_t cy, bool mask) {
    for (int32_t y = 0; y < dst.image().height; ++y) {
        for (int32_t x = 0; x < dst.image().width; ++x) {
            uint32_t want = before.pixel(x, y);
            int32_t sx, sy;
            if (quarterSource(q, x, y, cx, cy, src.image().width, src.image().height, sx, sy)) {
                const uint32_t s = src.pixel(sx, sy) & 0xFFFFFF;
                if (!(mask && s == kMagentaPixel)) want = s | (want & 0xFF000000);
            }
            ASSERT_EQ(dst.pixel(x, y), want) << "at (" << x << ", " << y << ")";
        }
    }
}

void copyPixels(GuardedImage &to, const GuardedImage &from) {
    for (int32_t y = 0; y < from.image().height; ++y)
        for (int32_t x = 0; x < from.image().width; ++x) to.setPixel(x, y, from.pixel(x, y));
}

struct QuarterCase {
    const char *name;
    double degrees;
    int quarter;
    int32_t srcW, srcH, cx, cy;
};

class QuarterTurns : public ::testing::TestWithParam<QuarterCase> {};

TEST_P(QuarterTurns, AreExactPermutationsForEveryFlag) {
    const QuarterCase &c = GetParam();
    std::mt19937 rng(7);
    GuardedImage src(c.srcW, c.srcH, 12);
    src.fillRandom(rng);
    for (int32_t i = 0; i < c.srcW * c.srcH / 5; ++i)
        src.setPixel(int32_t(rng() % c.srcW), int32_t(rng() % c.srcH), kMagentaPixel);
    for (int32_t flags = 0; flags < 4; ++flags) {
        SCOPED_TRACE(flags);
        GuardedImage dst(41, 37, 8), before(41, 37, 8);
        dst.fillRandom(rng);
        copyPixels(before, dst);
        ASSERT_EQ(zem_rotate(dst.view(), c.cx, c.cy, src.view(), kMagenta, c.degrees, flags),
                  ZEM_OK);
        expectQuarterTurn(dst, before, src, c.quarter, c.cx, c.cy, flags & 1);
        EXPECT_TRUE(dst.paddingIntact());
    }
}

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

}  // namespace
