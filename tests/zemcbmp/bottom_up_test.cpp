// SPDX-License-Identifier: MIT
// Bottom-up images, as the handle entry points pass bitmaps whose last row comes first in
// memory: a negative stride, `pixels` at the top row. On every target each effect draws on
// them what the public interface draws on the same image stored top-down, overlapping
// bottom-up images are read as if copied first, and geometry that would wrap below address 0
// is refused. The public interface still refuses negative strides (bad_input_test.cpp).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "each_target.h"
#include "effects.h"
#include "guarded_image.h"
#include "rotate.h"
#include "zemcbmp.h"

namespace {

using zem::Rows;
using zemtest::EachTarget;
using zemtest::GuardedImage;

// The guarded image's memory seen bottom-up: its last memory row is the image's top row.
ZemImage bottomUp(const GuardedImage &g) {
    const ZemImage &m = g.image();
    return ZemImage{g.row(m.height - 1), m.width, m.height, -m.stride};
}

// The image a view shows, top row first, gapless.
std::vector<uint32_t> pixelsOf(const ZemImage &v) {
    std::vector<uint32_t> p(size_t(v.width) * size_t(v.height));
    for (int32_t y = 0; y < v.height; ++y)
        std::memcpy(&p[size_t(y) * v.width], v.pixels + ptrdiff_t(y) * v.stride,
                    4 * size_t(v.width));
    return p;
}

ZemImage viewOf(std::vector<uint32_t> &p, int32_t w, int32_t h) {
    return ZemImage{reinterpret_cast<uint8_t *>(p.data()), w, h, 4 * w};
}

// One effect, as the handle layer calls it (any rows) and as the public interface does.
struct Effect {
    const char *name;
    std::function<int32_t(const ZemImage &, const ZemImage &)> internal, pub;
};

const Effect kEffects[] = {
    {"Brightness",
     [](const ZemImage &d, const ZemImage &s) { return zem::brightness(&d, &s, 77, Rows::Either); },
     [](const ZemImage &d, const ZemImage &s) { return zem_brightness(&d, &s, 77); }},
    {"BlendAcrossAnEdge",
     [](const ZemImage &d, const ZemImage &s) {
         return zem::blendIn(&d, -5, 11, &s, 0xFF00FF, 99, 1, Rows::Either);
     },
     [](const ZemImage &d, const ZemImage &s) {
         return zem_blend_in(&d, -5, 11, &s, 0xFF00FF, 99, 1);
     }},
    {"RotateSmooth",
     [](const ZemImage &d, const ZemImage &s) {
         return zem::rotate::rotate(zem::rotate::dispatched_kernels(), &d, 30, 8, &s, 0xFF00FF,
                                    -41.5, 3, Rows::Either);
     },
     [](const ZemImage &d, const ZemImage &s) {
         return zem_rotate(&d, 30, 8, &s, 0xFF00FF, -41.5, 3);
     }},
    {"RotateNearest",
     [](const ZemImage &d, const ZemImage &s) {
         return zem::rotate::rotate(zem::rotate::dispatched_kernels(), &d, 3, 20, &s, 0xFF00FF,
                                    200.0, 1, Rows::Either);
     },
     [](const ZemImage &d, const ZemImage &s) {
         return zem_rotate(&d, 3, 20, &s, 0xFF00FF, 200.0, 1);
     }},
};

using BottomUp = EachTarget;

TEST_P(BottomUp, EachEffectDrawsWhatItDrawsOnTheImageStoredTopDown) {
    for (const Effect &e : kEffects) {
        SCOPED_TRACE(e.name);
        const bool brightness = std::strcmp(e.name, "Brightness") == 0;
        const bool rotate = std::strncmp(e.name, "Rotate", 6) == 0;
        // A destination wide enough for several vectors and a padded stride; the source
        // bottom-up as well, except for rotation, whose sources are always top-down.
        GuardedImage dst(67, 29, 12), src(brightness ? 67 : 23, brightness ? 29 : 17, 8);
        std::mt19937 rng(31);
        dst.fillRandom(rng);
        src.fillRandom(rng);
        for (int32_t x = 0; x < src.image().width; x += 3) src.setPixel(x, 2, 0x00FF00FF);
        const ZemImage d = bottomUp(dst), s = rotate ? src.image() : bottomUp(src);

        std::vector<uint32_t> want = pixelsOf(d), from = pixelsOf(s);
        ASSERT_EQ(ZEM_OK, e.pub(viewOf(want, d.width, d.height), viewOf(from, s.width, s.height)));
        ASSERT_EQ(ZEM_OK, e.internal(d, s));
        EXPECT_EQ(want, pixelsOf(d));
        EXPECT_TRUE(dst.paddingIntact());
    }
}

ZEM_INSTANTIATE_FOR_EACH_TARGET(BottomUp);

// One bottom-up bitmap as both source and destination: the source reads as it was before
// anything was written.
TEST(BottomUpOverlap, OneBitmapIsReadAsIfCopiedFirst) {
    GuardedImage g(40, 30, 4);
    std::mt19937 rng(5);
    g.fillRandom(rng);
    const ZemImage all = bottomUp(g);
    // Its lower part as the source, the whole as the destination.
    const ZemImage part{all.pixels + ptrdiff_t(10) * all.stride, 40, 20, all.stride};
    std::vector<uint32_t> want = pixelsOf(all), from = pixelsOf(part);
    const ZemImage wantView = viewOf(want, 40, 30), fromView = viewOf(from, 40, 20);
    ASSERT_EQ(ZEM_OK, zem_blend_in(&wantView, 3, 2, &fromView, 0, 200, 0));
    ASSERT_EQ(ZEM_OK, zem::blendIn(&all, 3, 2, &part, 0, 200, 0, Rows::Either));
    EXPECT_EQ(want, pixelsOf(all));

    std::vector<uint32_t> brighter = pixelsOf(all);
    const ZemImage brighterView = viewOf(brighter, 40, 30);
    ASSERT_EQ(ZEM_OK, zem_brightness(&brighterView, &brighterView, -20));
    ASSERT_EQ(ZEM_OK, zem::brightness(&all, &all, -20, Rows::Either));
    EXPECT_EQ(brighter, pixelsOf(all));
}

TEST(BottomUpGeometry, OnlyTheHandleLayerTakesNegativeStridesAndNeverBelowAddressZero) {
    uint32_t pixels[6] = {};
    auto *top = reinterpret_cast<uint8_t *>(pixels) + 16;  // rows 0, 1: at +16, +8
    const ZemImage up{top, 2, 3, -8};
    EXPECT_EQ(ZEM_E_GEOMETRY, zem_brightness(&up, &up, 1));
    EXPECT_EQ(ZEM_OK, zem::brightness(&up, &up, 1, Rows::Either));
    EXPECT_EQ(0x010101u, pixels[0]) << "the bottom row is 2 rows below the top";

    const ZemImage narrow{top, 3, 3, -8};  // |stride| < 4 × width
    EXPECT_EQ(ZEM_E_GEOMETRY, zem::brightness(&narrow, &narrow, 1, Rows::Either));
    // A top row so low that the rows below it would lie under address 0.
    const ZemImage wraps{reinterpret_cast<uint8_t *>(uintptr_t(64)), 2, 1000, -4096};
    EXPECT_EQ(ZEM_E_GEOMETRY, zem::brightness(&wraps, &wraps, 1, Rows::Either));
    EXPECT_EQ(ZEM_E_GEOMETRY, zem::blendIn(&wraps, 0, 0, &up, 0, 255, 0, Rows::Either));
    EXPECT_EQ(ZEM_E_GEOMETRY, zem::rotate::rotate(zem::rotate::dispatched_kernels(), &wraps, 0, 0,
                                                  &up, 0, 0.0, 0, Rows::Either));
}

}  // namespace
