// SPDX-License-Identifier: MIT
// The pixels of GDI bitmaps for the handle entry points on Windows.
//
// - A 32-bit DIB section (BI_RGB, or BI_BITFIELDS with the masks of B, G, R, X bytes) is used
//   in place once GdiFlush has finished GDI's pending drawing; a bottom-up one as an image with
//   a negative stride (image.h), except as the source of a rotation, whose kernels gather from
//   top-down sources: that one is copied. GetObject reports a positive height for top-down
//   sections too, so the row order is read from GDI itself (rowOrder()), never by writing.
// - Any other bitmap (device-dependent, or a DIB of another depth or format), and a 32-bit
//   section whose row order GDI cannot show, is read through GetDIBits into a temporary
//   top-down 32-bit image and, as a destination, written back with SetDIBits. When that fails
//   the bitmap is put back as it was.
// Nothing here writes to a bitmap before finish(), and GDI's answers are checked against the
// section's memory wherever they can be: a GDI that reads other pixels gives ZEM_E_HANDLE.
// GDI reads and writes go through a memory DC of the call's own, never the caller's: a DC is
// used by one thread at a time, and another call may be reading the same source through it.
#include "surface_gdi.h"

#include <algorithm>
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

// Bytes unlike both `a` and `b` in every place, so that a row GDI says it copied but did not
// matches neither.
void fillUnlike(uint8_t *row, const uint8_t *a, const uint8_t *b, int32_t width) {
    for (size_t i = 0; i < 4 * size_t(width); ++i) {
        const auto flipped = uint8_t(a[i] ^ 0x80);
        row[i] = flipped != b[i] ? flipped : uint8_t(a[i] ^ 0x40);
    }
}

uint8_t *copyOf(const uint8_t *bytes, size_t count) {
    auto *copy = static_cast<uint8_t *>(std::malloc(count));
    if (copy != nullptr) std::memcpy(copy, bytes, count);
    return copy;
}

}  // namespace

Surface::~Surface() {
    std::free(m_copy);
    std::free(m_kept);
    if (m_dc != nullptr) DeleteDC(m_dc);
}

int32_t Surface::selectedInto(uint32_t dc, Use use) {
    if (GetObjectType(toHandle(dc)) != OBJ_MEMDC) return ZEM_E_HANDLE;
    HGDIOBJ bitmap = GetCurrentObject(static_cast<HDC>(toHandle(dc)), OBJ_BITMAP);
    if (bitmap == nullptr || bitmap == placeholderBitmap()) return ZEM_E_HANDLE;
    return resolve(bitmap, use);
}

int32_t Surface::resolve(HGDIOBJ bitmap, Use use) {
    if (bitmap == nullptr || GetObjectType(bitmap) != OBJ_BITMAP) return ZEM_E_HANDLE;
    DIBSECTION section{};
    const int got = GetObjectW(bitmap, sizeof section, &section);
    if (got < int(sizeof(BITMAP))) return ZEM_E_HANDLE;
    const BITMAP &bm = section.dsBm;
    if (bm.bmWidth < 0 || bm.bmHeight < 0) return ZEM_E_HANDLE;
    m_bitmap = static_cast<HBITMAP>(bitmap);
    m_use = use;
    m_width = bm.bmWidth;
    m_height = bm.bmHeight;
    if (got == int(sizeof section) && bm.bmBits != nullptr) {
        m_sectionBits = static_cast<uint8_t *>(bm.bmBits);
        m_sectionBytes = size_t(bm.bmWidthBytes) * size_t(bm.bmHeight);
        if (directlyUsable(section) && bm.bmWidthBytes >= 4 * int64_t(bm.bmWidth)) {
            m_bits = m_sectionBits;
            m_stride = bm.bmWidthBytes;
        }
    }
    return ZEM_OK;
}

int32_t Surface::open() {
    if (m_width == 0 || m_height == 0) {
        m_image = ZemImage{nullptr, m_width, m_height, 4 * m_width};
        return ZEM_OK;
    }
    if (m_bits != nullptr) {
        GdiFlush();
        const Order order = rowOrder();
        const bool topDown =
            order == Order::TopDown || (order == Order::Either && m_use != Use::Destination);
        if (topDown) {
            m_image = ZemImage{m_bits, m_width, m_height, m_stride};
            return ZEM_OK;
        }
        if (order == Order::BottomUp && m_use != Use::RotationSource) {
            m_image = ZemImage{memRow(m_height - 1), m_width, m_height, -m_stride};
            return ZEM_OK;
        }
        if (order == Order::BottomUp) return copyReversed();
        // A destination that reads the same either way but writes differently, or one GDI
        // answered for with rows the memory does not hold: through GDI, which knows the order.
    }
    return readThroughGdi();
}

int32_t Surface::finish() {
    if (!m_writeBack) return ZEM_OK;
    if (m_sectionBits != nullptr) {
        m_kept = copyOf(m_sectionBits, m_sectionBytes);
        if (m_kept == nullptr) return ZEM_E_NO_MEMORY;
    }
    const BITMAPINFO info = info32(m_width, m_height);
    if (m_gdi.setDIBits(dc(), m_bitmap, 0, UINT(m_height), m_copy, &info, DIB_RGB_COLORS) ==
        m_height)
        return ZEM_OK;
    // Some rows may have been written: put every one back.
    GdiFlush();
    if (m_sectionBits != nullptr)
        std::memcpy(m_sectionBits, m_kept, m_sectionBytes);
    else if (m_kept != nullptr)
        m_gdi.setDIBits(dc(), m_bitmap, 0, UINT(m_height), m_kept, &info, DIB_RGB_COLORS);
    return ZEM_E_HANDLE;
}

// Image row `y` (0 the top row) as GDI sees it, into `row`.
bool Surface::gdiRow(int32_t y, uint8_t *row) {
    if (dc() == nullptr) return false;
    BITMAPINFO info = info32(m_width, m_height, true);  // scan lines counted from the bottom
    return m_gdi.getDIBits(dc(), m_bitmap, UINT(m_height - 1 - y), 1, row, &info, DIB_RGB_COLORS) ==
           1;
}

// The row order of two memory rows k and h − 1 − k that differ (in colour, or at all): GDI's
// copies of image rows k and h − 1 − k must match them both in one order, else the answer is
// not trusted. (Some GDIs report a row of a section above 2 GiB copied and copy nothing.)
Surface::Order Surface::orderOfPair(int32_t k, bool colours, uint8_t *row) {
    const int32_t j = m_height - 1 - k;
    fillUnlike(row, memRow(k), memRow(j), m_width);
    if (!gdiRow(k, row)) return Order::Unknown;
    const bool top = samePixels(row, memRow(k), m_width, colours);
    const bool bottom = samePixels(row, memRow(j), m_width, colours);
    if (top == bottom) return Order::Unknown;
    fillUnlike(row, memRow(k), memRow(j), m_width);
    if (!gdiRow(j, row)) return Order::Unknown;
    if (top && samePixels(row, memRow(j), m_width, colours)) return Order::TopDown;
    if (bottom && samePixels(row, memRow(k), m_width, colours)) return Order::BottomUp;
    return Order::Unknown;
}

// Whether memory row 0 is the top or the bottom of the image, as GDI's copy of a row shows it:
// compared in B, G and R, which GDI always copies, or else in all four bytes, where GDI copies
// them. Either: every row equals its mirror, so the image reads the same in both orders.
Surface::Order Surface::rowOrder() {
    if (m_height <= 1) return Order::TopDown;
    const int32_t half = m_height / 2;
    // Pairs in the memory's first 2 GiB first: those are the rows every GDI copies right.
    const int64_t below = (int64_t(INT32_MAX) - 4 * int64_t(m_width)) / m_stride;
    int32_t from = int32_t(std::max<int64_t>(0, int64_t(m_height) - 1 - below));
    if (from >= half) from = 0;
    auto firstDifferent = [&](bool colours) {
        for (int32_t k = from; k < half; ++k)
            if (!samePixels(memRow(k), memRow(m_height - 1 - k), m_width, colours)) return k;
        for (int32_t k = 0; k < from; ++k)
            if (!samePixels(memRow(k), memRow(m_height - 1 - k), m_width, colours)) return k;
        return half;
    };
    auto *row = static_cast<uint8_t *>(std::malloc(4 * size_t(m_width)));
    if (row == nullptr) return Order::Unknown;
    Order order = Order::Either;
    if (const int32_t k = firstDifferent(true); k < half)
        order = orderOfPair(k, true, row);
    else if (const int32_t k4 = firstDifferent(false); k4 < half)
        order = orderOfPair(k4, false, row);
    std::free(row);
    return order;
}

// Whether a top-down copy of the image holds the section's rows in one order, in colour.
bool Surface::matchesMemory(const uint8_t *image) const {
    const size_t rowBytes = 4 * size_t(m_width);
    auto inOrder = [&](bool bottomUp) {
        for (int32_t y = 0; y < m_height; ++y)
            if (!samePixels(image + size_t(y) * rowBytes, memRow(bottomUp ? m_height - 1 - y : y),
                            m_width, true))
                return false;
        return true;
    };
    return inOrder(false) || inOrder(true);
}

// A bottom-up source of a rotation, as a top-down copy of its memory.
int32_t Surface::copyReversed() {
    const size_t rowBytes = 4 * size_t(m_width);
    m_copy = static_cast<uint8_t *>(std::malloc(rowBytes * size_t(m_height)));
    if (m_copy == nullptr) return ZEM_E_NO_MEMORY;
    for (int32_t y = 0; y < m_height; ++y)
        std::memcpy(m_copy + size_t(y) * rowBytes, memRow(m_height - 1 - y), rowBytes);
    m_image = ZemImage{m_copy, m_width, m_height, int32_t(rowBytes)};
    return ZEM_OK;
}

int32_t Surface::readThroughGdi() {
    const uint64_t bytes = 4 * uint64_t(m_width) * uint64_t(m_height);
    if (bytes > kMaxGdiCopyBytes) return ZEM_E_HANDLE;
    m_copy = static_cast<uint8_t *>(std::malloc(size_t(bytes)));
    if (m_copy == nullptr) return ZEM_E_NO_MEMORY;
    if (dc() == nullptr) return ZEM_E_NO_MEMORY;
    BITMAPINFO info = info32(m_width, m_height);
    if (m_gdi.getDIBits(dc(), m_bitmap, 0, UINT(m_height), m_copy, &info, DIB_RGB_COLORS) !=
        m_height)
        return ZEM_E_HANDLE;
    // GDI must have read the section's own pixels.
    if (m_bits != nullptr && !matchesMemory(m_copy)) return ZEM_E_HANDLE;
    if (m_use == Use::Destination) {
        // A section is kept by finish, from its memory; any other bitmap only GDI can read back.
        if (m_sectionBits == nullptr) {
            m_kept = copyOf(m_copy, size_t(bytes));
            if (m_kept == nullptr) return ZEM_E_NO_MEMORY;
        }
        m_writeBack = true;
    }
    m_image = ZemImage{m_copy, m_width, m_height, 4 * m_width};
    return ZEM_OK;
}

HDC Surface::dc() {
    if (m_dc == nullptr) m_dc = CreateCompatibleDC(nullptr);
    return m_dc;
}

}  // namespace zem::handles
