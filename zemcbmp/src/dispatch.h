// SPDX-License-Identifier: MIT
// Fast row kernels, dispatched at run time to the best SIMD target the CPU has. Same contracts
// as the reference kernels in reference.h, bit for bit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zem {

void brightness_row_hwy(uint8_t *dst, const uint8_t *src, size_t count, int32_t level);

void blend_row_hwy(uint8_t *dst, const uint8_t *src, size_t count, uint32_t key, uint8_t alpha,
                   bool use_mask);

// Name of the target the dispatched kernels run on, e.g. "AVX2".
const char *dispatched_target_name();

}  // namespace zem
