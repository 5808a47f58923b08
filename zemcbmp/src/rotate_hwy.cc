// SPDX-License-Identifier: MIT
// SIMD rotation kernels, compiled once per target and dispatched at run time. They write the
// same bytes as the reference kernels (rotate_ref.cc), which draw the runs shorter than a
// vector.
//
// Vectors live only in locals and arguments, never in classes or arrays: on SVE they have no
// size known to the compiler.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "rotate_hwy.cc"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
// clang-format off
#include "hwy/highway.h"
// clang-format on

#include "dispatch.h"
#include "rotate.h"

HWY_BEFORE_NAMESPACE();
namespace zem::rotate {
namespace HWY_NAMESPACE {

#if HWY_TARGET == HWY_SCALAR
// One lane and no 16-bit repartitioning: the reference is the kernel.
void RotateNearestRow(const Source &src, const Run &run) { rotate_nearest_row_ref(src, run); }
template <bool>
void RotateSmoothRow(const Source &src, const Run &run) {
    rotate_smooth_row_ref(src, run);
}
#define ZEM_ROTATE_OWN_READS 0
#else
namespace {

namespace hn = hwy::HWY_NAMESPACE;
using DU32 = hn::ScalableTag<uint32_t>;
using DI32 = hn::RebindToSigned<DU32>;
using DU8 = hn::Repartition<uint8_t, DU32>;
using DI16 = hn::Repartition<int16_t, DU32>;
using VU32 = hn::Vec<DU32>;
using VI32 = hn::Vec<DI32>;
using VI16 = hn::Vec<DI16>;

static_assert(HWY_MAX_BYTES / 4 <= kLaneSteps, "lane steps cover every vector");

// One 32.32 coordinate per lane as a signed whole part and an unsigned fraction: lane i holds
// start + i·step, taken from the call's lane offsets.
HWY_INLINE void coordinateAt(int64_t start, const LaneSteps &lanes, VI32 &whole, VU32 &fraction) {
    const DU32 d;
    const DI32 di;
    const auto base = hn::Set(d, uint32_t(start));
    fraction = hn::Add(base, hn::LoadU(d, lanes.fraction));
    const auto carry = hn::VecFromMask(d, hn::Lt(fraction, base));
    whole = hn::Sub(hn::Add(hn::Set(di, int32_t(start >> kFixedShift)), hn::LoadU(di, lanes.whole)),
                    hn::BitCast(di, carry));
}

// Adds `step` (Lanes × the per-pixel step) to every lane with the carry, so every lane stays
// exactly start + k·step as in the reference.
HWY_INLINE void advance(int64_t step, VI32 &whole, VU32 &fraction) {
    const DU32 d;
    const DI32 di;
    const auto stepFraction = hn::Set(d, uint32_t(step));
    fraction = hn::Add(fraction, stepFraction);
    const auto carry = hn::VecFromMask(d, hn::Lt(fraction, stepFraction));
    whole =
        hn::Sub(hn::Add(whole, hn::Set(di, int32_t(step >> kFixedShift))), hn::BitCast(di, carry));
}

VU32 loadPixels(const uint8_t *p) { return hn::BitCast(DU32(), hn::LoadU(DU8(), p)); }
void storePixels(VU32 v, uint8_t *p) { hn::StoreU(hn::BitCast(DU8(), v), DU8(), p); }

// The pixels at (x, y) of the source at `base` drawn over `out`. Runs keep (x, y) inside the
// source, so the offsets are in the span.
template <bool kMask>
HWY_INLINE void nearestVector(const uint32_t *base, int32_t stride, uint32_t key, VI32 x, VI32 y,
                              uint8_t *out) {
    const DU32 d;
    const auto colour = hn::Set(d, kColourBits);
    const auto offset = hn::Add(hn::Mul(y, hn::Set(DI32(), stride)), hn::ShiftLeft<2>(x));
    const auto s = hn::And(hn::GatherOffset(d, base, offset), colour);
    const auto dp = loadPixels(out);
    auto p = hn::Or(s, hn::AndNot(colour, dp));
    if (kMask) p = hn::IfThenElse(hn::Eq(s, hn::Set(d, key)), dp, p);
    storePixels(p, out);
}

template <bool kMask>
void drawNearest(const Source &src, const Run &run) {
    const int32_t n = int32_t(hn::Lanes(DU32()));
    if (run.count < n) return rotate_nearest_row_ref(src, run);
    // Locals, so that the stores to the destination cannot make the compiler read them again.
    const auto *base = reinterpret_cast<const uint32_t *>(src.pixels);
    const auto stride = int32_t(src.stride);
    const uint32_t key = src.key;
    const int64_t uStep = n * run.du, vStep = n * run.dv;
    VI32 x, y;
    VU32 uFraction, vFraction;
    coordinateAt(run.u, *src.uSteps, x, uFraction);
    coordinateAt(run.v, *src.vSteps, y, vFraction);
    int32_t i = 0;
    for (; i + n <= run.count; i += n) {
        nearestVector<kMask>(base, stride, key, x, y, run.dst + 4 * ptrdiff_t(i));
        advance(uStep, x, uFraction);
        advance(vStep, y, vFraction);
    }
    // The rest as one vector ending at the run's end: drawing a pixel twice writes the same
    // value (its X byte and, where masked, its whole value are kept), so the overlap is exact.
    if (i < run.count) {
        i = run.count - n;
        coordinateAt(run.u + i * run.du, *src.uSteps, x, uFraction);
        coordinateAt(run.v + i * run.dv, *src.vSteps, y, vFraction);
        nearestVector<kMask>(base, stride, key, x, y, run.dst + 4 * ptrdiff_t(i));
    }
}

// What the smooth kernels read of the source, copied into a local at the start of a run so
// that the stores to the destination cannot make the compiler read it again.
struct SmoothSource {
    const uint8_t *bytes;
    ptrdiff_t rowBytes;
    uint32_t key;
    int32_t lastX, lastY, lastPair;  // w − 1, h − 1, w − 2
};

// a + round((b − a)·w / 32768) for a, b = 128 × channel, w = 128 × weight: one step of the
// reference, as a rounding multiply (x·y + 2^14) >> 15.
VI16 lerp(VI16 a, VI16 b, VI16 w) { return hn::Add(a, hn::MulFixedPoint15(hn::Sub(b, a), w)); }

// The 8-bit weight of a fraction × 128 = weight × 0x80, in both 16-bit halves of each lane:
// one multiply by 0x00800080.
HWY_INLINE VI16 weight(VU32 fraction) {
    const DU32 d;
    return hn::BitCast(DI16(),
                       hn::Mul(hn::ShiftRight<kWeightShift>(fraction), hn::Set(d, 0x00800080u)));
}

// How the smooth kernel reads the neighbour pairs: Highway's gathers with 64-bit offsets
// (every target), or AVX2's branches of its own: gathers with 32-bit offsets, and plain
// 64-bit loads for sources in cache; WASM, which has no gather, takes plain loads for every
// source. Tests can turn the own branches off
// (zem::setGenericPathsOnly) so that the generic read runs on AVX2 CPUs too.
// AVX-512's branch of its own selects the pairs of interior vectors at shallow slopes from
// the source rows they span, loaded whole (OwnRows); the generic read is its fallback.
enum class Read { Generic, OwnGathers, OwnLoads, OwnRows };

#undef ZEM_ROTATE_OWN_ROWS  // this file is compiled once per target
#if HWY_TARGET == HWY_AVX3 || HWY_TARGET == HWY_AVX3_DL
#define ZEM_ROTATE_OWN_ROWS 1
// Along a run every lane is start + k·step, so a vector's whole parts x0 and y0 are monotonic
// and its first and last lanes bound them. Its 16 lanes read at most 17 columns of each row
// (|du| <= 1), here as two 16-pixel tables of one permute, and every row from its least y0 to
// its greatest y0 + 1: at slopes where those are few, one masked load pair and two permutes per
// row replace the four 8-pair gathers. A lane takes the row's pixels as its top neighbours where
// y0 is that row, as its bottom ones where y0 is the row above. On the AMD EPYC (Zen 5) we
// measure, the demo's 160 × 120 source turned by 1° took 21.7 µs against 25.6 µs with gathers,
// by 178° 22.6 against 26.1 µs, by 5° (4 rows) 24.1 against 25.1 µs and by 7° 25.4 against
// 25.1 µs; beyond 4 rows the gathers stay.
constexpr int32_t kMaxOwnRows = 4;  // rows a vector may span to take this read

// The most rows, bottom neighbours included, that a vector of `lanes` lanes can span when v
// advances by dv a lane.
inline int64_t rowsSpanned(int64_t dv, int32_t lanes) {
    return (((lanes - 1) * (dv < 0 ? -dv : dv)) >> kFixedShift) + 3;
}

HWY_INLINE int32_t firstLane(VI32 v) { return _mm_cvtsi128_si32(_mm512_castsi512_si128(v.raw)); }
HWY_INLINE int32_t lastLane(VI32 v) {
    return _mm_extract_epi32(_mm512_extracti32x4_epi32(v.raw, 3), 3);
}

HWY_INLINE void selectRows(const SmoothSource &s, VI32 x0, VI32 y0, VU32 &p00, VU32 &p01, VU32 &p10,
                           VU32 &p11) {
    const int32_t xa = firstLane(x0), xb = lastLane(x0), ya = firstLane(y0), yb = lastLane(y0);
    const int32_t xMin = xa < xb ? xa : xb, xMax = xa < xb ? xb : xa;
    const int32_t yMin = ya < yb ? ya : yb, yMax = ya < yb ? yb : ya;
    // Pixels xMin .. xMax + 1 of each row, all inside the source for interior lanes; the
    // masked loads read no byte beyond them.
    const int32_t count = xMax + 2 - xMin;
    const __mmask16 low = count >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << count) - 1);
    const __mmask16 high = count > 16 ? __mmask16((1u << (count - 16)) - 1) : __mmask16(0);
    const __m512i left = _mm512_sub_epi32(x0.raw, _mm512_set1_epi32(xMin));
    const __m512i right = _mm512_add_epi32(left, _mm512_set1_epi32(1));
    const uint8_t *row = s.bytes + yMin * s.rowBytes + 4 * ptrdiff_t(xMin);
    __m512i a00 = _mm512_setzero_si512(), a01 = a00, a10 = a00, a11 = a00;
    __mmask16 above = 0;  // lanes whose y0 is the row before this one
    for (int32_t y = yMin; y <= yMax + 1; ++y, row += s.rowBytes) {
        const __m512i lo = _mm512_maskz_loadu_epi32(low, row);
        const __m512i hi = _mm512_maskz_loadu_epi32(high, row + 64);
        const __m512i first = _mm512_permutex2var_epi32(lo, left, hi);
        const __m512i second = _mm512_permutex2var_epi32(lo, right, hi);
        const __mmask16 here = _mm512_cmpeq_epi32_mask(y0.raw, _mm512_set1_epi32(y));
        a00 = _mm512_mask_mov_epi32(a00, here, first);
        a01 = _mm512_mask_mov_epi32(a01, here, second);
        a10 = _mm512_mask_mov_epi32(a10, above, first);
        a11 = _mm512_mask_mov_epi32(a11, above, second);
        above = here;
    }
    p00 = VU32{a00};
    p01 = VU32{a01};
    p10 = VU32{a10};
    p11 = VU32{a11};
}
#endif

#if HWY_TARGET == HWY_AVX2
// Plain 64-bit loads instead of gathers: on the AVX2 machine we measure (Zen 3) a gather of
// four pairs costs more than the four loads it stands for while the source is in cache, and
// both rows of a quad share one spill of the offsets. A source much larger than the cache
// measured faster with gathers, which issue more loads per instruction, so it keeps them. A
// vector holds the pairs of lanes {i, i + 1, i + 4, i + 5}, so that one in-lane shuffle per
// output puts the pixels of two such vectors back in order. The second pair of each half is
// loaded straight into its upper 64 bits (movhpd): 2 % fewer instructions than loading it apart
// and unpacking, and 2 to 4 % faster at the demo's size on Zen 3.
HWY_INLINE __m256i loadPairs(const uint8_t *bytes, const int32_t *offset, int i) {
    const auto at = [&](int k) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i *>(bytes + offset[k]));
    };
    const auto high = [&](__m128i low, int k) {
        return _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(low),
                                             reinterpret_cast<const double *>(bytes + offset[k])));
    };
    const __m128i lo = high(at(i), i + 1);
    const __m128i hi = high(at(i + 4), i + 5);
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

// a = pairs of lanes {0, 1, 4, 5}, b = {2, 3, 6, 7}: their first and second pixels.
HWY_INLINE void splitPairs(__m256i a, __m256i b, VU32 &first, VU32 &second) {
    const __m256 fa = _mm256_castsi256_ps(a), fb = _mm256_castsi256_ps(b);
    first = VU32{_mm256_castps_si256(_mm256_shuffle_ps(fa, fb, 0x88))};
    second = VU32{_mm256_castps_si256(_mm256_shuffle_ps(fa, fb, 0xDD))};
}
#endif

#if HWY_TARGET == HWY_WASM
// WASM SIMD has no gather, and Highway's stands in for one with 64-bit offsets, which take
// two shuffles a pair to widen and one to combine. Here the 32-bit offsets are taken out of
// their vector once for both rows, and each pair is loaded into its half of a vector
// (v128.load64_zero, v128.load64_lane).
HWY_INLINE v128_t loadPairs(const uint8_t *bytes, int32_t a, int32_t b) {
    return wasm_v128_load64_lane(bytes + b, wasm_v128_load64_zero(bytes + a), 1);
}

// The pairs at bytes + o[0 .. 3], as first and second pixels.
HWY_INLINE void loadPairs(const uint8_t *bytes, const int32_t (&o)[4], VU32 &first, VU32 &second) {
    const v128_t a = loadPairs(bytes, o[0], o[1]), b = loadPairs(bytes, o[2], o[3]);
    first = VU32{wasm_i32x4_shuffle(a, b, 0, 2, 4, 6)};
    second = VU32{wasm_i32x4_shuffle(a, b, 1, 3, 5, 7)};
}

// The four lanes of offset.
HWY_INLINE void lanes(VI32 offset, int32_t (&o)[4]) {
    o[0] = wasm_i32x4_extract_lane(offset.raw, 0);
    o[1] = wasm_i32x4_extract_lane(offset.raw, 1);
    o[2] = wasm_i32x4_extract_lane(offset.raw, 2);
    o[3] = wasm_i32x4_extract_lane(offset.raw, 3);
}
#endif

// The pixels at byte offsets `offset` and `offset` + 4, as first and second, read as kRead says.
template <Read kRead>
HWY_INLINE void pair(const SmoothSource &s, VI32 offset, VU32 &first, VU32 &second) {
#if HWY_TARGET == HWY_WASM
    if constexpr (kRead == Read::OwnLoads) {
        int32_t o[4];
        lanes(offset, o);
        return loadPairs(s.bytes, o, first, second);
    }
#endif
#if HWY_TARGET == HWY_AVX2
    if constexpr (kRead == Read::OwnLoads) {
        HWY_ALIGN int32_t spilled[HWY_MAX_BYTES / 4];
        hn::Store(offset, DI32(), spilled);
        splitPairs(loadPairs(s.bytes, spilled, 0), loadPairs(s.bytes, spilled, 2), first, second);
        return;
    }
#endif
#if HWY_TARGET == HWY_AVX2
    if constexpr (kRead == Read::OwnGathers) {
        // Gathering lanes {0, 1, 4, 5} and {2, 3, 6, 7} straight from 32-bit offsets lets one
        // in-lane shuffle per output put the pairs back in order.
        const auto *base = reinterpret_cast<const long long *>(s.bytes);
        splitPairs(_mm256_i32gather_epi64(
                       base, _mm256_castsi256_si128(_mm256_permute4x64_epi64(offset.raw, 0x08)), 1),
                   _mm256_i32gather_epi64(
                       base, _mm256_castsi256_si128(_mm256_permute4x64_epi64(offset.raw, 0x0D)), 1),
                   first, second);
        return;
    }
#endif
    const DU32 d;
    const hn::Half<DI32> dh;
    const hn::Repartition<uint64_t, DU32> d64;
    const hn::Repartition<int64_t, DU32> di64;
    const auto *base = reinterpret_cast<const uint64_t *>(s.bytes);
    const auto lo =
        hn::BitCast(d, hn::GatherOffset(d64, base, hn::PromoteTo(di64, hn::LowerHalf(dh, offset))));
    const auto hi =
        hn::BitCast(d, hn::GatherOffset(d64, base, hn::PromoteTo(di64, hn::UpperHalf(dh, offset))));
    first = hn::ConcatEven(d, hi, lo);
    second = hn::ConcatOdd(d, hi, lo);
}

// The four neighbours (top-left, top-right, bottom-left, bottom-right) of lanes whose four
// neighbours all lie inside the source: the pair at (x0, y0) and the one a row below. The key
// is tested in mix().
template <Read kRead>
HWY_INLINE void interior(const SmoothSource &s, VI32 x0, VI32 y0, VU32 &p00, VU32 &p01, VU32 &p10,
                         VU32 &p11) {
#ifdef ZEM_ROTATE_OWN_ROWS
    if constexpr (kRead == Read::OwnRows) return selectRows(s, x0, y0, p00, p01, p10, p11);
#endif
    const auto stride = hn::Set(DI32(), int32_t(s.rowBytes));
    const auto offset = hn::Add(hn::Mul(y0, stride), hn::ShiftLeft<2>(x0));
#if HWY_TARGET == HWY_AVX2
    if constexpr (kRead == Read::OwnLoads) {
        HWY_ALIGN int32_t spilled[HWY_MAX_BYTES / 4];
        hn::Store(offset, DI32(), spilled);
        splitPairs(loadPairs(s.bytes, spilled, 0), loadPairs(s.bytes, spilled, 2), p00, p01);
        const uint8_t *below = s.bytes + s.rowBytes;
        splitPairs(loadPairs(below, spilled, 0), loadPairs(below, spilled, 2), p10, p11);
        return;
    }
#endif
#if HWY_TARGET == HWY_WASM
    if constexpr (kRead == Read::OwnLoads) {  // both rows from one set of offsets
        int32_t o[4];
        lanes(offset, o);
        loadPairs(s.bytes, o, p00, p01);
        return loadPairs(s.bytes + s.rowBytes, o, p10, p11);
    }
#endif
    pair<kRead>(s, offset, p00, p01);
    pair<kRead>(s, hn::Add(offset, stride), p10, p11);
}

// Whether neighbour p counts: it lies inside and, masked, is not the key.
template <bool kMask>
HWY_INLINE hn::Mask<DU32> counts(const SmoothSource &s, VU32 p, hn::Mask<DU32> inside) {
    if (!kMask) return inside;
    const DU32 d;
    return hn::AndNot(hn::Eq(hn::And(p, hn::Set(d, kColourBits)), hn::Set(d, s.key)), inside);
}

// The four neighbours of any lanes of a run (x0 in [−1, w − 1], y0 in [−1, h − 1]); a
// neighbour that does not count (outside, or the key) is already replaced by the destination
// pixel dp.
template <bool kMask, Read kRead>
HWY_INLINE void border(const SmoothSource &s, VI32 x0, VI32 y0, VU32 dp, VU32 &p00, VU32 &p01,
                       VU32 &p10, VU32 &p11) {
    const DU32 d;
    const DI32 di;
    const auto zero = hn::Zero(di), one = hn::Set(di, 1), minusOne = hn::Set(di, -1);
    const auto lastY = hn::Set(di, s.lastY);
    const auto stride = hn::Set(di, int32_t(s.rowBytes));
    // One compare per side says whether a neighbour column or row is inside.
    const auto left = hn::RebindMask(d, hn::Gt(x0, minusOne));
    const auto right = hn::RebindMask(d, hn::Lt(x0, hn::Set(di, s.lastX)));
    const auto top = hn::RebindMask(d, hn::Gt(y0, minusOne));
    const auto bottom = hn::RebindMask(d, hn::Lt(y0, lastY));
    // Each row's two neighbours come from the pair (xp, xp + 1), xp = clamp(x0, 0, w − 2),
    // always inside; at the borders the pixel that counts is in the other half.
    const auto xp = hn::Min(hn::Max(x0, zero), hn::Set(di, s.lastPair));
    const auto shiftedLeft = hn::RebindMask(d, hn::Gt(x0, xp));   // x0 = w − 1
    const auto shiftedRight = hn::RebindMask(d, hn::Lt(x0, xp));  // x0 = −1
    const auto col = hn::ShiftLeft<2>(xp);
    const auto rowA = hn::Mul(hn::Max(y0, zero), stride);
    const auto rowB = hn::Mul(hn::Min(hn::Add(y0, one), lastY), stride);
    pair<kRead>(s, hn::Add(rowA, col), p00, p01);
    pair<kRead>(s, hn::Add(rowB, col), p10, p11);
    p00 = hn::IfThenElse(shiftedLeft, p01, p00);
    p01 = hn::IfThenElse(shiftedRight, p00, p01);
    p10 = hn::IfThenElse(shiftedLeft, p11, p10);
    p11 = hn::IfThenElse(shiftedRight, p10, p11);
    p00 = hn::IfThenElse(counts<kMask>(s, p00, hn::And(left, top)), p00, dp);
    p01 = hn::IfThenElse(counts<kMask>(s, p01, hn::And(right, top)), p01, dp);
    p10 = hn::IfThenElse(counts<kMask>(s, p10, hn::And(left, bottom)), p10, dp);
    p11 = hn::IfThenElse(counts<kMask>(s, p11, hn::And(right, bottom)), p11, dp);
}

// The blended pixels from the four neighbours and the fractions of u and v; kKeyed: key
// neighbours are still to be replaced by dp.
template <bool kMask, bool kKeyed>
HWY_INLINE VU32 mix(const SmoothSource &s, VU32 p00, VU32 p01, VU32 p10, VU32 p11, VU32 uFraction,
                    VU32 vFraction, VU32 dp) {
    const DU32 d;
    const DI16 d16;
    const auto colour = hn::Set(d, kColourBits);
    if (kKeyed && kMask) {
        const auto key = hn::Set(d, s.key);
        p00 = hn::IfThenElse(hn::Eq(hn::And(p00, colour), key), dp, p00);
        p01 = hn::IfThenElse(hn::Eq(hn::And(p01, colour), key), dp, p01);
        p10 = hn::IfThenElse(hn::Eq(hn::And(p10, colour), key), dp, p10);
        p11 = hn::IfThenElse(hn::Eq(hn::And(p11, colour), key), dp, p11);
    }
    const auto wx = weight(uFraction), wy = weight(vFraction);
    // Channels × 128 in 16-bit lanes: B, R of each pixel in one vector, G and X in another,
    // so no lane crosses a pixel; X is blended but dst's is kept.
    const auto even = [](VU32 p) {
        return hn::BitCast(DI16(), hn::And(hn::ShiftLeft<7>(p), hn::Set(DU32(), 0x7F807F80u)));
    };
    const auto odd = [](VU32 p) {
        return hn::BitCast(DI16(), hn::And(hn::ShiftRight<1>(p), hn::Set(DU32(), 0x7F807F80u)));
    };
    // (x·256 + 2^14) >> 15 = (x + 64) >> 7: the final rounding as one rounding multiply, or on
    // WASM, whose rounding multiply is followed by a check for saturation, as an add and a
    // shift, which measured 3 % faster there.
    const auto upper = [&wx](VI16 a, VI16 b) { return lerp(a, b, wx); };
#if HWY_TARGET == HWY_WASM
    const auto round = [&d16](VI16 x) { return hn::ShiftRight<7>(hn::Add(x, hn::Set(d16, 64))); };
#else
    const auto round = [&d16](VI16 x) {
        return hn::MulFixedPoint15(x, hn::Set(d16, int16_t(256)));
    };
#endif
    const auto br =
        hn::BitCast(d, round(lerp(upper(even(p00), even(p01)), upper(even(p10), even(p11)), wy)));
    const auto g =
        hn::BitCast(d, round(lerp(upper(odd(p00), odd(p01)), upper(odd(p10), odd(p11)), wy)));
    // B, G, R from the blend, X from dst. A mask made from colour would have no defined
    // meaning: its 32-bit lanes are neither all ones nor all zeros, and AVX-512 and SVE take
    // one bit per lane (which kept every destination pixel). So the select works on bytes,
    // where every lane of colour is 0x00 or 0xFF and IfVecThenElse is exact on every target.
    const DU8 d8;
    return hn::BitCast(d, hn::IfVecThenElse(hn::BitCast(d8, colour),
                                            hn::BitCast(d8, hn::Or(br, hn::ShiftLeft<8>(g))),
                                            hn::BitCast(d8, dp)));
}

// One vector of any lanes of a run at `out`.
template <bool kMask, Read kRead>
HWY_INLINE VU32 borderVector(const SmoothSource &s, VI32 x0, VU32 uFraction, VI32 y0,
                             VU32 vFraction, const uint8_t *out) {
    const VU32 dp = loadPixels(out);
    VU32 p00, p01, p10, p11;
    border<kMask, kRead>(s, x0, y0, dp, p00, p01, p10, p11);
    return mix<kMask, false>(s, p00, p01, p10, p11, uFraction, vFraction, dp);
}

// One vector of lanes whose four neighbours lie inside, at `out`.
template <bool kMask, Read kRead>
HWY_INLINE VU32 interiorVector(const SmoothSource &s, VI32 x0, VU32 uFraction, VI32 y0,
                               VU32 vFraction, const uint8_t *out) {
    VU32 p00, p01, p10, p11;
    interior<kRead>(s, x0, y0, p00, p01, p10, p11);
    return mix<kMask, true>(s, p00, p01, p10, p11, uFraction, vFraction, loadPixels(out));
}

template <bool kMask, Read kRead>
void drawSmooth(const Source &src, const Run &run) {
    const int32_t n = int32_t(hn::Lanes(DU32()));
    if (run.count < n || src.width < 2) return rotate_smooth_row_ref(src, run);
    const SmoothSource s{src.pixels,    src.stride,     src.key,
                         src.width - 1, src.height - 1, src.width - 2};
    const int64_t uStep = n * run.du, vStep = n * run.dv;
    const auto at = [&](int32_t i) { return run.dst + 4 * ptrdiff_t(i); };
    VI32 x0, y0;
    VU32 uFraction, vFraction;
    // The last, possibly overlapping vector is computed first from the untouched destination;
    // the lanes it shares with the others come out the same, so storing it last is exact.
    const int32_t last = run.count - n;
    coordinateAt(run.u + last * run.du, *src.uSteps, x0, uFraction);
    coordinateAt(run.v + last * run.dv, *src.vSteps, y0, vFraction);
    const VU32 tail = last >= run.interiorBegin && run.count <= run.interiorEnd
                          ? interiorVector<kMask, kRead>(s, x0, uFraction, y0, vFraction, at(last))
                          : borderVector<kMask, kRead>(s, x0, uFraction, y0, vFraction, at(last));
    coordinateAt(run.u, *src.uSteps, x0, uFraction);
    coordinateAt(run.v, *src.vSteps, y0, vFraction);
    int32_t i = 0;
    const int32_t begin = run.interiorBegin, end = run.interiorEnd;
    const auto drawBorder = [&] {
        storePixels(borderVector<kMask, kRead>(s, x0, uFraction, y0, vFraction, at(i)), at(i));
        advance(uStep, x0, uFraction);
        advance(vStep, y0, vFraction);
    };
    for (; i < last && i < begin; i += n) drawBorder();
    // AVX2's loads and AVX-512's rows are left plain; WASM's loads, like the gathers, are
    // issued a vector ahead: under node 1.27 ms against 1.59 ms plain for the 960 × 720 source
    // turned by 30° onto 1920 × 1080, and 42 µs against 50 µs at the demo's size.
    constexpr bool kPlain =
        (kRead == Read::OwnLoads && HWY_TARGET != HWY_WASM) || kRead == Read::OwnRows;
    if (kPlain && i >= begin && i + n <= end) {
        // Whole vectors inside, from a source in cache. Left plain: holding the next vector's
        // neighbours while this one is mixed spills with 16 vector registers, and out-of-order
        // execution overlaps the iterations anyway.
        for (; i + n <= end; i += n) {
            storePixels(interiorVector<kMask, kRead>(s, x0, uFraction, y0, vFraction, at(i)),
                        at(i));
            advance(uStep, x0, uFraction);
            advance(vStep, y0, vFraction);
        }
    } else if (i >= begin && i + n <= end) {
        // Whole vectors inside: the next vector's gathers are issued before this one is mixed,
        // so that more cache misses overlap.
        VU32 p00, p01, p10, p11;
        interior<kRead>(s, x0, y0, p00, p01, p10, p11);
        VU32 wu = uFraction, wv = vFraction;  // the fractions of the vector gathered
        advance(uStep, x0, uFraction);
        advance(vStep, y0, vFraction);
        for (; i + 2 * n <= end; i += n) {
            VU32 q00, q01, q10, q11;
            interior<kRead>(s, x0, y0, q00, q01, q10, q11);
            storePixels(mix<kMask, true>(s, p00, p01, p10, p11, wu, wv, loadPixels(at(i))), at(i));
            p00 = q00;
            p01 = q01;
            p10 = q10;
            p11 = q11;
            wu = uFraction;
            wv = vFraction;
            advance(uStep, x0, uFraction);
            advance(vStep, y0, vFraction);
        }
        storePixels(mix<kMask, true>(s, p00, p01, p10, p11, wu, wv, loadPixels(at(i))), at(i));
        i += n;
    }
    for (; i < last; i += n) drawBorder();
    storePixels(tail, at(last));
}

}  // namespace

void RotateNearestRow(const Source &src, const Run &run) {
    if (!src.smallSpan) return rotate_nearest_row_ref(src, run);
    if (src.mask)
        drawNearest<true>(src, run);
    else
        drawNearest<false>(src, run);
}

namespace {

// The targets' own reads, where they have them and `kOwn` asks for them: AVX2's, WASM's, and
// AVX-512's rows where a vector spans few of them; Highway's gathers everywhere else.
#if HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_WASM || defined(ZEM_ROTATE_OWN_ROWS)
#define ZEM_ROTATE_OWN_READS 1
#else
#define ZEM_ROTATE_OWN_READS 0
#endif
template <bool kOwn>
Read rotateSmoothRead(const Source &src, const Run &run) {
    (void)src;
    (void)run;
    if constexpr (!kOwn) return Read::Generic;
#if HWY_TARGET == HWY_AVX2
    return src.inCache ? Read::OwnLoads : Read::OwnGathers;
#elif HWY_TARGET == HWY_WASM
    return Read::OwnLoads;
#elif defined(ZEM_ROTATE_OWN_ROWS)
    return rowsSpanned(run.dv, int32_t(hn::Lanes(DU32()))) <= kMaxOwnRows ? Read::OwnRows
                                                                          : Read::Generic;
#else
    return Read::Generic;
#endif
}

template <bool kMask>
void drawSmoothWith(Read read, const Source &src, const Run &run) {
#if HWY_TARGET == HWY_AVX2
    if (read == Read::OwnLoads) return drawSmooth<kMask, Read::OwnLoads>(src, run);
    if (read == Read::OwnGathers) return drawSmooth<kMask, Read::OwnGathers>(src, run);
#endif
#if HWY_TARGET == HWY_WASM
    if (read == Read::OwnLoads) return drawSmooth<kMask, Read::OwnLoads>(src, run);
#endif
#ifdef ZEM_ROTATE_OWN_ROWS
    if (read == Read::OwnRows) return drawSmooth<kMask, Read::OwnRows>(src, run);
#endif
    (void)read;
    drawSmooth<kMask, Read::Generic>(src, run);
}

}  // namespace

template <bool kOwn>
void RotateSmoothRow(const Source &src, const Run &run) {
    if (!src.smallSpan) return rotate_smooth_row_ref(src, run);
    const Read read = rotateSmoothRead<kOwn>(src, run);
    if (src.mask)
        drawSmoothWith<true>(read, src, run);
    else
        drawSmoothWith<false>(read, src, run);
}
#endif

// This target's kernels with the target's own word for itself (dispatch.h).
// `own`: the smooth kernel's reads of its own, where it has them; nearest has none.
Kernel<RowKernel> NearestKernel(bool) { return {&RotateNearestRow, HWY_TARGET}; }
Kernel<RowKernel> SmoothKernel(bool own) {
    return {own && ZEM_ROTATE_OWN_READS ? &RotateSmoothRow<true> : &RotateSmoothRow<false>,
            HWY_TARGET};
}
#undef ZEM_ROTATE_OWN_READS

}  // namespace HWY_NAMESPACE
}  // namespace zem::rotate
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace zem::rotate {

HWY_EXPORT(NearestKernel);
HWY_EXPORT(SmoothKernel);

namespace {
Kernel<RowKernel> nearestReference(bool) { return kReferenceKernels.nearest; }
Kernel<RowKernel> smoothReference(bool) { return kReferenceKernels.smooth; }
}  // namespace

Kernels dispatched_kernels() {
    Kernels kernels{ZEM_DISPATCH(NearestKernel, &nearestReference, Work::RotateNearest),
                    ZEM_DISPATCH(SmoothKernel, &smoothReference, Work::RotateSmooth),
                    ZEM_DISPATCH(SmoothKernel, &smoothReference, Work::RotateSmoothInCache)};
    // Which sources are in cache is the best target's to say, as it chose between the two
    // smooth kernels; whether to tile is the large sources' kernel's.
    const int64_t enabled = enabledTargets();
    kernels.inCacheBytes = tuning(enabled & -enabled).inCacheBytes;
    kernels.tileWidth = tuning(kernels.smooth.target).tileWidth;
    return kernels;
}

}  // namespace zem::rotate
#endif
