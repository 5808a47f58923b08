// SPDX-License-Identifier: MIT
// Fast row kernels, dispatched at run time to the best SIMD target the CPU has. Same contracts
// as the reference kernels in reference.h, bit for bit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zem {

// stream: write around the caches, for destinations much larger than them. Same bytes either way.
using BrightnessRowFn = void (*)(uint8_t *dst, const uint8_t *src, size_t count, int32_t level,
                                 bool stream);
using BlendRowFn = void (*)(uint8_t *dst, const uint8_t *src, size_t count, uint32_t key,
                            uint8_t alpha, bool use_mask);

// The row kernels of the target the dispatcher picks; callers look them up once per image,
// not once per row.
BrightnessRowFn brightness_row_hwy();
BlendRowFn blend_row_hwy();

// Name of the target the dispatched kernels run on, e.g. "AVX2".
const char *dispatched_target_name();

// Makes sure the dispatcher has chosen its target, so that a kernel looked up now is the
// chosen target's own and not the one-time chooser.
void choose_target();

}  // namespace zem
