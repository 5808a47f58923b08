// SPDX-License-Identifier: MIT
// Reference row kernels: plain scalar code written for clarity. They define the exact result
// every fast kernel must reproduce; the fast kernels hand them what a vector cannot cover (rows
// shorter than one vector, the pixels before a streaming kernel's first aligned store, targets
// with a single lane), and end longer rows with an overlapping vector instead. A row is `count`
// pixels of 4 bytes (B, G, R, X); pointers need no alignment.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zem {

// B, G, R of dst = clamp(src + level, 0, 255); X of dst = X of src. Any level; dst may equal
// src (in place), but must not overlap it otherwise.
void brightness_row_ref(uint8_t *dst, const uint8_t *src, size_t count, int32_t level);

// Each source pixel that, with use_mask, does not match the key (0x00BBGGRR) sets B, G, R of
// dst to (s × alpha + d × (255 − alpha) + 127) / 255; X of dst is kept. No overlap.
void blend_row_ref(uint8_t *dst, const uint8_t *src, size_t count, uint32_t key, uint8_t alpha,
                   bool use_mask);

}  // namespace zem
