// SPDX-License-Identifier: MIT
// Blend row kernel, compiled once per SIMD target and dispatched at run time.
//
// Work happens in 16-bit lanes without shuffles: viewed as 16-bit lanes, a pixel is (G:B) and
// (X:R); masking with 0x00FF gives B and R ("even" bytes), shifting right by 8 gives G and X
// ("odd" bytes). Per byte t = s·alpha + d·(255 − alpha) + 127 <= 255·255 + 127 = 65152, so t fits
// a 16-bit lane and the products (each <= 65025) never wrap.
//
// Exact division by 255: t / 255 == (t · 0x8081) >> 23 for every 0 <= t < 65536.
//   0x8081 · 255 = 2^23 + 127, so t · 0x8081 / 2^23 = t/255 + t · 127 / (255 · 2^23).
//   Write t = 255q + r with 0 <= r <= 254: the fraction of t/255 is at most 254/255 < 0.99608,
//   and the error term is at most 65535 · 127 / (255 · 2^23) < 0.00390, so the sum stays below
//   q + 1 and the floor is q. MulHigh gives (t · 0x8081) >> 16; a shift by 7 completes it.
// The key compare is one 32-bit lane compare of the source's B, G, R bits against the key in
// memory order. A keep mask (X byte always, whole pixel when keyed) selects dst bytes.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "blend_hwy.cc"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
// clang-format off
#include "hwy/highway.h"
// clang-format on

#include "dispatch.h"
#include "reference.h"

HWY_BEFORE_NAMESPACE();
namespace zem {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET != HWY_SCALAR
// Blends whole vectors of the row and returns how many pixels it did.
template <bool kMask>
HWY_INLINE size_t BlendPixels(uint8_t *dst, const uint8_t *src, size_t count, uint32_t key,
                              uint8_t alpha) {
    const hn::ScalableTag<uint8_t> d8;
    const hn::Repartition<uint16_t, decltype(d8)> d16;
    const hn::Repartition<uint32_t, decltype(d8)> d32;
    const auto va = hn::Set(d16, alpha);
    const auto via = hn::Set(d16, uint16_t(255 - alpha));
    const auto round = hn::Set(d16, 127);
    const auto div = hn::Set(d16, 0x8081);
    const auto low = hn::Set(d16, 0x00FF);
    const auto rgb = hn::Set(d32, 0x00FFFFFFu);
    const auto xByte = hn::Set(d32, 0xFF000000u);
    // 0x00BBGGRR -> the pixel's little-endian value B | G << 8 | R << 16.
    const auto keyPixel =
        hn::Set(d32, ((key >> 16) & 0xFF) | (key & 0xFF00) | ((key & 0xFF) << 16));

    const size_t n = hn::Lanes(d32);
    size_t i = 0;
    for (; i + n <= count; i += n) {
        const auto s8 = hn::LoadU(d8, src + 4 * i);
        const auto d8v = hn::LoadU(d8, dst + 4 * i);
        const auto s = hn::BitCast(d16, s8);
        const auto d = hn::BitCast(d16, d8v);
        const auto te =
            hn::Add(hn::Add(hn::Mul(hn::And(s, low), va), hn::Mul(hn::And(d, low), via)), round);
        const auto to = hn::Add(
            hn::Add(hn::Mul(hn::ShiftRight<8>(s), va), hn::Mul(hn::ShiftRight<8>(d), via)), round);
        const auto qe = hn::ShiftRight<7>(hn::MulHigh(te, div));
        const auto qo = hn::ShiftRight<7>(hn::MulHigh(to, div));
        const auto blended = hn::BitCast(d8, hn::Or(qe, hn::ShiftLeft<8>(qo)));
        auto keep = xByte;
        if constexpr (kMask) {
            const auto keyed = hn::Eq(hn::And(hn::BitCast(d32, s8), rgb), keyPixel);
            keep = hn::Or(keep, hn::VecFromMask(d32, keyed));
        }
        hn::StoreU(hn::IfVecThenElse(hn::BitCast(d8, keep), d8v, blended), d8, dst + 4 * i);
    }
    return i;
}
#endif

void BlendRow(uint8_t *dst, const uint8_t *src, size_t count, uint32_t key, uint8_t alpha,
              bool use_mask) {
#if HWY_TARGET == HWY_SCALAR
    blend_row_ref(dst, src, count, key, alpha, use_mask);  // one lane: the reference is as fast
#else
    const size_t done = use_mask ? BlendPixels<true>(dst, src, count, key, alpha)
                                 : BlendPixels<false>(dst, src, count, key, alpha);
    blend_row_ref(dst + 4 * done, src + 4 * done, count - done, key, alpha, use_mask);
#endif
}

}  // namespace HWY_NAMESPACE
}  // namespace zem
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace zem {

HWY_EXPORT(BlendRow);

void blend_row_hwy(uint8_t *dst, const uint8_t *src, size_t count, uint32_t key, uint8_t alpha,
                   bool use_mask) {
    HWY_DYNAMIC_DISPATCH(BlendRow)(dst, src, count, key, alpha, use_mask);
}

}  // namespace zem
#endif
