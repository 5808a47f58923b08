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

// The GDI calls that copy pixels, which a Surface makes through this table: GDI's own, or in
// tests one that answers as a faulty GDI would.
struct GdiCopies {
    decltype(&GetDIBits) getDIBits;  // the declared types, calling convention included
    decltype(&SetDIBits) setDIBits;
};
inline GdiCopies systemGdi() { return {&GetDIBits, &SetDIBits}; }

// Images whose 32-bit copy would exceed this are never copied through GDI: its calls count
// bytes in 32 bits, and some GDIs read and write the wrong memory beyond it.
inline constexpr uint64_t kMaxGdiCopyBytes = INT32_MAX;

class Surface {
public:
    explicit Surface(GdiCopies gdi = systemGdi()) : m_gdi(gdi) {}
    Surface(const Surface &) = delete;
    Surface &operator=(const Surface &) = delete;
    ~Surface();

    int32_t bitmap(uint32_t bitmap, Use use) { return resolve(toHandle(bitmap), use); }
    // The bitmap selected into a memory DC; ZEM_E_HANDLE when it holds none of the program's.
    int32_t selectedInto(uint32_t dc, Use use);
    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    int32_t open();

    const ZemImage &image() const { return m_image; }
    int32_t finish();

private:
    enum class Order { TopDown, BottomUp, Either, Unknown };

    int32_t resolve(HGDIOBJ bitmap, Use use);
    uint8_t *memRow(int32_t y) const { return m_bits + ptrdiff_t(y) * m_stride; }
    Order rowOrder();
    Order orderOfPair(int32_t k, bool colours, uint8_t *row);
    bool gdiRow(int32_t y, uint8_t *row);
    bool matchesMemory(const uint8_t *image) const;
    int32_t copyReversed();
    int32_t readThroughGdi();
    HDC dc();

    const GdiCopies m_gdi;
    HDC m_dc = nullptr;  // the call's own memory DC, made when GDI must read or write
    HBITMAP m_bitmap = nullptr;
    Use m_use = Use::Source;
    int32_t m_width = 0, m_height = 0;
    uint8_t *m_bits = nullptr;         // a 32-bit DIB section's memory, usable in place, or null
    int32_t m_stride = 0;              // its bytes a row
    uint8_t *m_sectionBits = nullptr;  // any DIB section's memory, or null
    size_t m_sectionBytes = 0;
    ZemImage m_image{};
    uint8_t *m_copy = nullptr;  // the temporary top-down image, or null
    bool m_writeBack = false;   // finish writes m_copy to the bitmap
    uint8_t *m_kept = nullptr;  // what finish puts back if writing m_copy fails, or null
};

}  // namespace zem::handles
