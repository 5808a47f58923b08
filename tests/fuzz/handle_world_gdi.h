// SPDX-License-Identifier: MIT
// The handle fuzz targets' objects on Windows: GDI bitmaps of four kinds (32-bit DIB sections
// top-down and bottom-up, a 24-bit DIB section, a device-dependent bitmap) and memory DCs.
// Pixels are compared as GDI reads them, top row first; an expected image goes through a
// bitmap of its own's kind, so that the fourth byte a format does not keep is dropped alike.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "dib_info.h"
#include "fuzz_support.h"
#include "zemcbmp.h"

namespace zemfuzz {

class GdiPlatform {
public:
    enum Kind { TopDown32, BottomUp32, Dib24, DeviceDependent };
    struct Bitmap {
        Kind kind;
        int32_t width, height;
    };
    static constexpr const char *kName = "GDI";
    static constexpr bool kKeepsDestroyedSelected = false;  // GDI keeps a selected bitmap

    GdiPlatform() : m_io(CreateCompatibleDC(nullptr)) {}
    GdiPlatform(const GdiPlatform &) = delete;
    GdiPlatform &operator=(const GdiPlatform &) = delete;
    ~GdiPlatform() { DeleteDC(m_io); }

    bool createBitmap(Input &in, uint32_t &handle, Bitmap &b) {
        b.kind = Kind(in.byte() % 4);
        b.width = 1 + int32_t(in.below(24));
        b.height = 1 + int32_t(in.below(20));
        HBITMAP bitmap = make(b);
        if (bitmap == nullptr) return false;
        std::vector<uint8_t> bytes(4 * size_t(b.width) * size_t(b.height));
        in.fill(bytes.data(), bytes.size());
        write(bitmap, b, bytes);
        handle = id(bitmap);
        return true;
    }
    bool createDc(uint32_t &dc) {
        HDC h = CreateCompatibleDC(nullptr);
        if (h == nullptr) return false;
        if (m_placeholder == nullptr) m_placeholder = GetCurrentObject(h, OBJ_BITMAP);
        dc = id(h);
        return true;
    }
    // None is the placeholder a new memory DC holds. GDI refuses a bitmap another DC holds.
    bool select(uint32_t dc, uint32_t bitmap) {
        HGDIOBJ wanted = bitmap == 0 ? m_placeholder : object(bitmap);
        return wanted != nullptr && SelectObject(HDC(object(dc)), wanted) != nullptr;
    }
    bool destroyBitmap(uint32_t h) { return DeleteObject(object(h)) != 0; }
    bool destroyDc(uint32_t h) { return DeleteDC(HDC(object(h))) != 0; }

    std::vector<uint8_t> bytes(uint32_t h, const Bitmap &b) const {
        return read(HBITMAP(object(h)), b);
    }
    ZemImage image(const Bitmap &b, uint8_t *bytes) const {
        return ZemImage{bytes, b.width, b.height, 4 * b.width};
    }
    // `bytes` as a bitmap of the kind keeps them.
    void keep(const Bitmap &b, std::vector<uint8_t> &bytes) {
        HBITMAP kept = make(b);
        if (kept == nullptr) fail("a bitmap cannot be made", kName);
        write(kept, b, bytes);
        bytes = read(kept, b);
        DeleteObject(kept);
    }

private:
    static uint32_t id(HGDIOBJ h) { return uint32_t(reinterpret_cast<uintptr_t>(h)); }
    static HGDIOBJ object(uint32_t h) {
        return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(static_cast<int32_t>(h)));
    }

    HBITMAP make(const Bitmap &b) const {
        if (b.kind == DeviceDependent) {
            HDC screen = GetDC(nullptr);
            HBITMAP bitmap = CreateCompatibleBitmap(screen, b.width, b.height);
            ReleaseDC(nullptr, screen);
            return bitmap;
        }
        BITMAPINFO info = zemtest::dib32Info(b.width, b.kind == TopDown32 ? b.height : -b.height);
        if (b.kind == Dib24) info.bmiHeader.biBitCount = 24;
        void *bits = nullptr;
        return CreateDIBSection(m_io, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    }
    std::vector<uint8_t> read(HBITMAP bitmap, const Bitmap &b) const {
        std::vector<uint8_t> bytes(4 * size_t(b.width) * size_t(b.height));
        BITMAPINFO info = zemtest::dib32Info(b.width, b.height);
        if (GetDIBits(m_io, bitmap, 0, UINT(b.height), bytes.data(), &info, DIB_RGB_COLORS) !=
            b.height)
            fail("GetDIBits", kName);
        return bytes;
    }
    void write(HBITMAP bitmap, const Bitmap &b, const std::vector<uint8_t> &bytes) const {
        const BITMAPINFO info = zemtest::dib32Info(b.width, b.height);
        if (SetDIBits(m_io, bitmap, 0, UINT(b.height), bytes.data(), &info, DIB_RGB_COLORS) !=
            b.height)
            fail("SetDIBits", kName);
    }

    HDC m_io;                         // the platform's own DC for reading and writing pixels
    HGDIOBJ m_placeholder = nullptr;  // what a memory DC holds without a bitmap
};

}  // namespace zemfuzz
