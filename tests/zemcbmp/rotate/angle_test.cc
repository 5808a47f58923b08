// SPDX-License-Identifier: MIT
// The rotation's cosine and sine: exact bits on every system, their accuracy, and the bytes of
// many computed angles, which must be those of the Linux x86-64 build everywhere.
#include "angle.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "rotate.h"
#include "zemcbmp.h"

namespace {

using zem::rotate::Turn;
using zem::rotate::turnOf;

constexpr double kOne = 4294967296.0;  // 1.0 in 32.32, as the per-pixel steps are

struct AngleCase {
    const char *name;
    double degrees;
    double c, s;     // the bits every system must give
    int64_t du, dv;  // the per-pixel steps round(c · 2^32), round(s · 2^32)
};
void PrintTo(const AngleCase &c, std::ostream *os) { *os << c.name; }

class Angles : public testing::TestWithParam<AngleCase> {};

TEST_P(Angles, GiveTheSameBitsAndStepsOnEverySystem) {
    const AngleCase &a = GetParam();
    const Turn t = turnOf(a.degrees);
    EXPECT_EQ(t.c, a.c) << std::hexfloat << t.c;
    EXPECT_EQ(t.s, a.s) << std::hexfloat << t.s;
    EXPECT_EQ(zem::rotate::roundToInteger(t.c * kOne), a.du);
    EXPECT_EQ(zem::rotate::roundToInteger(t.s * kOne), a.dv);
    EXPECT_FALSE(t.quarter);
}

// The first row's cosine is the one whose step glibc's and MinGW's libm rounded differently
// (c · 2^32 lies within an ulp of a half); the next four are angles where their sine or cosine
// differed in the last bit.
INSTANTIATE_TEST_SUITE_P(
    Rotate, Angles,
    testing::Values(AngleCase{"StepOnAHalf", 0x1.5e62405c856bp+5, 0x1.718dc392fffffp-1,
                              0x1.625d3ed12d4b3p-1, 3100041673, 2972622697},
                    AngleCase{"LibmsDifferInSine", -0x1.1c18efb599707p+8, 0x1.f2d56baeae1a2p-3,
                              0x1.f0948265ed6c8p-1, 1046130038, 4165615923},
                    AngleCase{"LibmsDifferInSineAgain", 0x1.7a306ffe2b92p+7, -0x1.f990410a5c9eep-1,
                              -0x1.43b7a01c7918dp-3, -4240973957, -678884356},
                    AngleCase{"LibmsDifferInCosine", -0x1.160f4e9e645ep+8, 0x1.1f2490872a3a7p-3,
                              0x1.faf14f0a84e01p-1, 602182161, 4252542853},
                    AngleCase{"LibmsDifferInCosineAgain", -0x1.0370587b75a62p+8,
                              -0x1.775e07a7c3379p-3, 0x1.f7539f0393de2p-1, -787202293, 4222209922},
                    AngleCase{"Thirty", 30, 0x1.bb67ae8584caap-1, 0x1p-1, 3719550787, 2147483648},
                    AngleCase{"TenthOfADegree", 0.1, 0x1.ffffcce4c8e64p-1, 0x1.c98701025eb2p-10,
                              4294960754, 7496128},
                    AngleCase{"FortyFive", 45, 0x1.6a09e667f3bcdp-1, 0x1.6a09e667f3bcdp-1,
                              3037000500, 3037000500},
                    AngleCase{"MinusFortyFive", -45, 0x1.6a09e667f3bcdp-1, -0x1.6a09e667f3bcdp-1,
                              3037000500, -3037000500},
                    AngleCase{"DemoAngle", 123.4, -0x1.19d89c8f7c61ap-1, 0x1.ab712ddbb4209p-1,
                              -2364296776, 3585644270},
                    AngleCase{"NearlyAWholeTurnBack", -359.9, 0x1.ffffcce4c8e64p-1,
                              0x1.c98701025f245p-10, 4294960754, 7496128},
                    AngleCase{"LargestDouble", std::numeric_limits<double>::max(),
                              -0x1.3b37fb1bdc939p-1, 0x1.9376253f463d1p-1, -2644245902, 3384480416},
                    AngleCase{"TenToThe22", 1e22, 0x1.63a1a7e0b738ap-3, -0x1.f838b8c811c17p-1,
                              745813244, -4229717092},
                    AngleCase{"Tiny", 1e-300, 1, 0x1.7f00f350a8dddp-1003, 4294967296, 0}),
    testing::PrintToStringParamName());

TEST(Rotate, QuarterTurnsAreExactAndMirroredAnglesMirrorTheSine) {
    const double quarters[][3] = {{0, 1, 0},     {90, 0, 1},   {-90, 0, -1}, {180, -1, 0},
                                  {-180, -1, 0}, {270, 0, -1}, {720, 1, 0},  {-0.0, 1, 0}};
    for (const auto &q : quarters) {
        const Turn t = turnOf(q[0]);
        EXPECT_TRUE(t.quarter) << q[0];
        EXPECT_EQ(t.c, q[1]) << q[0];
        EXPECT_EQ(t.s, q[2]) << q[0];
    }
    for (double d : {0.1, 1.0, 29.9, 44.999, 45.0, 60.0, 91.5, 179.75, 300.25}) {
        const Turn a = turnOf(d), b = turnOf(-d);
        EXPECT_EQ(a.c, b.c) << d;
        EXPECT_EQ(a.s, -b.s) << d;
    }
}

// splitmix64: the same sequence on every system, which <random>'s distributions are not.
uint64_t nextRandom(uint64_t &state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}
double unitRandom(uint64_t &state) { return double(nextRandom(state) >> 11) * 0x1p-53; }

// The error of each result in units in the last place of the exact value, which long double
// (64 or 113 bits) carries closely enough to tell tenths of a double's ulp.
TEST(Rotate, CosineAndSineAreWithinEightTenthsOfAnUlp) {
    if (std::numeric_limits<long double>::digits < 64)
        GTEST_SKIP() << "long double is no wider than double here";
    const long double radiansPerDegree = 3.14159265358979323846264338327950288L / 180;
    uint64_t state = 1;
    double worstCos = 0, worstSin = 0;
    for (int i = 0; i < 20000; ++i) {
        // Half of them in whole tenths of a degree, the demo's angles.
        double f = unitRandom(state) * 90 - 45;
        if (i % 2) f = std::nearbyint(f * 10) / 10;
        const Turn t = turnOf(f);
        const long double rad = f * radiansPerDegree;
        const long double c = std::cos(rad), s = std::sin(rad);
        auto ulps = [](double got, long double want) {
            const double w = double(want), a = std::fabs(w);
            const double ulp = std::nextafter(a, 2.0) - a;
            return want == 0 ? (got == 0 ? 0.0 : 1e9) : double(std::fabs(got - want)) / ulp;
        };
        worstCos = std::max(worstCos, ulps(t.c, c));
        worstSin = std::max(worstSin, ulps(t.s, s));
    }
    EXPECT_LE(worstCos, 0.8);
    EXPECT_LE(worstSin, 0.8);
}

// FNV-1a over bytes.
struct Digest {
    uint64_t value = 0xCBF29CE484222325u;
    void add(const void *data, size_t size) {
        for (size_t i = 0; i < size; ++i) {
            value ^= static_cast<const uint8_t *>(data)[i];
            value *= 0x100000001B3u;
        }
    }
};

constexpr int kBlocks = 20, kAnglesPerBlock = 100;

// Digests of 2000 random angles in [−360°, 360°), 100 a block: for each, the bits of cos and
// sin and the bytes zem_rotate draws in each mode onto a random destination, as the Linux
// x86-64 build gives them. Every system's build must give the same: a changed row means the
// rotation's bytes changed (print the new table with the failure below to accept them).
constexpr uint64_t kExpectedDigests[kBlocks] = {
#include "angle_digests.inc"
};

TEST(Rotate, ComputedAnglesDrawTheSameBytesOnEverySystem) {
    constexpr int32_t kSrcW = 70, kSrcH = 50, kDstW = 80, kDstH = 60;
    std::vector<uint32_t> src(kSrcW * kSrcH), dst(kDstW * kDstH);
    uint64_t state = 20270102;
    for (uint32_t &p : src) {
        const uint64_t r = nextRandom(state);
        p = r % 5 == 0 ? 0xFFFF00FFu : uint32_t(r >> 8);  // a fifth of the pixels keyed
    }
    const ZemImage srcImage{reinterpret_cast<uint8_t *>(src.data()), kSrcW, kSrcH, 4 * kSrcW};
    const ZemImage dstImage{reinterpret_cast<uint8_t *>(dst.data()), kDstW, kDstH, 4 * kDstW};
    const int32_t modes[] = {0, ZEM_ROTATE_SMOOTH, ZEM_ROTATE_MASK,
                             ZEM_ROTATE_SMOOTH | ZEM_ROTATE_MASK};
    uint64_t got[kBlocks];
    for (int block = 0; block < kBlocks; ++block) {
        Digest digest;
        for (int i = 0; i < kAnglesPerBlock; ++i) {
            const double degrees = unitRandom(state) * 720 - 360;
            const Turn t = turnOf(degrees);
            digest.add(&t.c, sizeof t.c);
            digest.add(&t.s, sizeof t.s);
            const int32_t cx = int32_t(nextRandom(state) % 100) - 10;
            const int32_t cy = int32_t(nextRandom(state) % 80) - 10;
            for (int32_t mode : modes) {
                for (uint32_t &p : dst) p = uint32_t(nextRandom(state));
                ASSERT_EQ(zem_rotate(&dstImage, cx, cy, &srcImage, 0xFF00FF, degrees, mode),
                          ZEM_OK);
                digest.add(dst.data(), 4 * dst.size());
            }
        }
        got[block] = digest.value;
    }
    std::string table;
    for (uint64_t g : got) {
        char line[40];
        std::snprintf(line, sizeof line, "    0x%016" PRIX64 "u,\n", g);
        table += line;
    }
    for (int block = 0; block < kBlocks; ++block)
        EXPECT_EQ(got[block], kExpectedDigests[block])
            << "angles " << block * kAnglesPerBlock << " to " << (block + 1) * kAnglesPerBlock - 1
            << "; this build's table:\n"
            << table;
}

}  // namespace
