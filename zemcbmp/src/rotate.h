// SPDX-License-Identifier: MIT
// Rotation internals shared by the entry point (rotate.cc), the reference kernels
// (rotate_ref.cc) and the SIMD kernels (rotate_hwy.cc). docs/rotation.md derives the form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "dispatch.h"
#include "image.h"
#include "zemcbmp.h"

namespace zem::rotate {

// i × step for lanes i = 0 .. kLaneSteps − 1 as whole and fraction parts of 32.32, split once
// per call so that a SIMD kernel starts a run's coordinates without a scalar loop.
inline constexpr int kLaneSteps = 64;
struct LaneSteps {
    uint32_t fraction[kLaneSteps];
    int32_t whole[kLaneSteps];
};

// The source as the kernels read it: pixel (x, y) at pixels + y × stride + 4 × x.
struct Source {
    const uint8_t *pixels;
    int32_t width;
    int32_t height;
    ptrdiff_t stride;
    uint32_t key;    // the colour key as a pixel value B | G << 8 | R << 16 (X byte 0)
    bool mask;       // leave out pixels whose B, G, R equal key
    bool smallSpan;  // every pixel lies below 2^31 bytes from the first: 32-bit gather offsets
    bool inCache;    // at most Kernels::inCacheBytes: small enough to read with plain loads
    const LaneSteps *uSteps, *vSteps;  // lane offsets of the call's du, dv
};

// A run of consecutive destination pixels of one row. u, v are the sample coordinates of the
// first pixel in signed 32.32 fixed point; du, dv their exact per-pixel steps, so pixel i
// samples at (u + i × du, v + i × dv) with no rounding anywhere along the run.
// Nearest: (u, v) is the source position itself; every pixel of a run has floor(u), floor(v)
// inside the source.
// Smooth: (u, v) is the bilinear position (source position − 0.5) plus 2^-9, so that the top
// 8 fraction bits are the neighbour weight rounded to nearest; every pixel of a run has
// floor(u) in [−1, w − 1] and floor(v) in [−1, h − 1] (at least one neighbour inside).
// Smooth runs also name the pixels [interiorBegin, interiorEnd) whose four neighbours all lie
// inside the source (floor(u) in [0, w − 2], floor(v) in [0, h − 2]); fast kernels may skip the
// border tests there.
struct Run {
    uint8_t *dst;  // first pixel (any alignment)
    int32_t count;
    int64_t u, v, du, dv;
    int32_t interiorBegin = 0, interiorEnd = 0;
};

inline constexpr uint32_t kColourBits = 0x00FFFFFFu;  // B, G, R of a pixel value
inline constexpr int kFixedShift = 32;                // fraction bits of u, v
inline constexpr int kWeightShift = 24;               // u's fraction >> 24: 8-bit weight

inline uint32_t loadPixel(const uint8_t *p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void storePixel(uint8_t *p, uint32_t v) { std::memcpy(p, &v, 4); }

using RowKernel = void (*)(const Source &src, const Run &run);
struct Kernels {
    Kernel<RowKernel> nearest;
    Kernel<RowKernel> smooth;         // sources above inCacheBytes
    Kernel<RowKernel> smoothInCache;  // sources of at most inCacheBytes
    uint64_t inCacheBytes = 0;
    // Smooth runs of boxes wider than this, from sources above inCacheBytes, are drawn in tiles
    // of this many columns (Tuning::tileWidth); 0: whole rows. Tests set any width: the bytes
    // are the same.
    int32_t tileWidth = 0;
};

// Reference kernels: the definition of every byte the fast kernels write.
void rotate_nearest_row_ref(const Source &src, const Run &run);
void rotate_smooth_row_ref(const Source &src, const Run &run);
inline constexpr Kernels kReferenceKernels{{rotate_nearest_row_ref, kReferenceTarget},
                                           {rotate_smooth_row_ref, kReferenceTarget},
                                           {rotate_smooth_row_ref, kReferenceTarget}};

// Returns the kernels of the targets the dispatcher picks for each kind of run (rotate_hwy.cc),
// for runs of any length; zem_rotate looks them up once per call, not once per row.
Kernels dispatched_kernels();

// std::llround(x) for |x| < 2^63, inline rather than a library call (two a row): truncation
// toward zero is exact, and so is the fraction it leaves; halves round away from zero.
inline int64_t roundToInteger(double x) {
    auto r = int64_t(x);
    const double fraction = x - double(r);
    if (fraction >= 0.5)
        ++r;
    else if (fraction <= -0.5)
        --r;
    return r;
}

// Narrows [lo, hi) of pixel indices i to those with low <= start + i·step <= high, exactly
// (0 <= lo <= hi < 2^31, |start|, |low|, |high| < 2^62, |step| <= 2^32).
void narrowRun(int64_t start, int64_t step, int64_t low, int64_t high, int64_t &lo, int64_t &hi);

// A per-pixel step and a margin (0 <= margin <= 2^32) in whole steps and a rest, found once per
// call for narrowRunAndInterior.
struct RunStep {
    RunStep(int64_t step, int64_t margin);
    int64_t step, magnitude;                  // |step| <= 2^32
    int64_t margin, marginSteps, marginRest;  // margin = marginSteps·|step| + marginRest
};

// narrowRun(start, step.step, low, high, lo, hi) and, with two divisions in place of four,
// narrowRun(start, step.step, low + margin, high − margin, innerLo, innerHi): the interior's
// quotients follow from the run's (|start| < 2^62, |low|, |high| < 2^61).
void narrowRunAndInterior(int64_t start, const RunStep &step, int64_t low, int64_t high,
                          int64_t &lo, int64_t &hi, int64_t &innerLo, int64_t &innerHi);

// What rotate() on images of these sizes does before it reaches a pixel: ZEM_E_ANGLE or
// ZEM_E_GEOMETRY when it refuses the call, else ZEM_OK with `draws` false when it writes nothing
// (the source wholly outside the destination, or an empty image).
int32_t planned(int32_t dstWidth, int32_t dstHeight, int32_t cx, int32_t cy, int32_t srcWidth,
                int32_t srcHeight, double degrees, bool &draws);

// zem_rotate drawing its runs with the given kernels (tests run it with the reference). With
// Rows::Either the destination may be bottom-up (image.h), as the handle entry points pass
// it; the source is always top-down, so the kernels' gather offsets stay positive.
int32_t rotate(const Kernels &kernels, const ZemImage *dst, int32_t cx, int32_t cy,
               const ZemImage *src, uint32_t mask_colour, double degrees, int32_t flags,
               Rows dstRows = Rows::TopDown);

}  // namespace zem::rotate
