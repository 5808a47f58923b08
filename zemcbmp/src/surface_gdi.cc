// SPDX-License-Identifier: MIT
// The pixels of GDI bitmaps for the handle entry points on Windows.
//
// - A 32-bit DIB section (BI_RGB, or BI_BITFIELDS with the masks of B, G, R, X bytes) is used
//   in place once GdiFlush has finished GDI's pending drawing; a bottom-up one as an image with
//   a negative stride (image.h), except as the source of a rotation, whose kernels gather from
//   top-down sources: that one is copied. GetObject reports a positive height for top-down
//   sections too, so the row order is read from GDI itself (rowOrder()).
// - Any other bitmap (device-dependent, or a DIB of another depth or format) is read through
//   GetDIBits into a temporary top-down 32-bit image and, as a destination, written back with
//   SetDIBits.
// GDI reads and writes go through a memory DC of the call's own, never the caller's: a DC is
// used by one thread at a time, and another call may be reading the same source through it.
#include "surface_gdi.h"

#include <cstdlib>
#include <cstring>

namespace zem::handles {
namespace {

// The 1 × 1 monochrome stock bitmap that a memory DC holds while no bitmap of the program's
// is selected into it.
HGDIOBJ placeholderBitmap() {
    static const HGDIOBJ bitmap = [] {
        HDC dc = CreateCompatibleDC(nullptr);
        if (dc == nullptr) return HGDIOBJ(nullptr);
        HGDIOBJ selected = GetCurrentObject(dc, OBJ_BITMAP);
        DeleteDC(dc);
        return selected;
    }();
    return bitmap;
}

// BITMAPINFO of a top-down (or, with bottomUp, bottom-up) 32-bit BI_RGB image.
BITMAPINFO info32(int32_t width, int32_t height, bool bottomUp = false) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = bottomUp ? height : -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// Whether `width` pixels are equal in B, G and R (`colours`), or in all four bytes.
bool samePixels(const uint8_t *a, const uint8_t *b, int32_t width, bool colours) {
    if (!colours) return std::memcmp(a, b, 4 * size_t(width)) == 0;
    for (int32_t x = 0; x < width; ++x)
        if ((a[4 * x] != b[4 * x]) || (a[4 * x + 1] != b[4 * x + 1]) ||
            (a[4 * x + 2] != b[4 * x + 2]))
            return false;
    return true;
}

bool directlyUsable(const DIBSECTION &s) {
    if (s.dsBm.bmBits == nullptr || s.dsBm.bmBitsPixel != 32 || s.dsBm.bmPlanes != 1) return false;
    if (s.dsBmih.biCompression == BI_RGB) return true;
    return s.dsBmih.biCompression == BI_BITFIELDS && s.dsBitfields[0] == 0xFF0000 &&
           s.dsBitfields[1] == 0xFF00 && s.dsBitfields[2] == 0xFF;
}

}  // namespace

Surface::~Surface() {
    std::free(m_copy);
    if (m_dc != nullptr) DeleteDC(m_dc);
}

int32_t Surface::selectedInto(uint32_t dc, Use use) {
    if (GetObjectType(toHandle(dc)) != OBJ_MEMDC) return ZEM_E_HANDLE;
    HGDIOBJ bitmap = GetCurrentObject(static_cast<HDC>(toHandle(dc)), OBJ_BITMAP);
    if (bitmap == nullptr || bitmap == placeholderBitmap()) return ZEM_E_HANDLE;
    return open(bitmap, use);
}

int32_t Surface::open(HGDIOBJ bitmap, Use use) {
    if (bitmap == nullptr || GetObjectType(bitmap) != OBJ_BITMAP) return ZEM_E_HANDLE;
    m_bitmap = static_cast<HBITMAP>(bitmap);
    DIBSECTION section{};
    const int got = GetObjectW(bitmap, sizeof section, &section);
    if (got == int(sizeof section) && directlyUsable(section)) {
        const BITMAP &bm = section.dsBm;
        GdiFlush();
        auto *bits = static_cast<uint8_t *>(bm.bmBits);
        const Order order =
            rowOrder(bits, bm.bmWidth, bm.bmHeight, bm.bmWidthBytes, use == Use::Destination);
        if (order == Order::TopDown) {
            m_image = ZemImage{bits, bm.bmWidth, bm.bmHeight, bm.bmWidthBytes};
            return ZEM_OK;
        }
        if (order == Order::BottomUp && use != Use::RotationSource) {
            m_image = ZemImage{bits + ptrdiff_t(bm.bmHeight - 1) * bm.bmWidthBytes, bm.bmWidth,
                               bm.bmHeight, -bm.bmWidthBytes};
            return ZEM_OK;
        }
        if (order == Order::BottomUp)
            return copyReversed(bits, bm.bmWidth, bm.bmHeight, bm.bmWidthBytes);
    } else if (got < int(sizeof(BITMAP))) {
        return ZEM_E_HANDLE;
    }
    BITMAP bm{};
    if (GetObjectW(bitmap, sizeof bm, &bm) != int(sizeof bm)) return ZEM_E_HANDLE;
    return readThroughGdi(bm.bmWidth, bm.bmHeight);
}

int32_t Surface::finish() {
    if (m_copy == nullptr) return ZEM_OK;
    if (m_reversed != nullptr) {
        const size_t rowBytes = 4 * size_t(m_image.width);
        for (int32_t y = 0; y < m_image.height; ++y)
            std::memcpy(m_reversed + ptrdiff_t(m_image.height - 1 - y) * m_reversedStride,
                        m_copy + size_t(y) * rowBytes, rowBytes);
        return ZEM_OK;
    }
    const BITMAPINFO info = info32(m_image.width, m_image.height);
    return SetDIBits(dc(), m_bitmap, 0, UINT(m_image.height), m_copy, &info, DIB_RGB_COLORS) ==
                   m_image.height
               ? ZEM_OK
               : ZEM_E_HANDLE;
}

// Image row `y` (0 the top row) as GDI sees it, into `row`.
bool Surface::gdiRow(int32_t width, int32_t height, int32_t y, uint8_t *row) {
    BITMAPINFO info = info32(width, height, true);  // scan lines counted from the bottom
    return GetDIBits(dc(), m_bitmap, UINT(height - 1 - y), 1, row, &info, DIB_RGB_COLORS) == 1;
}

// Whether memory row 0 is the top or the bottom of the image: GDI's copy of an image row is
// compared with the two memory rows it can be, in B, G and R, which GDI always copies. Where
// every such pair of rows has the same colours, a destination is told apart by changing one
// byte, asking GDI for the top row and putting the byte back; a source then reads the same
// either way, unless its fourth bytes differ, which are compared too where GDI copies them
// (else the row order stays unknown and the bitmap is read through GDI).
Surface::Order Surface::rowOrder(uint8_t *bits, int32_t width, int32_t height, int32_t stride,
                                 bool writable) {
    if (height <= 1 || width <= 0) return Order::TopDown;
    auto memRow = [&](int32_t y) { return bits + ptrdiff_t(y) * stride; };
    // The first pair of rows k, height − 1 − k that differ (in colour, or at all).
    auto firstDifferent = [&](bool colours) {
        int32_t k = 0;
        while (k < height / 2 && samePixels(memRow(k), memRow(height - 1 - k), width, colours)) ++k;
        return k;
    };
    auto *row = static_cast<uint8_t *>(std::malloc(4 * size_t(width)));
    if (row == nullptr) return Order::Unknown;
    // Row k as GDI reads it against the two memory rows it can be.
    auto compare = [&](int32_t k, bool colours) {
        if (!gdiRow(width, height, k, row)) return Order::Unknown;
        const bool top = samePixels(row, memRow(k), width, colours);
        const bool bottom = samePixels(row, memRow(height - 1 - k), width, colours);
        return top == bottom ? Order::Unknown : top ? Order::TopDown : Order::BottomUp;
    };
    Order order = Order::Unknown;
    if (const int32_t k = firstDifferent(true); k < height / 2) {
        order = compare(k, true);
    } else if (writable) {
        uint8_t &probe = memRow(0)[0];
        const uint8_t kept = probe;
        probe = uint8_t(kept ^ 0x80);
        GdiFlush();
        if (gdiRow(width, height, 0, row))
            order = row[0] == probe ? Order::TopDown : Order::BottomUp;
        probe = kept;
    } else if (const int32_t k = firstDifferent(false); k < height / 2) {
        order = compare(k, false);
    } else {
        order = Order::TopDown;  // symmetric: reads the same in either order
    }
    std::free(row);
    return order;
}

// Room for a temporary width × height image in m_copy (none for an empty one).
bool Surface::allocate(int32_t width, int32_t height) {
    if (width == 0 || height == 0) return true;
    if (width > INT32_MAX / 4) return false;
    m_copy = static_cast<uint8_t *>(std::malloc(4 * size_t(width) * size_t(height)));
    return m_copy != nullptr;
}

int32_t Surface::copyReversed(uint8_t *bits, int32_t width, int32_t height, int32_t stride) {
    if (!allocate(width, height)) return ZEM_E_NO_MEMORY;
    const size_t rowBytes = 4 * size_t(width);
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(m_copy + size_t(y) * rowBytes, bits + ptrdiff_t(height - 1 - y) * stride,
                    rowBytes);
    m_reversed = bits;
    m_reversedStride = stride;
    m_image = ZemImage{m_copy, width, height, int32_t(rowBytes)};
    return ZEM_OK;
}

int32_t Surface::readThroughGdi(int32_t width, int32_t height) {
    if (width < 0 || height < 0) return ZEM_E_HANDLE;
    if (!allocate(width, height)) return ZEM_E_NO_MEMORY;
    if (m_copy == nullptr) return ZEM_OK;  // empty
    if (dc() == nullptr) return ZEM_E_NO_MEMORY;
    BITMAPINFO info = info32(width, height);
    if (GetDIBits(dc(), m_bitmap, 0, UINT(height), m_copy, &info, DIB_RGB_COLORS) != height)
        return ZEM_E_HANDLE;
    m_image = ZemImage{m_copy, width, height, 4 * width};
    return ZEM_OK;
}

HDC Surface::dc() {
    if (m_dc == nullptr) m_dc = CreateCompatibleDC(nullptr);
    return m_dc;
}

}  // namespace zem::handles
