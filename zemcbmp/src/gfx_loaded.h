// SPDX-License-Identifier: MIT
// The zemgfx functions the handle entry points call (surface_gfx.h), taken from the
// libzemgfx.so.1 the process has loaded, never loading it: a handle can only come from the
// table of a loaded libzemgfx, so while none is loaded every handle is refused. Programs that
// use only the buffer interface thus never load it. Once found, it stays loaded until
// libZemCBmp is unloaded, so the functions stay valid. Where the library is linked statically
// (the web build), the functions are zemgfx's own.
#pragma once

#include "zemgfx.h"

namespace zem::gfx {

struct Functions {
    decltype(&gfx_bitmap_acquire) bitmapAcquire;
    decltype(&gfx_dc_acquire) dcAcquire;
    decltype(&gfx_dc_selected) dcSelected;
    decltype(&gfx_release) release;
};

// Fills *functions and returns true, or returns false when no libzemgfx.so.1 is loaded.
// Lock-free, so a fork() child can call it whatever the parent's threads were doing.
bool loaded(Functions *functions);

}  // namespace zem::gfx
