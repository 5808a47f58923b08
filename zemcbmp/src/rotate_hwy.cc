// SPDX-License-Identifier: MIT
// SIMD rotation kernels, compiled once per target and dispatched at run time. They write the
// same bytes as the reference kernels (rotate_ref.cc), which draw the runs shorter than a
// vector.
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
void NearestRow(const Source &src, const Run &run) { rotate_nearest_row_ref(src, run); }
void SmoothRow(const Source &src, const Run &run) { rotate_smooth_row_ref(src, run); }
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

constexpr size_t kMaxLanes = HWY_MAX_BYTES / 4;

// One 32.32 coordinate per lane, lane i holding start + i·step, as a signed whole part and an
// unsigned fraction; advance() adds Lanes × step with the carry, so every lane stays exactly
// start + k·step as in the reference.
class Coordinate {
public:
    Coordinate(int64_t start, int64_t step, const LaneSteps &lanes) {
        static_assert(kMaxLanes <= kLaneSteps, "lane steps cover every vector");
        const DU32 d;
        const DI32 di;
        const auto base = hn::Set(d, uint32_t(start));
        m_fraction = hn::Add(base, hn::LoadU(d, lanes.fraction));
        const auto carry = hn::VecFromMask(d, hn::Lt(m_fraction, base));
        m_whole =
            hn::Sub(hn::Add(hn::Set(di, int32_t(start >> kFixedShift)), hn::LoadU(di, lanes.whole)),
                    hn::BitCast(di, carry));
        const int64_t s = int64_t(hn::Lanes(d)) * step;
        m_stepFraction = hn::Set(d, uint32_t(s));
        m_stepWhole = hn::Set(di, int32_t(s >> kFixedShift));
    }
    VI32 whole() const { return m_whole; }
    VU32 fraction() const { return m_fraction; }
    void advance() {
        m_fraction = hn::Add(m_fraction, m_stepFraction);
        const auto carry = hn::VecFromMask(DU32(), hn::Lt(m_fraction, m_stepFraction));
        m_whole = hn::Sub(hn::Add(m_whole, m_stepWhole), hn::BitCast(DI32(), carry));
    }

private:
    VU32 m_fraction, m_stepFraction;
    VI32 m_whole, m_stepWhole;
};

VU32 loadPixels(const uint8_t *p) { return hn::BitCast(DU32(), hn::LoadU(DU8(), p)); }
void storePixels(VU32 v, uint8_t *p) { hn::StoreU(hn::BitCast(DU8(), v), DU8(), p); }

template <bool kMask>
void nearestRow(const Source &src, const Run &run) {
    const DU32 d;
    const DI32 di;
    const int32_t n = int32_t(hn::Lanes(d));
    const auto *base = reinterpret_cast<const uint32_t *>(src.pixels);
    const auto stride = hn::Set(di, int32_t(src.stride));
    const auto colour = hn::Set(d, kColourBits), key = hn::Set(d, src.key);
    if (run.count < n) return rotate_nearest_row_ref(src, run);
    Coordinate u(run.u, run.du, *src.uSteps), v(run.v, run.dv, *src.vSteps);
    const auto draw = [&](int32_t i) {
        uint8_t *out = run.dst + 4 * ptrdiff_t(i);
        // Runs keep (floor u, floor v) inside the source, so the offsets are in the span.
        const auto offset = hn::Add(hn::Mul(v.whole(), stride), hn::ShiftLeft<2>(u.whole()));
        const auto s = hn::And(hn::GatherOffset(d, base, offset), colour);
        const auto dp = loadPixels(out);
        auto p = hn::Or(s, hn::AndNot(colour, dp));
        if (kMask) p = hn::IfThenElse(hn::Eq(s, key), dp, p);
        storePixels(p, out);
    };
    int32_t i = 0;
    for (; i + n <= run.count; i += n) {
        draw(i);
        u.advance();
        v.advance();
    }
    // The rest as one vector ending at the run's end: drawing a pixel twice writes the same
    // value (its X byte and, where masked, its whole value are kept), so the overlap is exact.
    if (i < run.count) {
        i = run.count - n;
        u = Coordinate(run.u + i * run.du, run.du, *src.uSteps);
        v = Coordinate(run.v + i * run.dv, run.dv, *src.vSteps);
        draw(i);
    }
}

// a + round((b − a)·w / 32768) for a, b = 128 × channel, w = 128 × weight: one step of the
// reference, as a rounding multiply (x·y + 2^14) >> 15.
VI16 lerp(VI16 a, VI16 b, VI16 w) { return hn::Add(a, hn::MulFixedPoint15(hn::Sub(b, a), w)); }

// The four neighbours of each lane (top-left, top-right, bottom-left, bottom-right) and the
// weights × 128 of the right and bottom ones, in both 16-bit halves of each lane.
struct Neighbours {
    VU32 p00, p01, p10, p11;
    VI16 wx, wy;
};

// kLoads: read the neighbours with plain loads rather than gathers (see pairs()).
template <bool kMask, bool kLoads>
class SmoothKernel {
public:
    explicit SmoothKernel(const Source &src)
        : m_bytes(src.pixels),
          m_rowBytes(src.stride),
          m_base(reinterpret_cast<const uint64_t *>(src.pixels)),
          m_stride(hn::Set(DI32(), int32_t(src.stride))),
          m_key(hn::Set(DU32(), src.key)),
          m_lastX(hn::Set(DI32(), src.width - 1)),
          m_lastY(hn::Set(DI32(), src.height - 1)),
          m_lastPair(hn::Set(DI32(), src.width - 2)) {}

    // Lanes whose four neighbours all lie inside the source. The key is tested in mix().
    HWY_INLINE Neighbours interior(const Coordinate &u, const Coordinate &v) const {
        Neighbours nb;
        const auto offset = hn::Add(hn::Mul(v.whole(), m_stride), hn::ShiftLeft<2>(u.whole()));
        quad(offset, nb);
        weights(u, v, nb);
        return nb;
    }

    // Any lanes of a run (x0 in [−1, w − 1], y0 in [−1, h − 1]); a neighbour that does not count
    // (outside, or the key) is already replaced by the destination pixel.
    HWY_INLINE Neighbours border(const Coordinate &u, const Coordinate &v, VU32 dp) const {
        const DU32 d;
        const DI32 di;
        const auto zero = hn::Zero(di), one = hn::Set(di, 1), minusOne = hn::Set(di, -1);
        const auto x0 = u.whole(), y0 = v.whole();
        // One compare per side says whether a neighbour column or row is inside.
        const auto left = hn::RebindMask(d, hn::Gt(x0, minusOne));
        const auto right = hn::RebindMask(d, hn::Lt(x0, m_lastX));
        const auto top = hn::RebindMask(d, hn::Gt(y0, minusOne));
        const auto bottom = hn::RebindMask(d, hn::Lt(y0, m_lastY));
        // Each row's two neighbours come from the pair (xp, xp + 1), xp = clamp(x0, 0, w − 2),
        // always inside; at the borders the pixel that counts is in the other half.
        const auto xp = hn::Min(hn::Max(x0, zero), m_lastPair);
        const auto shiftedLeft = hn::RebindMask(d, hn::Gt(x0, xp));   // x0 = w − 1
        const auto shiftedRight = hn::RebindMask(d, hn::Lt(x0, xp));  // x0 = −1
        const auto col = hn::ShiftLeft<2>(xp);
        const auto rowA = hn::Mul(hn::Max(y0, zero), m_stride);
        const auto rowB = hn::Mul(hn::Min(hn::Add(y0, one), m_lastY), m_stride);
        Neighbours nb;
        pair(hn::Add(rowA, col), nb.p00, nb.p01);
        pair(hn::Add(rowB, col), nb.p10, nb.p11);
        nb.p00 = hn::IfThenElse(shiftedLeft, nb.p01, nb.p00);
        nb.p01 = hn::IfThenElse(shiftedRight, nb.p00, nb.p01);
        nb.p10 = hn::IfThenElse(shiftedLeft, nb.p11, nb.p10);
        nb.p11 = hn::IfThenElse(shiftedRight, nb.p10, nb.p11);
        nb.p00 = hn::IfThenElse(counts(nb.p00, hn::And(left, top)), nb.p00, dp);
        nb.p01 = hn::IfThenElse(counts(nb.p01, hn::And(right, top)), nb.p01, dp);
        nb.p10 = hn::IfThenElse(counts(nb.p10, hn::And(left, bottom)), nb.p10, dp);
        nb.p11 = hn::IfThenElse(counts(nb.p11, hn::And(right, bottom)), nb.p11, dp);
        weights(u, v, nb);
        return nb;
    }

    // The blended pixels; kKeyed: key neighbours are still to be replaced by dp.
    template <bool kKeyed>
    HWY_INLINE VU32 mix(Neighbours nb, VU32 dp) const {
        const DU32 d;
        const DI16 d16;
        const auto colour = hn::Set(d, kColourBits);
        if (kKeyed && kMask) {
            nb.p00 = hn::IfThenElse(hn::Eq(hn::And(nb.p00, colour), m_key), dp, nb.p00);
            nb.p01 = hn::IfThenElse(hn::Eq(hn::And(nb.p01, colour), m_key), dp, nb.p01);
            nb.p10 = hn::IfThenElse(hn::Eq(hn::And(nb.p10, colour), m_key), dp, nb.p10);
            nb.p11 = hn::IfThenElse(hn::Eq(hn::And(nb.p11, colour), m_key), dp, nb.p11);
        }
        // Channels × 128 in 16-bit lanes: B, R of each pixel in one vector, G and X in another,
        // so no lane crosses a pixel; X is blended but dst's is kept.
        const auto even = [&](VU32 p) {
            return hn::BitCast(d16, hn::And(hn::ShiftLeft<7>(p), hn::Set(d, 0x7F807F80u)));
        };
        const auto odd = [&](VU32 p) {
            return hn::BitCast(d16, hn::And(hn::ShiftRight<1>(p), hn::Set(d, 0x7F807F80u)));
        };
        // (x·256 + 2^14) >> 15 = (x + 64) >> 7: the final rounding as one rounding multiply.
        const auto blend = [&](VI16 a, VI16 b, VI16 c, VI16 e) {
            const auto upper = lerp(a, b, nb.wx), lower = lerp(c, e, nb.wx);
            return hn::BitCast(
                d, hn::MulFixedPoint15(lerp(upper, lower, nb.wy), hn::Set(d16, int16_t(256))));
        };
        const auto br = blend(even(nb.p00), even(nb.p01), even(nb.p10), even(nb.p11));
        const auto g = blend(odd(nb.p00), odd(nb.p01), odd(nb.p10), odd(nb.p11));
        // B, G, R from the blend, X from dst: a bitwise select, since colour is not all ones or
        // all zeros per lane and a mask made from it is undefined (AVX-512 and SVE read it per
        // lane).
        return hn::IfVecThenElse(colour, hn::Or(br, hn::ShiftLeft<8>(g)), dp);
    }

private:
    HWY_INLINE hn::Mask<DU32> counts(VU32 p, hn::Mask<DU32> inside) const {
        if (!kMask) return inside;
        return hn::AndNot(hn::Eq(hn::And(p, hn::Set(DU32(), kColourBits)), m_key), inside);
    }

    // 8-bit weight × 128 = weight × 0x80, in both halves: one multiply by 0x00800080.
    static HWY_INLINE void weights(const Coordinate &u, const Coordinate &v, Neighbours &nb) {
        const DU32 d;
        const auto both = hn::Set(d, 0x00800080u);
        nb.wx = hn::BitCast(DI16(), hn::Mul(hn::ShiftRight<kWeightShift>(u.fraction()), both));
        nb.wy = hn::BitCast(DI16(), hn::Mul(hn::ShiftRight<kWeightShift>(v.fraction()), both));
    }

    // The pixels at byte offsets `offset` and `offset` + 4, as first and second.
    HWY_INLINE void pair(VI32 offset, VU32 &first, VU32 &second) const {
#if HWY_TARGET == HWY_AVX2
        if (kLoads) {
            alignas(32) int32_t spilled[8];
            _mm256_store_si256(reinterpret_cast<__m256i *>(spilled), offset.raw);
            split(pairs(m_bytes, spilled, 0), pairs(m_bytes, spilled, 2), first, second);
            return;
        }
        // Gathering lanes {0, 1, 4, 5} and {2, 3, 6, 7} straight from 32-bit offsets lets one
        // in-lane shuffle per output put the pairs back in order.
        const auto *base = reinterpret_cast<const long long *>(m_base);
        split(_mm256_i32gather_epi64(
                  base, _mm256_castsi256_si128(_mm256_permute4x64_epi64(offset.raw, 0x08)), 1),
              _mm256_i32gather_epi64(
                  base, _mm256_castsi256_si128(_mm256_permute4x64_epi64(offset.raw, 0x0D)), 1),
              first, second);
#else
        const DU32 d;
        const hn::Half<DI32> dh;
        const hn::Repartition<uint64_t, DU32> d64;
        const hn::Repartition<int64_t, DU32> di64;
        const auto lo = hn::BitCast(
            d, hn::GatherOffset(d64, m_base, hn::PromoteTo(di64, hn::LowerHalf(offset))));
        const auto hi = hn::BitCast(
            d, hn::GatherOffset(d64, m_base, hn::PromoteTo(di64, hn::UpperHalf(dh, offset))));
        first = hn::ConcatEven(d, hi, lo);
        second = hn::ConcatOdd(d, hi, lo);
#endif
    }

    // The four neighbours of the pixels at byte offsets `offset`: that pair and the one a row
    // below.
    HWY_INLINE void quad(VI32 offset, Neighbours &nb) const {
#if HWY_TARGET == HWY_AVX2
        if (!kLoads) {
            pair(offset, nb.p00, nb.p01);
            pair(hn::Add(offset, m_stride), nb.p10, nb.p11);
            return;
        }
        alignas(32) int32_t spilled[8];
        _mm256_store_si256(reinterpret_cast<__m256i *>(spilled), offset.raw);
        split(pairs(m_bytes, spilled, 0), pairs(m_bytes, spilled, 2), nb.p00, nb.p01);
        split(pairs(m_bytes + m_rowBytes, spilled, 0), pairs(m_bytes + m_rowBytes, spilled, 2),
              nb.p10, nb.p11);
#else
        pair(offset, nb.p00, nb.p01);
        pair(hn::Add(offset, m_stride), nb.p10, nb.p11);
#endif
    }

#if HWY_TARGET == HWY_AVX2
    // Plain 64-bit loads instead of gathers: on the AVX2 machine we measure (Zen 3) a gather of
    // four pairs costs more than the four loads it stands for while the source is in cache,
    // and both rows of a quad share one spill of the offsets. A source much larger than the
    // cache measured faster with gathers, which issue more loads per instruction, so it keeps
    // them. A vector holds the pairs of lanes {i, i + 1, i + 4, i + 5}, so that one in-lane
    // shuffle per output puts the pixels of two such vectors back in order.
    static HWY_INLINE __m256i pairs(const uint8_t *bytes, const int32_t *offset, int i) {
        const auto at = [&](int k) {
            return _mm_loadl_epi64(reinterpret_cast<const __m128i *>(bytes + offset[k]));
        };
        const __m128i lo = _mm_unpacklo_epi64(at(i), at(i + 1));
        const __m128i hi = _mm_unpacklo_epi64(at(i + 4), at(i + 5));
        return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
    }
    // a = pairs of lanes {0, 1, 4, 5}, b = {2, 3, 6, 7}: their first and second pixels.
    static HWY_INLINE void split(__m256i a, __m256i b, VU32 &first, VU32 &second) {
        const __m256 fa = _mm256_castsi256_ps(a), fb = _mm256_castsi256_ps(b);
        first = VU32{_mm256_castps_si256(_mm256_shuffle_ps(fa, fb, 0x88))};
        second = VU32{_mm256_castps_si256(_mm256_shuffle_ps(fa, fb, 0xDD))};
    }
#endif

    const uint8_t *m_bytes;
    ptrdiff_t m_rowBytes;
    const uint64_t *m_base;
    VI32 m_stride;
    VU32 m_key;
    VI32 m_lastX, m_lastY, m_lastPair;
};

// One vector of any lanes of a run at `out`; steps u, v on.
template <bool kMask, bool kLoads>
HWY_INLINE void drawBorder(const SmoothKernel<kMask, kLoads> &kernel, Coordinate &u, Coordinate &v,
                           uint8_t *out) {
    const VU32 dp = loadPixels(out);
    storePixels(kernel.template mix<false>(kernel.border(u, v, dp), dp), out);
    u.advance();
    v.advance();
}

template <bool kMask, bool kLoads>
void smoothRow(const Source &src, const Run &run) {
    const DU32 d;
    const int32_t n = int32_t(hn::Lanes(d));
    if (run.count < n || src.width < 2) return rotate_smooth_row_ref(src, run);
    const SmoothKernel<kMask, kLoads> kernel(src);
    const auto at = [&](int32_t i) { return run.dst + 4 * ptrdiff_t(i); };
    // The last, possibly overlapping vector is computed first from the untouched destination;
    // the lanes it shares with the others come out the same, so storing it last is exact.
    const int32_t last = run.count - n;
    const VU32 lastDp = loadPixels(at(last));
    const Coordinate lastU(run.u + last * run.du, run.du, *src.uSteps);
    const Coordinate lastV(run.v + last * run.dv, run.dv, *src.vSteps);
    const VU32 tail = last >= run.interiorBegin && run.count <= run.interiorEnd
                          ? kernel.template mix<true>(kernel.interior(lastU, lastV), lastDp)
                          : kernel.template mix<false>(kernel.border(lastU, lastV, lastDp), lastDp);
    Coordinate u(run.u, run.du, *src.uSteps), v(run.v, run.dv, *src.vSteps);
    int32_t i = 0;
    const int32_t begin = run.interiorBegin, end = run.interiorEnd;
    for (; i < last && i < begin; i += n) drawBorder(kernel, u, v, at(i));
    if (kLoads && i >= begin && i + n <= end) {
        // Whole vectors inside, from a source in cache. The loop steps its own copies of the
        // coordinates, which lets the compiler keep them in registers (fewer instructions,
        // measured), and is left plain: holding the next vector's neighbours while this one
        // is mixed spills with 16 vector registers, and out-of-order execution overlaps the
        // iterations anyway.
        Coordinate iu = u, iv = v;
        for (; i + n <= end; i += n) {
            const VU32 dp = loadPixels(at(i));
            storePixels(kernel.template mix<true>(kernel.interior(iu, iv), dp), at(i));
            iu.advance();
            iv.advance();
        }
        u = iu;
        v = iv;
    } else if (i >= begin && i + n <= end) {
        // Whole vectors inside: the next vector's gathers are issued before this one is mixed,
        // so that more cache misses overlap.
        Neighbours current = kernel.interior(u, v);
        u.advance();
        v.advance();
        for (; i + 2 * n <= end; i += n) {
            const Neighbours next = kernel.interior(u, v);
            u.advance();
            v.advance();
            storePixels(kernel.template mix<true>(current, loadPixels(at(i))), at(i));
            current = next;
        }
        storePixels(kernel.template mix<true>(current, loadPixels(at(i))), at(i));
        i += n;
    }
    for (; i < last; i += n) drawBorder(kernel, u, v, at(i));
    storePixels(tail, at(last));
}

}  // namespace

void NearestRow(const Source &src, const Run &run) {
    if (!src.smallSpan) return rotate_nearest_row_ref(src, run);
    if (src.mask)
        nearestRow<true>(src, run);
    else
        nearestRow<false>(src, run);
}

// Sources up to this many bytes are read with plain loads (see SmoothKernel::pairs()); the
// demo's 160 × 120 is 75 KiB, a 1920 × 1080 one 8 MiB. Both ways give the same bytes.
constexpr uint64_t kLoadsMaxBytes = 256 * 1024;

void SmoothRow(const Source &src, const Run &run) {
    if (!src.smallSpan) return rotate_smooth_row_ref(src, run);
    const bool loads =
        HWY_TARGET == HWY_AVX2 && uint64_t(src.height) * uint64_t(src.stride) <= kLoadsMaxBytes;
    if (src.mask)
        loads ? smoothRow<true, true>(src, run) : smoothRow<true, false>(src, run);
    else
        loads ? smoothRow<false, true>(src, run) : smoothRow<false, false>(src, run);
}
#endif

}  // namespace HWY_NAMESPACE
}  // namespace zem::rotate
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace zem::rotate {

HWY_EXPORT(NearestRow);
HWY_EXPORT(SmoothRow);

void rotate_nearest_row_hwy(const Source &src, const Run &run) {
    ZEM_DISPATCH(NearestRow, &rotate_nearest_row_ref)(src, run);
}

void rotate_smooth_row_hwy(const Source &src, const Run &run) {
    ZEM_DISPATCH(SmoothRow, &rotate_smooth_row_ref)(src, run);
}

}  // namespace zem::rotate
#endif
