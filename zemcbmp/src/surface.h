// SPDX-License-Identifier: MIT
// What the handle entry points (handles.cc) need from the platform's graphics handles, one
// implementation per platform: the zemgfx handle table on Linux (surface_gfx.h), GDI on
// Windows (surface_gdi.h). Each declares, in zem::handles:
//
//   bool isDc(uint32_t dc);
//       True for a live DC, with or without a bitmap selected.
//
//   class Surface   the pixels of one bitmap for the duration of one call
//       int32_t bitmap(uint32_t bitmap, Use use);
//       int32_t selectedInto(uint32_t dc, Use use);   the bitmap selected into a DC
//           ZEM_OK, or ZEM_E_HANDLE for a handle that is not a live bitmap (or a DC without
//           one), or ZEM_E_NO_MEMORY. Only checks the handle and learns the size: no pixel is
//           read or written yet, so that a call can stop here when it would draw nothing.
//       int32_t width() const, height() const;
//       int32_t open();   makes the pixels reachable: ZEM_OK, ZEM_E_HANDLE (the platform
//                         could not give them) or ZEM_E_NO_MEMORY; nothing is written
//       const ZemImage &image() const;   after open(): rows as zem::Rows::Either allows, except
//                                        for a Use::RotationSource, which is top-down
//       int32_t finish();   after a call that succeeded on a destination: writes the pixels
//                           back where they are not the bitmap's own memory; on failure the
//                           bitmap is left as it was
#pragma once

#include <cstdint>

namespace zem::handles {

enum class Use { Source, RotationSource, Destination };

}  // namespace zem::handles

#if defined(_WIN32)
#include "surface_gdi.h"
#else
#include "surface_gfx.h"
#endif
