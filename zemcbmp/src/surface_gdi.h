// SPDX-License-Identifier: MIT
// GDI's device contexts and bitmaps (surface_gdi.cc says how each kind of bitmap is read).
// Handles arrive as 32-bit values: GDI handles have 32 significant bits, and a handle that was
// truncated to them is sign-extended back.
#pragma once

#include <windows.h>

#include "surface.h"
#include "zemcbmp.h"

namespace zem::handles {

inline HGDIOBJ toHandle(uint32_t handle) {
    return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(static_cast<int32_t>(handle)));
}

// A live device or memory DC.
inline bool isDc(uint32_t dc) {
    const DWORD type = GetObjectType(toHandle(dc));
    return type == OBJ_DC || type == OBJ_MEMDC;
}

class Surface {
public:
    Surface() = default;
    Surface(const Surface &) = delete;
    Surface &operator=(const Surface &) = delete;
    ~Surface();

    int32_t bitmap(uint32_t bitmap, Use use) { return open(toHandle(bitmap), use); }
    // The bitmap selected into a memory DC; ZEM_E_HANDLE when it holds none of the program's.
    int32_t selectedInto(uint32_t dc, Use use);

    const ZemImage &image() const { return m_image; }
    int32_t finish();

private:
    enum class Order { TopDown, BottomUp, Unknown };

    int32_t open(HGDIOBJ bitmap, Use use);
    Order rowOrder(uint8_t *bits, int32_t width, int32_t height, int32_t stride, bool writable);
    bool gdiRow(int32_t width, int32_t height, int32_t y, uint8_t *row);
    bool allocate(int32_t width, int32_t height);
    int32_t copyReversed(uint8_t *bits, int32_t width, int32_t height, int32_t stride);
    int32_t readThroughGdi(int32_t width, int32_t height);
    HDC dc();

    HDC m_dc = nullptr;  // the call's own memory DC, made when GDI must read or write
    HBITMAP m_bitmap = nullptr;
    ZemImage m_image{};
    uint8_t *m_copy = nullptr;      // the temporary image, top-down, or null
    uint8_t *m_reversed = nullptr;  // the bottom-up section m_copy came from
    int32_t m_reversedStride = 0;
};

}  // namespace zem::handles
