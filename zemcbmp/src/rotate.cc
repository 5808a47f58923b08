// SPDX-License-Identifier: MIT
// zem_rotate: validation, exact angle reduction, the bounding box, the copy for overlapping
// images, and the per-row runs the kernels draw, in bands of rows for worker threads.
// docs/rotation.md derives the fixed-point form.
#include "rotate.h"

#include <algorithm>
#include <cmath>

#include "angle.h"
#include "image.h"
#include "temp_image.h"
#include "workers.h"
#include "zemcbmp.h"

namespace zem::rotate {
namespace {

// Source sides up to this keep every coordinate inside the bounding box below 2^30 in
// magnitude, so 32.32 fixed point in int64 cannot overflow (see docs/rotation.md).
constexpr int32_t kMaxSourceSide = (1 << 28) - 1;
constexpr double kOne = 4294967296.0;  // 1.0 in 32.32
constexpr int64_t kOneFixed = int64_t(1) << kFixedShift;
constexpr int64_t kHalf = kOneFixed / 2;
constexpr int64_t kWeightHalf = int64_t(1) << (kWeightShift - 1);

// Tiled smooth runs (Kernels::tileWidth) are drawn kTileRows rows at a time, on any number of
// threads, so that the pixels one row of a tile reads are still in L1 when the next row reads
// them (docs/rotation.md, "Tiles").
constexpr int32_t kTileRows = 8;

// Pixels [offset, offset + count) of a run as a run of their own: the same coordinates, so the
// same bytes, and the part of its interior they hold.
Run piece(const Run &run, int32_t offset, int32_t count) {
    Run p{run.dst + 4 * ptrdiff_t(offset), count,  run.u + offset * run.du,
          run.v + offset * run.dv,         run.du, run.dv};
    const int32_t begin = std::max(run.interiorBegin - offset, 0);
    const int32_t end = std::min(run.interiorEnd - offset, count);
    if (begin < end) {
        p.interiorBegin = begin;
        p.interiorEnd = end;
    }
    return p;
}

int64_t floorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
int64_t ceilDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) == (b < 0))) ? q + 1 : q;
}

// floor(a / t) and the rest a − t·floor(a / t) in [0, t), for t > 0: one division.
struct Quotient {
    int64_t q, r;
};
Quotient floorDivide(int64_t a, int64_t t) {
    const int64_t q = a / t, r = a % t;
    return r < 0 ? Quotient{q - 1, r + t} : Quotient{q, r};
}

}  // namespace

void narrowRun(int64_t start, int64_t step, int64_t low, int64_t high, int64_t &lo, int64_t &hi) {
    if (step == 0) {
        if (start < low || start > high) hi = lo;
        return;
    }
    int64_t first, last;
    if (step > 0) {
        first = ceilDiv(low - start, step);
        last = floorDiv(high - start, step);
    } else {
        first = ceilDiv(high - start, step);
        last = floorDiv(low - start, step);
    }
    lo = std::max(lo, first);
    hi = std::min(hi, last + 1);
}

RunStep::RunStep(int64_t s, int64_t m)
    : step(s),
      magnitude(s < 0 ? -s : s),
      margin(m),
      marginSteps(s == 0 ? 0 : m / magnitude),
      marginRest(s == 0 ? 0 : m % magnitude) {}

void narrowRunAndInterior(int64_t start, const RunStep &step, int64_t low, int64_t high,
                          int64_t &lo, int64_t &hi, int64_t &innerLo, int64_t &innerHi) {
    if (step.step == 0) {
        if (start < low || start > high) hi = lo;
        if (start < low + step.margin || start > high - step.margin) innerHi = innerLo;
        return;
    }
    // With a negative step, low <= start + i·step <= high is −high <= −start + i·|step| <= −low,
    // and likewise with the margin.
    if (step.step < 0) {
        start = -start;
        const int64_t negatedLow = -high;
        high = -low;
        low = negatedLow;
    }
    // With t = |step|, the run is i >= ceil((low − start) / t) = −floor(a / t), a = start − low,
    // and i <= floor(b / t), b = high − start. The interior's ends are the same with a − margin
    // and b − margin; with a = qt + r and margin = Kt + R, floor((a − margin) / t) is q − K, less
    // one when r < R.
    const Quotient a = floorDivide(start - low, step.magnitude);
    const Quotient b = floorDivide(high - start, step.magnitude);
    lo = std::max(lo, -a.q);
    hi = std::min(hi, b.q + 1);
    innerLo = std::max(innerLo, -a.q + step.marginSteps + (a.r < step.marginRest));
    innerHi = std::min(innerHi, b.q - step.marginSteps - (b.r < step.marginRest) + 1);
}

namespace {

// [first, last) of the integers n with centre n + 0.5 inside [centre − extent, centre +
// extent], clamped to [0, limit].
void span(double centre, double extent, int32_t limit, int32_t &first, int32_t &last) {
    const double lo = std::floor(centre - extent - 0.5), hi = std::ceil(centre + extent + 0.5);
    first = int32_t(std::clamp(lo, 0.0, double(limit)));
    last = int32_t(std::clamp(hi, 0.0, double(limit)));
}

// The destination pixels [x0, x1) × [y0, y1) a source of w × h pixels turned by `turn` about
// (cx, cy) can reach: its rectangle grown by one pixel on every side (smooth edges reach half a
// pixel out; the rest is slack for rounding).
struct Box {
    int32_t x0, x1, y0, y1;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};
Box boundingBox(const Turn &turn, double w, double h, int32_t cx, int32_t cy, int32_t dstWidth,
                int32_t dstHeight) {
    const double hw = w / 2 + 1, hh = h / 2 + 1;
    const double ac = std::fabs(turn.c), as = std::fabs(turn.s);
    Box box;
    span(cx, ac * hw + as * hh, dstWidth, box.x0, box.x1);
    span(cy, as * hw + ac * hh, dstHeight, box.y0, box.y1);
    return box;
}

// What rotate() decides from the sizes and the angle alone: a status when it refuses the call,
// else ZEM_OK with the turn and the destination pixels it may write (an empty box: none).
int32_t plan(int32_t dstWidth, int32_t dstHeight, int32_t cx, int32_t cy, int32_t srcWidth,
             int32_t srcHeight, double degrees, Turn &turn, Box &box) {
    box = Box{0, 0, 0, 0};
    if (!std::isfinite(degrees)) return ZEM_E_ANGLE;
    // Empty images are valid whatever their other side; only a source with pixels is limited.
    if (dstWidth == 0 || dstHeight == 0 || srcWidth == 0 || srcHeight == 0) return ZEM_OK;
    if (srcWidth > kMaxSourceSide || srcHeight > kMaxSourceSide) return ZEM_E_GEOMETRY;
    turn = turnOf(degrees);
    box = boundingBox(turn, srcWidth, srcHeight, cx, cy, dstWidth, dstHeight);
    return ZEM_OK;
}

}  // namespace

int32_t planned(int32_t dstWidth, int32_t dstHeight, int32_t cx, int32_t cy, int32_t srcWidth,
                int32_t srcHeight, double degrees, bool &draws) {
    Turn turn{};
    Box box{};
    const int32_t status =
        plan(dstWidth, dstHeight, cx, cy, srcWidth, srcHeight, degrees, turn, box);
    draws = status == ZEM_OK && !box.empty();
    return status;
}

int32_t rotate(const Kernels &kernels, const ZemImage *dst, int32_t cx, int32_t cy,
               const ZemImage *src, uint32_t mask_colour, double degrees, int32_t flags,
               Rows dstRows) {
    if (int32_t status = zem::check(dst, dstRows); status != ZEM_OK) return status;
    if (int32_t status = zem::check(src); status != ZEM_OK) return status;
    Turn turn{};
    Box box{};
    if (const int32_t status =
            plan(dst->width, dst->height, cx, cy, src->width, src->height, degrees, turn, box);
        status != ZEM_OK || box.empty())
        return status;
    // A quarter turn samples pixel centres exactly (or, for an odd side, pixel edges), so it is
    // drawn as the permutation nearest sampling gives, smoothed or not.
    const bool smooth = (flags & ZEM_ROTATE_SMOOTH) != 0 && !turn.quarter;
    const double w = src->width, h = src->height;
    const int32_t x0 = box.x0, x1 = box.x1, y0 = box.y0, y1 = box.y1;

    // Copy first when the images share bytes, so the result is as if the source were read
    // before anything is written.
    Source source{src->pixels, src->width, src->height, src->stride, 0,
                  false,       false,      false,       nullptr,     nullptr};
    zem::TempImage copy;
    if (zem::overlaps(*dst, *src)) {
        if (!copy.copyFrom(src->pixels, src->width, src->height, src->stride))
            return ZEM_E_NO_MEMORY;
        source.pixels = copy.image().pixels;
        source.stride = copy.image().stride;
    }
    source.mask = (flags & ZEM_ROTATE_MASK) != 0;
    source.smallSpan =
        uint64_t(src->height - 1) * uint64_t(source.stride) + 4 * uint64_t(src->width) <=
        uint64_t(INT32_MAX);
    source.key = zem::keyPixel(mask_colour);
    source.inCache = uint64_t(src->height) * uint64_t(source.stride) <= kernels.inCacheBytes;

    const int64_t du = roundToInteger(turn.c * kOne), dv = roundToInteger(turn.s * kOne);
    LaneSteps uSteps, vSteps;
    for (int i = 0; i < kLaneSteps; ++i) {
        uSteps.fraction[i] = uint32_t(i * du);
        uSteps.whole[i] = int32_t((i * du) >> kFixedShift);
        vSteps.fraction[i] = uint32_t(i * dv);
        vSteps.whole[i] = int32_t((i * dv) >> kFixedShift);
    }
    source.uSteps = &uSteps;
    source.vSteps = &vSteps;
    const RunStep uStep(du, kOneFixed), vStep(dv, kOneFixed);
    // Sample ranges of a run: the source itself for nearest, floor(u) in [−1, w − 1] for smooth.
    const int64_t uLow = smooth ? -kOneFixed : 0, uHigh = int64_t(src->width) * kOneFixed - 1;
    const int64_t vLow = smooth ? -kOneFixed : 0, vHigh = int64_t(src->height) * kOneFixed - 1;
    const int64_t bias = smooth ? kWeightHalf - kHalf : 0;
    const double dx = x0 + 0.5 - double(cx);
    // Rows are independent: each starts from its own coordinates, so bands of rows (and tiles)
    // give the same bytes on any number of threads.
    // The run of row y, starting `first` pixels into the box; false when the row draws nothing.
    auto rowRun = [&](int32_t y, Run &run, int64_t &first) {
        // Coordinates of the box's first pixel in this row, in double (exact inputs, |terms| <
        // 2^30), rounded once to 32.32; the kernels step from there in exact integers.
        const double dy = y + 0.5 - double(cy);
        const int64_t u = roundToInteger((turn.c * dx - turn.s * dy + w / 2) * kOne) + bias;
        const int64_t v = roundToInteger((turn.s * dx + turn.c * dy + h / 2) * kOne) + bias;
        // With the run, smooth rotation finds its interior, the part with all four neighbours
        // inside: floor(u) in [0, w − 2], floor(v) in [0, h − 2].
        int64_t lo = 0, hi = x1 - x0, begin = 0, end = x1 - x0;
        if (smooth) {
            narrowRunAndInterior(u, uStep, uLow, uHigh, lo, hi, begin, end);
            narrowRunAndInterior(v, vStep, vLow, vHigh, lo, hi, begin, end);
        } else {
            narrowRun(u, du, uLow, uHigh, lo, hi);
            narrowRun(v, dv, vLow, vHigh, lo, hi);
        }
        if (lo >= hi) return false;
        run = Run{zem::row(*dst, y) + 4 * (ptrdiff_t(x0) + lo),
                  int32_t(hi - lo),
                  u + lo * du,
                  v + lo * dv,
                  du,
                  dv};
        first = lo;
        begin = std::max(begin, lo);
        end = std::min(end, hi);
        if (smooth && begin < end) {
            run.interiorBegin = int32_t(begin - lo);
            run.interiorEnd = int32_t(end - lo);
        }
        return true;
    };
    const Kernel<RowKernel> &chosen = !smooth          ? kernels.nearest
                                      : source.inCache ? kernels.smoothInCache
                                                       : kernels.smooth;
    const RowKernel kernel = chosen.row;
    const int32_t boxWidth = x1 - x0;
    const Work work = !smooth          ? Work::RotateNearest
                      : source.inCache ? Work::RotateSmoothInCache
                                       : Work::RotateSmooth;
    const int32_t threads = zem::workers::threadsFor(uint64_t(x1 - x0) * uint64_t(y1 - y0),
                                                     tuning(chosen.target).splitWork[int(work)]);
    const int32_t tileWidth = smooth && !source.inCache ? kernels.tileWidth : 0;
    auto drawBand = [&](int32_t begin, int32_t end) {
        Run run;
        int64_t first;
        if (tileWidth == 0 || boxWidth <= tileWidth) {
            for (int32_t y = begin; y < end; ++y)
                if (rowRun(y, run, first)) kernel(source, run);
            return;
        }
        // Tiles of kTileRows rows: each row's run is found once, then drawn in pieces of at most
        // tileWidth pixels, strip by strip (docs/rotation.md, "Tiles").
        Run runs[kTileRows];
        int64_t firsts[kTileRows];
        for (int32_t top = begin; top < end; top += kTileRows) {
            const int32_t rows = std::min(kTileRows, end - top);
            for (int32_t j = 0; j < rows; ++j)
                if (!rowRun(top + j, runs[j], firsts[j])) runs[j].count = 0, firsts[j] = 0;
            for (int32_t left = 0; left < boxWidth; left += tileWidth) {
                for (int32_t j = 0; j < rows; ++j) {
                    const int64_t a = std::max<int64_t>(left, firsts[j]);
                    const int64_t b =
                        std::min<int64_t>(int64_t(left) + tileWidth, firsts[j] + runs[j].count);
                    if (a < b)
                        kernel(source, piece(runs[j], int32_t(a - firsts[j]), int32_t(b - a)));
                }
            }
        }
    };
    zem::workers::forBands(threads, y1 - y0, 1, [&](int64_t begin, int64_t end) {
        drawBand(int32_t(y0 + begin), int32_t(y0 + end));
    });
    return ZEM_OK;
}

}  // namespace zem::rotate

extern "C" int32_t zem_rotate(const ZemImage *dst, int32_t cx, int32_t cy, const ZemImage *src,
                              uint32_t mask_colour, double degrees, int32_t flags) ZEM_NOEXCEPT {
    return zem::rotate::rotate(zem::rotate::dispatched_kernels(), dst, cx, cy, src, mask_colour,
                               degrees, flags);
}
