// SPDX-License-Identifier: MIT
// Brightness row kernel, compiled once per SIMD target and dispatched at run time.
//
// Every byte of B, G, R gets the same saturating add (level > 0) or subtract (level < 0); the
// broadcast amount has 0 in the X byte, so X passes through unchanged. Saturation at 0 and 255
// is exactly the clamp of the reference, so one instruction per vector does the whole pixel
// work and the loop runs at memory speed. For images far larger than the caches, stores that
// bypass them save the read of each destination line before it is written.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "brightness_hwy.cc"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
// clang-format off
#include "hwy/highway.h"
// clang-format on

#include <algorithm>

#include "dispatch.h"
#include "hwy/cache_control.h"
#include "reference.h"

HWY_BEFORE_NAMESPACE();
namespace zem {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET != HWY_SCALAR
// Rows of at least a few vectors. The last vector ends at the end of the row and may overlap
// the one before it: it is computed from the untouched source first and stored last, so the
// overlap gets the same bytes twice, also in place. With kStream the body goes around the
// caches (non-temporal stores), which needs aligned stores: the first pixels up to the
// alignment are done by the reference, and dst must be 4-byte aligned so that they exist.
template <bool kAdd, bool kStream>
HWY_INLINE void BrightnessBytes(uint8_t *dst, const uint8_t *src, size_t bytes, int32_t level) {
    const hn::ScalableTag<uint8_t> d8;
    const hn::Repartition<uint32_t, decltype(d8)> d32;
    const uint32_t amount = uint32_t(kAdd ? level : -level);
    const auto a = hn::BitCast(d8, hn::Set(d32, amount * 0x00010101u));
    const auto op = [&a](auto v) { return kAdd ? hn::SaturatedAdd(v, a) : hn::SaturatedSub(v, a); };
    const size_t n = hn::Lanes(d8);
    const auto tail = op(hn::LoadU(d8, src + bytes - n));
    size_t i = 0;
    if constexpr (kStream) {
        i = (n - reinterpret_cast<uintptr_t>(dst) % n) % n;
        brightness_row_ref(dst, src, i / 4, level);
        for (; i + n <= bytes; i += n) hn::Stream(op(hn::LoadU(d8, src + i)), d8, dst + i);
        hwy::FlushStream();  // order the streamed bytes before the tail and the return
    } else {
        // Four vectors a step, all loaded before any is stored: dst may alias src, so the
        // compiler may not move a load above an earlier store by itself. In place (dst == src)
        // any step works: every vector is loaded before its own bytes are stored, and the tail
        // was loaded first.
        for (; i + 4 * n <= bytes; i += 4 * n) {
            const auto v0 = hn::LoadU(d8, src + i);
            const auto v1 = hn::LoadU(d8, src + i + n);
            const auto v2 = hn::LoadU(d8, src + i + 2 * n);
            const auto v3 = hn::LoadU(d8, src + i + 3 * n);
            hn::StoreU(op(v0), d8, dst + i);
            hn::StoreU(op(v1), d8, dst + i + n);
            hn::StoreU(op(v2), d8, dst + i + 2 * n);
            hn::StoreU(op(v3), d8, dst + i + 3 * n);
        }
        for (; i + n <= bytes; i += n) hn::StoreU(op(hn::LoadU(d8, src + i)), d8, dst + i);
    }
    hn::StoreU(tail, d8, dst + bytes - n);
}

template <bool kAdd>
HWY_INLINE void BrightnessBytes(uint8_t *dst, const uint8_t *src, size_t bytes, int32_t level,
                                bool stream) {
    if (stream)
        BrightnessBytes<kAdd, true>(dst, src, bytes, level);
    else
        BrightnessBytes<kAdd, false>(dst, src, bytes, level);
}
#endif

void BrightnessRow(uint8_t *dst, const uint8_t *src, size_t count, int32_t level, bool stream) {
#if HWY_TARGET == HWY_SCALAR
    (void)stream;
    brightness_row_ref(dst, src, count, level);  // one lane: the reference is as fast
#else
    const size_t bytes = 4 * count, n = hn::Lanes(hn::ScalableTag<uint8_t>());
    if (bytes < n) return brightness_row_ref(dst, src, count, level);
    // Streaming needs room for the aligning head before the tail vector.
    stream = stream && reinterpret_cast<uintptr_t>(dst) % 4 == 0 && bytes >= 4 * n;
    const int32_t l = std::clamp(level, -255, 255);
    if (l >= 0)
        BrightnessBytes<true>(dst, src, bytes, l, stream);
    else
        BrightnessBytes<false>(dst, src, bytes, l, stream);
#endif
}

// This target's kernel with the target's own word for itself (dispatch.h).
// No target has a brightness of its own: `own` changes nothing.
Kernel<BrightnessRowFn> BrightnessKernel(bool) { return {&BrightnessRow, HWY_TARGET}; }

}  // namespace HWY_NAMESPACE
}  // namespace zem
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace zem {

HWY_EXPORT(BrightnessKernel);

namespace {
void brightnessRowReference(uint8_t *dst, const uint8_t *src, size_t count, int32_t level, bool) {
    brightness_row_ref(dst, src, count, level);
}
Kernel<BrightnessRowFn> brightnessReference(bool) {
    return {&brightnessRowReference, kReferenceTarget};
}
}  // namespace

Kernel<BrightnessRowFn> dispatched_brightness_row() {
    return ZEM_DISPATCH(BrightnessKernel, &brightnessReference, Work::Brightness);
}

}  // namespace zem
#endif
