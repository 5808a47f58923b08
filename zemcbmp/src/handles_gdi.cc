// SPDX-License-Identifier: MIT
// The handle entry points on Windows: device contexts and bitmaps of GDI, resolved into images
// for the duration of one call, then the buffer interface on them.
//
// - A 32-bit DIB section (BI_RGB, or BI_BITFIELDS with the masks of B, G, R, X bytes) is used
//   in place once GdiFlush has finished GDI's pending drawing; a bottom-up one as an image with
//   a negative stride (image.h), except as the source of a rotation, whose kernels gather from
//   top-down sources: that one is copied. GetObject reports a positive height for top-down
//   sections too, so the row order is read from GDI itself (rowOrder()).
// - Any other bitmap (device-dependent, or a DIB of another depth or format) is read through
//   GetDIBits into a temporary top-down 32-bit image and, as a destination, written back with
//   SetDIBits.
// Handles arrive as 32-bit values: GDI handles have 32 significant bits, and a handle that was
// truncated to them is sign-extended back.
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "effects.h"
#include "rotate.h"
#include "zemcbmp.h"

namespace {

HGDIOBJ toHandle(uint32_t handle) {
    return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(static_cast<int32_t>(handle)));
}

// True for a live DC that can hold a bitmap or draw on a device.
bool isDc(uint32_t dc) {
    const DWORD type = GetObjectType(toHandle(dc));
    return type == OBJ_DC || type == OBJ_MEMDC;
}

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

bool samePixels(const uint8_t *a, const uint8_t *b, int32_t width) {
    for (int32_t x = 0; x < width; ++x)
        if ((a[4 * x] != b[4 * x]) || (a[4 * x + 1] != b[4 * x + 1]) ||
            (a[4 * x + 2] != b[4 * x + 2]))
            return false;
    return true;
}

// The pixels of one bitmap for one call: its own memory, or a temporary copy that a
// destination writes back.
class Surface {
public:
    Surface() = default;
    Surface(const Surface &) = delete;
    Surface &operator=(const Surface &) = delete;
    ~Surface() {
        std::free(m_copy);
        if (m_dc != nullptr) DeleteDC(m_dc);
    }

    // ZEM_OK, ZEM_E_HANDLE (not a bitmap, or GDI refused it) or ZEM_E_NO_MEMORY. `writable`
    // allows a probe of the row order; `rows` says whether a bottom-up section may be used in
    // place.
    int32_t open(HGDIOBJ bitmap, bool writable, zem::Rows rows) {
        if (bitmap == nullptr || GetObjectType(bitmap) != OBJ_BITMAP) return ZEM_E_HANDLE;
        m_bitmap = static_cast<HBITMAP>(bitmap);
        DIBSECTION section{};
        const int got = GetObjectW(bitmap, sizeof section, &section);
        if (got == int(sizeof section) && directlyUsable(section)) {
            const BITMAP &bm = section.dsBm;
            GdiFlush();
            auto *bits = static_cast<uint8_t *>(bm.bmBits);
            const int order = rowOrder(bits, bm.bmWidth, bm.bmHeight, bm.bmWidthBytes, writable);
            if (order == kTopDown) {
                m_image = ZemImage{bits, bm.bmWidth, bm.bmHeight, bm.bmWidthBytes};
                return ZEM_OK;
            }
            if (order == kBottomUp && rows == zem::Rows::Either) {
                m_image = ZemImage{bits + ptrdiff_t(bm.bmHeight - 1) * bm.bmWidthBytes, bm.bmWidth,
                                   bm.bmHeight, -bm.bmWidthBytes};
                return ZEM_OK;
            }
            if (order == kBottomUp)
                return copyReversed(bits, bm.bmWidth, bm.bmHeight, bm.bmWidthBytes);
        } else if (got < int(sizeof(BITMAP))) {
            return ZEM_E_HANDLE;
        }
        BITMAP bm{};
        if (GetObjectW(bitmap, sizeof bm, &bm) != int(sizeof bm)) return ZEM_E_HANDLE;
        return readThroughGdi(bm.bmWidth, bm.bmHeight);
    }

    const ZemImage &image() const { return m_image; }

    // Writes a temporary copy back into the bitmap; ZEM_OK when the bitmap was used in place.
    int32_t finish() {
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

private:
    static constexpr int kTopDown = 0, kBottomUp = 1, kUnknown = 2;

    static bool directlyUsable(const DIBSECTION &s) {
        if (s.dsBm.bmBits == nullptr || s.dsBm.bmBitsPixel != 32 || s.dsBm.bmPlanes != 1)
            return false;
        if (s.dsBmih.biCompression == BI_RGB) return true;
        return s.dsBmih.biCompression == BI_BITFIELDS && s.dsBitfields[0] == 0xFF0000 &&
               s.dsBitfields[1] == 0xFF00 && s.dsBitfields[2] == 0xFF;
    }

    // Image row `y` (0 the top row) as GDI sees it, into `row`.
    bool gdiRow(int32_t width, int32_t height, int32_t y, uint8_t *row) {
        BITMAPINFO info = info32(width, height, true);  // scan lines counted from the bottom
        return GetDIBits(dc(), m_bitmap, UINT(height - 1 - y), 1, row, &info, DIB_RGB_COLORS) == 1;
    }

    // Whether memory row 0 is the top or the bottom of the image: GDI's copy of an image row
    // is compared with the two memory rows it can be. Where every such pair is equal the
    // bitmap reads the same either way; a destination is then told apart by changing one
    // byte, asking GDI for the top row and putting the byte back.
    int rowOrder(uint8_t *bits, int32_t width, int32_t height, int32_t stride, bool writable) {
        if (height <= 1 || width <= 0) return kTopDown;
        auto memRow = [&](int32_t y) { return bits + ptrdiff_t(y) * stride; };
        auto *row = static_cast<uint8_t *>(std::malloc(4 * size_t(width)));
        if (row == nullptr) return kUnknown;
        int order = kUnknown;
        int32_t k = 0;
        while (k < height / 2 && samePixels(memRow(k), memRow(height - 1 - k), width)) ++k;
        if (k < height / 2) {
            if (gdiRow(width, height, k, row)) {
                if (samePixels(row, memRow(k), width))
                    order = kTopDown;
                else if (samePixels(row, memRow(height - 1 - k), width))
                    order = kBottomUp;
            }
        } else if (!writable) {
            order = kTopDown;  // symmetric: read the same in either order
        } else {
            uint8_t &probe = memRow(0)[0];
            const uint8_t kept = probe;
            probe = uint8_t(kept ^ 0x80);
            GdiFlush();
            if (gdiRow(width, height, 0, row)) order = row[0] == probe ? kTopDown : kBottomUp;
            probe = kept;
        }
        std::free(row);
        return order;
    }

    bool allocate(int32_t width, int32_t height) {
        if (width <= 0 || height <= 0 || width > INT32_MAX / 4) return width >= 0 && height >= 0;
        m_copy = static_cast<uint8_t *>(std::malloc(4 * size_t(width) * size_t(height)));
        return m_copy != nullptr;
    }

    int32_t copyReversed(uint8_t *bits, int32_t width, int32_t height, int32_t stride) {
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

    int32_t readThroughGdi(int32_t width, int32_t height) {
        if (width < 0 || height < 0) return ZEM_E_HANDLE;
        if (!allocate(width, height)) return ZEM_E_NO_MEMORY;
        if (m_copy == nullptr) return ZEM_OK;  // empty
        BITMAPINFO info = info32(width, height);
        if (dc() == nullptr) return ZEM_E_NO_MEMORY;
        if (GetDIBits(dc(), m_bitmap, 0, UINT(height), m_copy, &info, DIB_RGB_COLORS) != height)
            return ZEM_E_HANDLE;
        m_image = ZemImage{m_copy, width, height, 4 * width};
        return ZEM_OK;
    }

    // GDI's reads and writes of the bitmap go through a memory DC of the call's own: a DC is
    // used by one thread at a time, and another call may be reading the same source through
    // the caller's DC.
    HDC dc() {
        if (m_dc == nullptr) m_dc = CreateCompatibleDC(nullptr);
        return m_dc;
    }

    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    ZemImage m_image{};
    uint8_t *m_copy = nullptr;      // the temporary image, top-down, or null
    uint8_t *m_reversed = nullptr;  // the bottom-up section m_copy came from
    int32_t m_reversedStride = 0;
};

// The bitmap selected into a memory DC, or null when it holds none of the program's.
HGDIOBJ selectedBitmap(uint32_t dc) {
    if (GetObjectType(toHandle(dc)) != OBJ_MEMDC) return nullptr;
    HGDIOBJ bitmap = GetCurrentObject(static_cast<HDC>(toHandle(dc)), OBJ_BITMAP);
    return bitmap == placeholderBitmap() ? nullptr : bitmap;
}

}  // namespace

using zem::Rows;

int32_t ZemBrightness(uint32_t dst_dc, uint32_t dst_bitmap, uint32_t src_dc, uint32_t src_bitmap,
                      int32_t reserved1, int32_t level, int32_t reserved2) noexcept {
    if (reserved1 != 0 || reserved2 != 0) return ZEM_E_ARGUMENT;
    if (!isDc(dst_dc) || !isDc(src_dc)) return ZEM_E_HANDLE;
    if (GetObjectType(toHandle(dst_bitmap)) != OBJ_BITMAP) return ZEM_E_HANDLE;
    Surface dst, src;
    if (const int32_t s = src.open(toHandle(src_bitmap), false, Rows::Either); s != ZEM_OK)
        return s;
    if (const int32_t s = dst.open(toHandle(dst_bitmap), true, Rows::Either); s != ZEM_OK) return s;
    const int32_t status = zem::brightness(&dst.image(), &src.image(), level, Rows::Either);
    return status == ZEM_OK ? dst.finish() : status;
}

int32_t ZemBlendIn(uint32_t dst_dc, int32_t x, int32_t y, uint32_t src_dc, uint32_t src_bitmap,
                   uint32_t mask_colour, uint8_t alpha, int32_t use_mask) noexcept {
    if (!isDc(src_dc)) return ZEM_E_HANDLE;
    HGDIOBJ target = selectedBitmap(dst_dc);
    if (target == nullptr || GetObjectType(toHandle(src_bitmap)) != OBJ_BITMAP) return ZEM_E_HANDLE;
    Surface dst, src;
    if (const int32_t s = src.open(toHandle(src_bitmap), false, Rows::Either); s != ZEM_OK)
        return s;
    if (const int32_t s = dst.open(target, true, Rows::Either); s != ZEM_OK) return s;
    const int32_t status =
        zem::blendIn(&dst.image(), x, y, &src.image(), mask_colour, alpha, use_mask, Rows::Either);
    return status == ZEM_OK ? dst.finish() : status;
}

int32_t ZemRotate(uint32_t dst_dc, int32_t cx, int32_t cy, uint32_t src_dc, uint32_t src_bitmap,
                  uint32_t mask_colour, double degrees, int16_t flags) noexcept {
    if (!isDc(src_dc)) return ZEM_E_HANDLE;
    HGDIOBJ target = selectedBitmap(dst_dc);
    if (target == nullptr || GetObjectType(toHandle(src_bitmap)) != OBJ_BITMAP) return ZEM_E_HANDLE;
    Surface dst, src;
    if (const int32_t s = src.open(toHandle(src_bitmap), false, Rows::TopDown); s != ZEM_OK)
        return s;
    if (const int32_t s = dst.open(target, true, Rows::Either); s != ZEM_OK) return s;
    // Sign-extended: only bits 0 and 1 mean anything, and they are the same either way.
    const int32_t status =
        zem::rotate::rotate(zem::rotate::dispatched_kernels(), &dst.image(), cx, cy, &src.image(),
                            mask_colour, degrees, int32_t(flags), Rows::Either);
    return status == ZEM_OK ? dst.finish() : status;
}
