// SPDX-License-Identifier: MIT
// The effects as the handle entry points call them: with Rows::Either, destinations and
// sources may be bottom-up bitmaps used in place (image.h). zem_brightness and zem_blend_in
// are these with Rows::TopDown; rotation's counterpart is zem::rotate::rotate (rotate.h).
#pragma once

#include <cstdint>

#include "image.h"
#include "zemcbmp.h"

namespace zem {

int32_t brightness(const ZemImage *dst, const ZemImage *src, int32_t level, Rows rows) noexcept;

int32_t blendIn(const ZemImage *dst, int32_t x, int32_t y, const ZemImage *src,
                uint32_t mask_colour, uint8_t alpha, int32_t use_mask, Rows rows) noexcept;

// Whether blendIn() on images of these sizes would write a pixel: false when it returns ZEM_OK
// having drawn nothing (alpha 0, the source wholly outside the destination, an empty image).
bool blendDraws(int32_t dstWidth, int32_t dstHeight, int32_t x, int32_t y, int32_t srcWidth,
                int32_t srcHeight, uint8_t alpha);

}  // namespace zem
