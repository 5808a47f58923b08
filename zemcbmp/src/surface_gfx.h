// SPDX-License-Identifier: MIT
// Graphics handles of the zemgfx table (gfx/): a bitmap is resolved into its pixels for one
// call with a lease, released when the Surface goes; its rows are top-down and always the
// bitmap's own memory. The table is the loaded libzemgfx's (gfx_loaded.h); while none is
// loaded, no handle exists and each is refused.
#pragma once

#include "gfx_loaded.h"
#include "surface.h"
#include "zemcbmp.h"

namespace zem::handles {

inline bool isDc(uint32_t dc) {
    gfx::Functions gfx;
    gfx_handle selected = 0;
    return gfx::loaded(&gfx) && gfx.dcSelected(dc, &selected) == GFX_OK;
}

class Surface {
public:
    Surface() { m_loaded = gfx::loaded(&m_gfx); }
    Surface(const Surface &) = delete;
    Surface &operator=(const Surface &) = delete;
    ~Surface() {
        if (m_lease != nullptr) m_gfx.release(m_lease);
    }

    int32_t bitmap(uint32_t bitmap, Use) {
        if (!m_loaded) return ZEM_E_HANDLE;
        return resolved(m_gfx.bitmapAcquire(bitmap, &m_view, &m_lease));
    }
    // The bitmap selected into a DC; ZEM_E_HANDLE also when none is selected.
    int32_t selectedInto(uint32_t dc, Use) {
        if (!m_loaded) return ZEM_E_HANDLE;
        return resolved(m_gfx.dcAcquire(dc, &m_view, &m_lease));
    }

    int32_t width() const { return m_image.width; }
    int32_t height() const { return m_image.height; }
    int32_t open() { return ZEM_OK; }  // the lease already holds the pixels
    const ZemImage &image() const { return m_image; }
    int32_t finish() { return ZEM_OK; }

private:
    // A lease the table could not allocate is no memory, not a bad handle.
    int32_t resolved(int32_t status) {
        if (status == GFX_E_NO_MEMORY) return ZEM_E_NO_MEMORY;
        if (status != GFX_OK) return ZEM_E_HANDLE;
        m_image = ZemImage{m_view.pixels, m_view.width, m_view.height, m_view.stride};
        return ZEM_OK;
    }

    gfx::Functions m_gfx{};
    bool m_loaded = false;
    gfx_bitmap_view m_view{};
    gfx_lease *m_lease = nullptr;
    ZemImage m_image{};
};

}  // namespace zem::handles
