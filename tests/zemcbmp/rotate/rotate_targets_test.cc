// SPDX-License-Identifier: MIT
// Every compiled SIMD target against the reference kernels, bit for bit, over seeded random
// geometry: widths 0 to 67 and a large odd one, padded and misaligned strides, random centres,
// angles and flags, all images behind guard pages.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <utility>

#include "each_target.h"
#include "guarded_image.h"
#include "rotate.h"
#include "rotate_support.h"
#include "zemcbmp.h"

namespace {

using zemtest::GuardedImage;

using zemtest::EachTarget;

int32_t side(std::mt19937 &rng) {
    if (rng() % 16 == 0) return 1001 + 2 * int32_t(rng() % 8);  // large and odd
    return int32_t(rng() % 68);
}

double angle(std::mt19937 &rng) {
    switch (rng() % 8) {
        case 0:
            return 90.0 * (int(rng() % 9) - 4);  // quarter
        case 1:
            return 90.0 * (int(rng() % 9) - 4) + (int(rng() % 3) - 1) * 1e-9;  // near one
        case 2:
            return std::ldexp(double(rng()), int(rng() % 40));  // huge
        default:
            return std::uniform_real_distribution<double>(-720, 720)(rng);
    }
}

int32_t centre(std::mt19937 &rng, int32_t dstSide) {
    if (rng() % 32 == 0)
        return rng() % 2 ? INT32_MIN + int32_t(rng() % 3) : INT32_MAX - int32_t(rng() % 3);
    return int32_t(rng() % (dstSide + 81)) - 40;
}

void compareOnce(uint32_t seed) {
    std::mt19937 rng(seed);
    const int32_t sw = side(rng), sh = rng() % 16 == 0 ? 301 : int32_t(rng() % 68);
    const int32_t dw = side(rng), dh = int32_t(rng() % 68);
    GuardedImage src(sw, sh, int32_t(rng() % 10)), fast(dw, dh, int32_t(rng() % 10));
    GuardedImage ref(dw, dh, fast.image().stride - 4 * dw);
    src.fillRandom(rng);
    const uint32_t key = rng() % 2 ? zemtest::kMagenta : uint32_t(rng()) & 0xFFFFFF;
    zemtest::sprinkleKey(src, key, rng);
    fast.fillRandom(rng);
    zemtest::copyPixels(ref, fast);
    const int32_t cx = centre(rng, dw), cy = centre(rng, dh);
    const double degrees = angle(rng);
    const int32_t flags = int32_t(rng());
    SCOPED_TRACE(::testing::Message() << "seed " << seed << ": src " << sw << "x" << sh << ", dst "
                                      << dw << "x" << dh << ", centre (" << cx << ", " << cy
                                      << "), " << degrees << " degrees, flags " << flags);
    ASSERT_EQ(zem_rotate(fast.view(), cx, cy, src.view(), key, degrees, flags), ZEM_OK);
    ASSERT_EQ(zem::rotate::rotate(zem::rotate::kReferenceKernels, ref.view(), cx, cy, src.view(),
                                  key, degrees, flags),
              ZEM_OK);
    for (int32_t y = 0; y < dh && dw > 0; ++y)
        ASSERT_EQ(std::memcmp(fast.row(y), ref.row(y), 4 * size_t(dw)), 0) << "row " << y;
    if (dw > 0) {
        ASSERT_TRUE(fast.paddingIntact());  // an empty image maps no padding
    }
}

TEST_P(EachTarget, RotateMatchesReferenceBitForBit) {
    for (uint32_t seed = 0; seed < 3000; ++seed) {
        compareOnce(seed);
        if (HasFatalFailure()) return;
    }
}

// Sources above 256 KiB take the gathering read path of the AVX2 smooth kernel, smaller ones
// plain loads; both must give the reference's bytes.
TEST_P(EachTarget, SmoothRotationMatchesReferenceOnSmallAndLargeSources) {
    for (const auto &[sw, sh] : {std::pair{160, 120}, std::pair{400, 200}}) {
        for (int32_t flags : {ZEM_ROTATE_SMOOTH, ZEM_ROTATE_SMOOTH | ZEM_ROTATE_MASK}) {
            SCOPED_TRACE(::testing::Message() << sw << "x" << sh << ", flags " << flags);
            std::mt19937 rng(uint32_t(sw + flags));
            GuardedImage src(sw, sh), fast(480, 360), ref(480, 360);
            src.fillRandom(rng);
            zemtest::sprinkleKey(src, zemtest::kMagenta, rng);
            fast.fillRandom(rng);
            zemtest::copyPixels(ref, fast);
            ASSERT_EQ(zem_rotate(fast.view(), 240, 180, src.view(), zemtest::kMagenta, 30.0, flags),
                      ZEM_OK);
            ASSERT_EQ(zem::rotate::rotate(zem::rotate::kReferenceKernels, ref.view(), 240, 180,
                                          src.view(), zemtest::kMagenta, 30.0, flags),
                      ZEM_OK);
            for (int32_t y = 0; y < 360; ++y)
                ASSERT_EQ(std::memcmp(fast.row(y), ref.row(y), 4 * 480), 0) << "row " << y;
        }
    }
}

// Shallow turns, either way and about half a turn (negative steps in u, in v, or both), where
// a vector's interior lanes span few source rows and up to 17 columns. The source has no row
// padding, so its last row ends at the guard page and a read past its last pixel faults.
TEST_P(EachTarget, ShallowSmoothRotationMatchesReference) {
    std::mt19937 rng(21);
    GuardedImage src(97, 61);
    src.fillRandom(rng);
    zemtest::sprinkleKey(src, zemtest::kMagenta, rng);
    for (const double degrees : {1e-7, 0.5, -0.5, 2.0, -3.0, 5.0, 179.0, -178.5, 181.5, 358.0}) {
        for (const int32_t flags : {ZEM_ROTATE_SMOOTH, ZEM_ROTATE_SMOOTH | ZEM_ROTATE_MASK}) {
            SCOPED_TRACE(::testing::Message() << degrees << " degrees, flags " << flags);
            GuardedImage fast(130, 90, 2), ref(130, 90, 2);
            fast.fillRandom(rng);
            zemtest::copyPixels(ref, fast);
            ASSERT_EQ(
                zem_rotate(fast.view(), 65, 45, src.view(), zemtest::kMagenta, degrees, flags),
                ZEM_OK);
            ASSERT_EQ(zem::rotate::rotate(zem::rotate::kReferenceKernels, ref.view(), 65, 45,
                                          src.view(), zemtest::kMagenta, degrees, flags),
                      ZEM_OK);
            for (int32_t y = 0; y < 90; ++y)
                ASSERT_EQ(std::memcmp(fast.row(y), ref.row(y), 4 * 130), 0) << "row " << y;
            ASSERT_TRUE(fast.paddingIntact());
        }
    }
}

// Smooth rotation draws wide boxes in tiles, each row's run cut into pieces at the tile's
// columns. Every piece width, down to single pixels and widths around a vector, must give the
// bytes of whole rows drawn by the reference.
TEST_P(EachTarget, TiledSmoothRotationMatchesWholeRows) {
    struct TileCase {
        const char *name;
        int32_t width;  // 0: the library's own
    };
    const TileCase cases[] = {{"single pixels", 1},  {"below a vector", 7}, {"one AVX2 vector", 8},
                              {"above a vector", 9}, {"odd", 63},           {"own", 0}};
    std::mt19937 rng(20);
    GuardedImage src(600, 200, 3);
    src.fillRandom(rng);
    zemtest::sprinkleKey(src, zemtest::kMagenta, rng);
    for (const TileCase &tile : cases) {
        for (const double degrees : {30.0, -100.5}) {
            for (const int32_t flags : {ZEM_ROTATE_SMOOTH, ZEM_ROTATE_SMOOTH | ZEM_ROTATE_MASK}) {
                SCOPED_TRACE(::testing::Message()
                             << tile.name << " tiles, " << degrees << " degrees, flags " << flags);
                GuardedImage fast(1100, 300, 1), ref(1100, 300, 1);
                fast.fillRandom(rng);
                zemtest::copyPixels(ref, fast);
                ASSERT_EQ(zem::rotate::rotate(zem::rotate::kReferenceKernels, ref.view(), 560, 150,
                                              src.view(), zemtest::kMagenta, degrees, flags),
                          ZEM_OK);
                zem::rotate::Kernels kernels = zem::rotate::dispatched_kernels();
                if (tile.width != 0) kernels.tileWidth = tile.width;
                ASSERT_EQ(zem::rotate::rotate(kernels, fast.view(), 560, 150, src.view(),
                                              zemtest::kMagenta, degrees, flags),
                          ZEM_OK);
                for (int32_t y = 0; y < 300; ++y)
                    ASSERT_EQ(std::memcmp(fast.row(y), ref.row(y), 4 * 1100), 0) << "row " << y;
                ASSERT_TRUE(fast.paddingIntact());
            }
        }
    }
}

ZEM_INSTANTIATE_FOR_EACH_TARGET(EachTarget);

}  // namespace
