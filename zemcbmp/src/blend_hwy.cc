// SPDX-License-Identifier: MIT
// Blend row kernel, compiled once per SIMD target and dispatched at run time.
//
// Per channel t = s·alpha + d·(255 − alpha) + 127, at most 255·255 + 127 = 65152, so t fits a
// 16-bit lane, and the result is t / 255.
//
// Exact division by 255: t / 255 == (t · 0x8081) >> 23 for every 0 <= t < 65536 (WASM has
// its own form, see DivideBy255).
//   0x8081 · 255 = 2^23 + 127, so t · 0x8081 / 2^23 = t/255 + t · 127 / (255 · 2^23).
//   Write t = 255q + r with 0 <= r <= 254: the fraction of t/255 is at most 254/255 < 0.99608,
//   and the error term is at most 65535 · 127 / (255 · 2^23) < 0.00390, so the sum stays below
//   q + 1 and the floor is q. MulHigh gives (t · 0x8081) >> 16; a shift by 7 completes it.
//
// x86 (SSSE3 and up): source and destination bytes are interleaved into (s, d) pairs and one
// pmaddubsw per half vector forms s·alpha + d·(255 − alpha). It multiplies unsigned bytes (the
// weights) by signed bytes, so the pixels are biased to s − 128 and d − 128 (xor 0x80):
//   alpha·(s − 128) + (255 − alpha)·(d − 128) = s·alpha + d·(255 − alpha) − 32640,
// which lies in [−32640, 32385] and never saturates; adding 32640 + 127 = 32767 gives t. The X
// byte gets the weights (0, 255), so t = 255·d + 127 and the quotient is d again: X is kept
// without a select. packuswb undoes the interleave within each 128-bit block.
//
// Other targets (and x86 and WASM in tests of the generic paths) work in 16-bit lanes without
// shuffles: viewed as 16-bit lanes a pixel is (G:B) and (X:R); masking with 0x00FF gives B and
// R, shifting right by 8 gives G and X.
//
// The key compare is one 32-bit lane compare of the source's B, G, R bits against the key in
// memory order; keyed pixels keep the destination.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "blend_hwy.cc"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
// clang-format off
#include "hwy/highway.h"
// clang-format on

#include "dispatch.h"
#include "image.h"
#include "reference.h"

HWY_BEFORE_NAMESPACE();
namespace zem {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET != HWY_SCALAR
using D8 = hn::ScalableTag<uint8_t>;
using D16 = hn::Repartition<uint16_t, D8>;
using D32 = hn::Repartition<uint32_t, D8>;
using V8 = hn::Vec<D8>;
using V16 = hn::Vec<D16>;

HWY_INLINE V16 DivideBy255(V16 t) {
#if HWY_TARGET == HWY_WASM
    // WebAssembly SIMD has no 16-bit multiply-high (Highway widens, multiplies and narrows):
    // there t / 255 == (t + 1 + (t >> 8)) >> 8, checked for every t up to 65152 (the largest t),
    // in four cheap lane operations that never overflow 16 bits (at most 65407).
    return hn::ShiftRight<8>(hn::Add(hn::Add(t, hn::Set(D16(), 1)), hn::ShiftRight<8>(t)));
#else
    return hn::ShiftRight<7>(hn::MulHigh(t, hn::Set(D16(), 0x8081)));
#endif
}

// The x86 SIMD targets (not EMU128) and WASM have a blend of their own; tests can look up the
// generic one instead (zem::setGenericPathsOnly) so that it runs on these CPUs too.
#define ZEM_OWN_BLEND_X86 (HWY_ARCH_X86 && HWY_TARGET <= HWY_SSSE3)
#define ZEM_OWN_BLEND_WASM (HWY_TARGET == HWY_WASM)
#define ZEM_OWN_BLEND (ZEM_OWN_BLEND_X86 || ZEM_OWN_BLEND_WASM)

#if ZEM_OWN_BLEND_WASM
// WebAssembly's widening multiply of unsigned bytes forms s·alpha and d·(255 − alpha) in
// 16-bit lanes straight from the pixels, without interleaving or masking: per byte the weights
// are (alpha, 255 − alpha) for B, G, R and (0, 255) for X, so that X gives
// (255·d + 127) / 255 = d and is kept without a select. The quotients (at most 255) narrow
// back to bytes.
struct OwnWeights {
    V8 source, destination;
};
HWY_INLINE OwnWeights OwnBlendWeights(uint8_t alpha) {
    const D32 d32;
    return {hn::BitCast(D8(), hn::Set(d32, alpha * 0x010101u)),
            hn::BitCast(D8(), hn::Set(d32, 0xFF000000u | (255u - alpha) * 0x010101u))};
}

// With x = s·alpha + d·(255 − alpha) <= 65025 and u = x + 128, the rounded quotient
// (x + 127) / 255 is (u + (u >> 8)) >> 8, checked for every x; u + (u >> 8) <= 65407.
HWY_INLINE V16 RoundedDivideBy255(V16 x) {
    const V16 u = hn::Add(x, hn::Set(D16(), 128));
    return hn::ShiftRight<8>(hn::Add(u, hn::ShiftRight<8>(u)));
}

HWY_INLINE V8 OwnBlend(OwnWeights w, V8 s, V8 d) {
    const V16 lo{wasm_i16x8_add(wasm_u16x8_extmul_low_u8x16(s.raw, w.source.raw),
                                wasm_u16x8_extmul_low_u8x16(d.raw, w.destination.raw))};
    const V16 hi{wasm_i16x8_add(wasm_u16x8_extmul_high_u8x16(s.raw, w.source.raw),
                                wasm_u16x8_extmul_high_u8x16(d.raw, w.destination.raw))};
    return V8{wasm_u8x16_narrow_i16x8(RoundedDivideBy255(lo).raw, RoundedDivideBy255(hi).raw)};
}
#endif

#if ZEM_OWN_BLEND_X86
// pmaddubsw and packuswb at the width of the target; Highway 1.0.3 has no portable form.
HWY_INLINE hn::Vec128<uint16_t> PairSums(hn::Vec128<uint8_t> w, hn::Vec128<uint8_t> p) {
    return hn::Vec128<uint16_t>{_mm_maddubs_epi16(w.raw, p.raw)};
}
HWY_INLINE hn::Vec128<uint8_t> PackBytes(hn::Vec128<uint16_t> lo, hn::Vec128<uint16_t> hi) {
    return hn::Vec128<uint8_t>{_mm_packus_epi16(lo.raw, hi.raw)};
}
#if HWY_TARGET <= HWY_AVX2
HWY_INLINE hn::Vec256<uint16_t> PairSums(hn::Vec256<uint8_t> w, hn::Vec256<uint8_t> p) {
    return hn::Vec256<uint16_t>{_mm256_maddubs_epi16(w.raw, p.raw)};
}
HWY_INLINE hn::Vec256<uint8_t> PackBytes(hn::Vec256<uint16_t> lo, hn::Vec256<uint16_t> hi) {
    return hn::Vec256<uint8_t>{_mm256_packus_epi16(lo.raw, hi.raw)};
}
#endif
#if HWY_TARGET <= HWY_AVX3
HWY_INLINE hn::Vec512<uint16_t> PairSums(hn::Vec512<uint8_t> w, hn::Vec512<uint8_t> p) {
    return hn::Vec512<uint16_t>{_mm512_maddubs_epi16(w.raw, p.raw)};
}
HWY_INLINE hn::Vec512<uint8_t> PackBytes(hn::Vec512<uint16_t> lo, hn::Vec512<uint16_t> hi) {
    return hn::Vec512<uint8_t>{_mm512_packus_epi16(lo.raw, hi.raw)};
}
#endif

// Interleaving gives the byte pairs (B, G, R, X) of one pixel after another, so the weights
// repeat every 8 bytes: (a, 255 − a) three times, then (0, 255) for X.
HWY_INLINE V8 OwnBlendWeights(uint8_t alpha) {
    const uint64_t pair = alpha | (255u - alpha) << 8;
    const uint64_t pattern = pair | pair << 16 | pair << 32 | uint64_t(0xFF00) << 48;
    return hn::BitCast(D8(), hn::Set(hn::Repartition<uint64_t, D8>(), pattern));
}

// dst with B, G, R blended towards src; X of dst.
HWY_INLINE V8 OwnBlend(V8 weights, V8 s, V8 d) {
    const V8 bias = hn::Set(D8(), 0x80);
    const V16 offset = hn::Set(D16(), 32767);
    const V8 sb = hn::Xor(s, bias), db = hn::Xor(d, bias);
    const V16 lo = hn::Add(PairSums(weights, hn::InterleaveLower(D8(), sb, db)), offset);
    const V16 hi = hn::Add(PairSums(weights, hn::InterleaveUpper(D8(), sb, db)), offset);
    return PackBytes(DivideBy255(lo), DivideBy255(hi));
}
#endif

// The generic blend: alpha in every 16-bit lane.
HWY_INLINE V16 GenericBlendWeights(uint8_t alpha) { return hn::Set(D16(), alpha); }

// dst with B, G, R blended towards src; X of dst.
HWY_INLINE V8 GenericBlend(V16 alpha, V8 s8, V8 d8) {
    const V16 inverse = hn::Sub(hn::Set(D16(), 255), alpha);
    const V16 round = hn::Set(D16(), 127), low = hn::Set(D16(), 0x00FF);
    const V8 xByte = hn::BitCast(D8(), hn::Set(D32(), 0xFF000000u));
    const V16 s = hn::BitCast(D16(), s8), d = hn::BitCast(D16(), d8);
    const V16 even =
        hn::Add(hn::Add(hn::Mul(hn::And(s, low), alpha), hn::Mul(hn::And(d, low), inverse)), round);
    const V16 odd = hn::Add(
        hn::Add(hn::Mul(hn::ShiftRight<8>(s), alpha), hn::Mul(hn::ShiftRight<8>(d), inverse)),
        round);
    const V16 q = hn::Or(DivideBy255(even), hn::ShiftLeft<8>(DivideBy255(odd)));
    return hn::IfVecThenElse(xByte, d8, hn::BitCast(D8(), q));
}

template <bool kOwn>
HWY_INLINE auto BlendWeights(uint8_t alpha) {
#if ZEM_OWN_BLEND
    if constexpr (kOwn) return OwnBlendWeights(alpha);
#endif
    if constexpr (!kOwn) return GenericBlendWeights(alpha);
}
template <bool kOwn, class Weights>
HWY_INLINE V8 Blend(Weights weights, V8 s, V8 d) {
#if ZEM_OWN_BLEND
    if constexpr (kOwn) return OwnBlend(weights, s, d);
#endif
    if constexpr (!kOwn) return GenericBlend(weights, s, d);
}

// The pixels of a vector whose B, G, R bits equal the key (in memory order).
HWY_INLINE hn::Mask<D32> Keyed(V8 s, hn::Vec<D32> keyPixel) {
    const D32 d32;
    return hn::Eq(hn::And(hn::BitCast(d32, s), hn::Set(d32, 0x00FFFFFFu)), keyPixel);
}

// One vector of pixels: blended, or with kMask the destination where the source is the key.
template <bool kMask, bool kOwn, class Weights>
HWY_INLINE V8 BlendVector(Weights weights, V8 s, V8 d, hn::Vec<D32> keyPixel) {
    const V8 blended = Blend<kOwn>(weights, s, d);
    if constexpr (!kMask) return blended;
    return hn::IfVecThenElse(hn::BitCast(D8(), hn::VecFromMask(D32(), Keyed(s, keyPixel))), d,
                             blended);
}

template <bool kMask, bool kOwn>
HWY_INLINE void BlendPixels(uint8_t *dst, const uint8_t *src, size_t count, uint32_t key,
                            uint8_t alpha) {
    const D8 d8;
    const size_t n = hn::Lanes(D32());
    if (count < n) return blend_row_ref(dst, src, count, key, alpha, kMask);
    const auto weights = BlendWeights<kOwn>(alpha);
    const auto keyPixel = hn::Set(D32(), zem::keyPixel(key));
    // The last vector ends at the end of the row and may overlap the one before it. It is
    // computed from the untouched pixels first and stored last, so the overlap gets the same
    // bytes twice.
    const size_t last = 4 * (count - n);
    const V8 tail = BlendVector<kMask, kOwn>(weights, hn::LoadU(d8, src + last),
                                             hn::LoadU(d8, dst + last), keyPixel);
    for (size_t i = 0; i + n <= count; i += n) {
        const V8 s = hn::LoadU(d8, src + 4 * i);
        // Sprites have wide runs of key colour; a vector of nothing but key stays as it is.
        if (kMask && hn::AllTrue(D32(), Keyed(s, keyPixel))) continue;
        const V8 d = hn::LoadU(d8, dst + 4 * i);
        hn::StoreU(BlendVector<kMask, kOwn>(weights, s, d, keyPixel), d8, dst + 4 * i);
    }
    hn::StoreU(tail, d8, dst + last);
}
#endif

template <bool kOwn>
void BlendRow(uint8_t *dst, const uint8_t *src, size_t count, uint32_t key, uint8_t alpha,
              bool use_mask) {
#if HWY_TARGET == HWY_SCALAR
    blend_row_ref(dst, src, count, key, alpha, use_mask);  // one lane: the reference is as fast
#else
    constexpr bool own = kOwn && ZEM_OWN_BLEND;
    if (use_mask)
        BlendPixels<true, own>(dst, src, count, key, alpha);
    else
        BlendPixels<false, own>(dst, src, count, key, alpha);
#endif
}

// This target's kernel with the target's own word for itself (dispatch.h).
// `own`: its blend of its own, where it has one.
Kernel<BlendRowFn> BlendKernel(bool own) {
    return {own && ZEM_OWN_BLEND ? &BlendRow<true> : &BlendRow<false>, HWY_TARGET};
}

}  // namespace HWY_NAMESPACE
}  // namespace zem
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace zem {

HWY_EXPORT(BlendKernel);

namespace {
Kernel<BlendRowFn> blendReference(bool) { return {&blend_row_ref, kReferenceTarget}; }
}  // namespace

Kernel<BlendRowFn> dispatched_blend_row() {
    return ZEM_DISPATCH(BlendKernel, &blendReference, Work::Blend);
}

}  // namespace zem
#endif
