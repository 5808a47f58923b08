// SPDX-License-Identifier: MIT
// The dispatched row kernels against the reference kernels, bit for bit, on every target.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "dispatch.h"
#include "each_target.h"
#include "guarded_image.h"
#include "hwy/highway.h"
#include "model.h"
#include "pixels.h"
#include "reference.h"
#include "rotate.h"

namespace {

using zemtest::EachTarget;
using zemtest::GuardedImage;

// One row of `width` pixels starting `offset` bytes (0..3) into a guarded row, so starts are
// misaligned. The row ends on the guard page only at offset 0: there a read or write past its
// end faults; at the other offsets the padding pixel takes the first 4 − offset bytes beyond.
struct GuardedRow {
    GuardedImage image;
    uint8_t *pixels;
    GuardedRow(int32_t width, int32_t offset, std::mt19937 &rng)
        : image(width + (offset != 0 ? 1 : 0), 1), pixels(image.image().pixels + offset) {
        image.fillRandom(rng);
    }
};

int32_t randomLevel(std::mt19937 &rng) {
    static constexpr int32_t kExtremes[] = {0, 1, -1, 255, -255, 256, -256, INT32_MAX, INT32_MIN};
    if (rng() % 4 == 0) return kExtremes[rng() % std::size(kExtremes)];
    return int32_t(rng() % 601) - 300;
}

using BrightnessKernel = EachTarget;

TEST_P(BrightnessKernel, MatchesReferenceOnMisalignedRowsInPlaceOrNotStreamedOrNot) {
    for (uint32_t seed = 1; seed <= 600; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        const int32_t width = zemtest::randomWidth(rng);
        const int32_t level = randomLevel(rng);
        const bool inPlace = rng() % 3 == 0;
        const bool stream = rng() % 2;  // non-temporal stores: same bytes
        GuardedRow src(width, int32_t(rng() % 4), rng);
        GuardedRow dst(width, int32_t(rng() % 4), rng);
        uint8_t *out = inPlace ? src.pixels : dst.pixels;

        std::vector<uint8_t> expected(src.pixels, src.pixels + 4 * size_t(width));
        zem::brightness_row_ref(expected.data(), expected.data(), size_t(width), level);
        zem::dispatched_brightness_row().row(out, src.pixels, size_t(width), level, stream);
        ASSERT_TRUE(std::equal(expected.begin(), expected.end(), out))
            << "width " << width << " level " << level << (inPlace ? " in place" : "")
            << (stream ? " streamed" : "");
    }
}

using BlendKernel = EachTarget;

TEST_P(BlendKernel, MatchesReferenceWithAndWithoutKey) {
    for (uint32_t seed = 1; seed <= 600; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        const int32_t width = zemtest::randomWidth(rng);
        static constexpr uint8_t kAlphas[] = {0, 1, 127, 128, 254, 255};
        const auto alpha = rng() % 2 ? kAlphas[rng() % std::size(kAlphas)] : uint8_t(rng());
        const bool useMask = rng() % 4 != 0;
        const uint32_t key = rng();  // top byte must be ignored
        GuardedRow src(width, int32_t(rng() % 4), rng);
        GuardedRow dst(width, int32_t(rng() % 4), rng);
        // Pixels that match the key (any X) or miss it in one channel by one, either sprinkled
        // or in runs as on a sprite, so whole vectors of key occur.
        const uint32_t keyPixel = zemtest::keyPixel(key);
        const bool runs = rng() % 2;
        bool inKey = false;
        for (int32_t i = 0, runEnd = 0; i < width; ++i) {
            if (runs && i == runEnd) {
                inKey = !inKey;
                runEnd = i + 1 + int32_t(rng() % 40);
            }
            uint32_t p = (rng() << 24) | keyPixel;
            const uint32_t kind = runs ? (inKey ? 3 : uint32_t(rng() % 2)) : rng() % 4;
            if (kind == 0) continue;                      // stays random
            if (kind == 1) p ^= 1u << (8 * (rng() % 3));  // one channel off by one bit
            std::memcpy(src.pixels + 4 * i, &p, 4);
        }

        std::vector<uint8_t> expected(dst.pixels, dst.pixels + 4 * size_t(width));
        zem::blend_row_ref(expected.data(), src.pixels, size_t(width), key, alpha, useMask);
        zem::dispatched_blend_row().row(dst.pixels, src.pixels, size_t(width), key, alpha, useMask);
        ASSERT_TRUE(std::equal(expected.begin(), expected.end(), dst.pixels))
            << "width " << width << " alpha " << int(alpha) << (useMask ? " masked" : "");
    }
}

// Every (source, destination, alpha) triple of a channel, checked against the rounding rule
// in plain integers: the dispatched kernel's divide by 255 must be exact for all of them.
TEST_P(BlendKernel, RoundsExactlyForEveryChannelValueAndAlpha) {
    constexpr size_t kPairs = 256 * 256;
    std::vector<uint32_t> src(kPairs), dst(kPairs), out(kPairs);
    for (uint32_t k = 0; k < kPairs; ++k) {
        const uint32_t s = k & 0xFF, d = k >> 8;
        // B, G, R each see every (s, d) pair, in three different arrangements.
        src[k] = 0x5A000000 | (s << 16) | ((255 - s) << 8) | d;
        dst[k] = 0xC3000000 | (d << 16) | ((255 - d) << 8) | s;
    }
    for (uint32_t alpha = 0; alpha <= 255; ++alpha) {
        out = dst;
        zem::dispatched_blend_row().row(reinterpret_cast<uint8_t *>(out.data()),
                                        reinterpret_cast<const uint8_t *>(src.data()), kPairs, 0,
                                        uint8_t(alpha), false);
        for (size_t k = 0; k < kPairs; ++k) {
            uint32_t expected = dst[k] & 0xFF000000;
            for (int shift = 0; shift < 24; shift += 8) {
                const uint32_t s = (src[k] >> shift) & 0xFF, d = (dst[k] >> shift) & 0xFF;
                expected |= ((s * alpha + d * (255 - alpha) + 127) / 255) << shift;
            }
            if (out[k] != expected)
                FAIL() << "alpha " << alpha << " src " << std::hex << src[k] << " dst " << dst[k]
                       << " got " << out[k] << " want " << expected;
        }
    }
}

// Every kernel a call can be given reports the target whose code it is (from that code
// itself), so a dispatch that hands work to another target than the pinned one fails here.
struct DispatchedWork {
    const char *name;
    int64_t (*target)();
};
constexpr DispatchedWork kDispatchedWork[] = {
    {"brightness", [] { return zem::dispatched_brightness_row().target; }},
    {"blend", [] { return zem::dispatched_blend_row().target; }},
    {"nearest rotation", [] { return zem::rotate::dispatched_kernels().nearest.target; }},
    {"smooth rotation", [] { return zem::rotate::dispatched_kernels().smooth.target; }},
    {"smooth rotation in cache",
     [] { return zem::rotate::dispatched_kernels().smoothInCache.target; }},
};

using DispatchedKernels = EachTarget;

TEST_P(DispatchedKernels, RunThePinnedTargetsCodeAndNameIt) {
    const int64_t pinned = GetParam().target;
    for (const DispatchedWork &work : kDispatchedWork)
        EXPECT_EQ(zem::targetName(pinned), std::string(zem::targetName(work.target())))
            << work.name;
    EXPECT_STREQ(zem::targetName(pinned), zem_kernel_name());
}

ZEM_INSTANTIATE_FOR_EACH_TARGET(BrightnessKernel);
ZEM_INSTANTIATE_FOR_EACH_TARGET(BlendKernel);
ZEM_INSTANTIATE_FOR_EACH_TARGET(DispatchedKernels);

TEST(DefaultKernel, IsTheBestCompiledTargetTheCpuHas) {
    if (std::getenv("ZEMCBMP_DISABLE")) GTEST_SKIP() << "ZEMCBMP_DISABLE is set";
    EXPECT_STREQ(hwy::TargetName(hwy::SupportedAndGeneratedTargets().front()), zem_kernel_name());
}

}  // namespace
