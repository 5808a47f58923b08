// SPDX-License-Identifier: MIT
// The handle fuzz targets' population on Windows: GDI bitmaps of four kinds (32-bit DIB
// sections top-down and bottom-up, a 24-bit DIB section, a device-dependent bitmap) and memory
// DCs, with a record of what is alive and selected. Pixels are compared as GDI reads them, top
// row first; an expected image goes through a bitmap of its own's kind, so that the fourth
// byte a format does not keep is dropped alike.
#pragma once

#include <windows.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <map>
#include <vector>

#include "dib_info.h"
#include "fuzz_support.h"
#include "zemcbmp.h"

namespace zemfuzz {

class HandleWorld {
public:
    explicit HandleWorld(Input &in) : m_io(CreateCompatibleDC(nullptr)) {
        const uint32_t bitmaps = 1 + in.below(4), dcs = 1 + in.below(3);
        for (uint32_t i = 0; i < bitmaps; ++i) createBitmap(in);
        for (uint32_t i = 0; i < dcs; ++i) {
            HDC dc = CreateCompatibleDC(nullptr);
            if (dc == nullptr) continue;
            if (m_placeholder == nullptr) m_placeholder = GetCurrentObject(dc, OBJ_BITMAP);
            m_dcs[handle(dc)] = 0;
            select(in, handle(dc));
        }
        change(in);
    }
    HandleWorld(const HandleWorld &) = delete;
    HandleWorld &operator=(const HandleWorld &) = delete;
    ~HandleWorld() {
        for (const auto &[dc, selected] : m_dcs) DeleteDC(HDC(object(dc)));
        for (const auto &[bitmap, kind] : m_bitmaps) DeleteObject(object(bitmap));
        DeleteDC(m_io);
    }

    // Between calls: create, destroy (also a selected bitmap) or reselect something.
    void change(Input &in) {
        for (uint32_t n = in.below(3); n > 0; --n) {
            switch (in.byte() % 4) {
                case 0:
                    createBitmap(in);
                    break;
                case 1:
                    if (!m_bitmaps.empty()) destroyBitmap(nth(m_bitmaps, in.byte()));
                    break;
                case 2:
                    if (!m_dcs.empty()) destroyDc(nth(m_dcs, in.byte()));
                    break;
                default:
                    if (!m_dcs.empty()) select(in, nth(m_dcs, in.byte()));
                    break;
            }
        }
    }

    enum Kind { Bitmap, Dc };
    // A handle for an argument of the given kind: mostly a live one, otherwise a destroyed
    // one, 0, one of the other kind, or any 32-bit value.
    uint32_t pick(Input &in, Kind kind) {
        const uint8_t mode = in.byte();
        const bool wantBitmap = (kind == Bitmap) != (mode % 8 == 2);  // 2: the other kind
        switch (mode % 8) {
            case 0:
                return 0;
            case 1:
                return m_dead.empty() ? 0 : m_dead[mode / 8 % m_dead.size()];
            case 3:
                return in.u32();
            default:
                if (wantBitmap) return m_bitmaps.empty() ? 0 : nth(m_bitmaps, mode / 8);
                return m_dcs.empty() ? 0 : nth(m_dcs, mode / 8);
        }
    }

    bool isBitmap(uint32_t h) const { return m_bitmaps.count(h) != 0; }
    bool isDc(uint32_t h) const { return m_dcs.count(h) != 0; }
    uint32_t selected(uint32_t dc) const {
        const auto it = m_dcs.find(dc);
        return it != m_dcs.end() && isBitmap(it->second) ? it->second : 0;
    }

    struct DrawingHandles {
        uint32_t dstDc, srcDc, srcBitmap, dstBitmap;
        bool good;
    };
    DrawingHandles pickDrawing(Input &in) {
        DrawingHandles h{};
        h.dstDc = pick(in, Dc);
        h.srcDc = pick(in, Dc);
        h.srcBitmap = pick(in, Bitmap);
        h.dstBitmap = selected(h.dstDc);
        h.good = h.dstBitmap != 0 && isDc(h.srcDc) && isBitmap(h.srcBitmap);
        return h;
    }

    using Pixels = std::map<uint32_t, std::vector<uint8_t>>;
    struct Outcome {
        int32_t status;
        Pixels pixels;
    };

    // With good handles, what `call` (the buffer function, on copies of the `used` bitmaps'
    // images as GDI reads them) returns and leaves; otherwise ZEM_E_HANDLE and every bitmap as
    // it is.
    template <class Call>
    Outcome expected(bool goodHandles, std::initializer_list<uint32_t> used, Call &&call) {
        if (!goodHandles) return {ZEM_E_HANDLE, pixels()};
        Pixels bytes = pixels();
        std::map<uint32_t, ZemImage> images;
        for (const uint32_t h : used) {
            const Size s = size(h);
            images[h] = ZemImage{bytes.at(h).data(), s.width, s.height, 4 * s.width};
        }
        const int32_t status = call(images);
        for (const uint32_t h : used) bytes[h] = roundTrip(m_bitmaps.at(h), size(h), bytes[h]);
        return {status, bytes};
    }

    void expectPixels(const Outcome &want, const char *entryPoint) const {
        if (pixels() != want.pixels) fail("pixels differ", entryPoint);
    }

    Pixels pixels() const {
        Pixels out;
        for (const auto &[h, kind] : m_bitmaps) out[h] = read(object(h), size(h));
        return out;
    }

private:
    enum BitmapKind { TopDown32, BottomUp32, Dib24, DeviceDependent };
    struct Size {
        int32_t width, height;
    };

    static uint32_t handle(HGDIOBJ h) { return uint32_t(reinterpret_cast<uintptr_t>(h)); }
    static HGDIOBJ object(uint32_t h) {
        return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(static_cast<int32_t>(h)));
    }

    Size size(uint32_t h) const {
        BITMAP bm{};
        if (GetObjectW(object(h), sizeof bm, &bm) != int(sizeof bm)) fail("GetObject", "GDI");
        return {bm.bmWidth, bm.bmHeight};
    }
    std::vector<uint8_t> read(HGDIOBJ bitmap, Size s) const {
        std::vector<uint8_t> bytes(4 * size_t(s.width) * size_t(s.height));
        BITMAPINFO info = zemtest::dib32Info(s.width, s.height);
        if (GetDIBits(m_io, HBITMAP(bitmap), 0, UINT(s.height), bytes.data(), &info,
                      DIB_RGB_COLORS) != s.height)
            fail("GetDIBits", "GDI");
        return bytes;
    }
    HBITMAP make(BitmapKind kind, Size s) const {
        if (kind == DeviceDependent) {
            HDC screen = GetDC(nullptr);
            HBITMAP b = CreateCompatibleBitmap(screen, s.width, s.height);
            ReleaseDC(nullptr, screen);
            return b;
        }
        BITMAPINFO info = zemtest::dib32Info(s.width, kind == TopDown32 ? s.height : -s.height);
        if (kind == Dib24) info.bmiHeader.biBitCount = 24;
        void *bits = nullptr;
        return CreateDIBSection(m_io, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    }
    void write(HBITMAP bitmap, Size s, const std::vector<uint8_t> &bytes) const {
        const BITMAPINFO info = zemtest::dib32Info(s.width, s.height);
        if (SetDIBits(m_io, bitmap, 0, UINT(s.height), bytes.data(), &info, DIB_RGB_COLORS) !=
            s.height)
            fail("SetDIBits", "GDI");
    }
    // `bytes` as a bitmap of the kind keeps them.
    std::vector<uint8_t> roundTrip(BitmapKind kind, Size s, const std::vector<uint8_t> &bytes) {
        HBITMAP b = make(kind, s);
        if (b == nullptr) fail("a bitmap cannot be made", "GDI");
        write(b, s, bytes);
        std::vector<uint8_t> kept = read(b, s);
        DeleteObject(b);
        return kept;
    }

    template <class Map>
    static uint32_t nth(const Map &map, uint32_t n) {
        auto it = map.begin();
        std::advance(it, n % map.size());
        return it->first;
    }

    void createBitmap(Input &in) {
        const auto kind = BitmapKind(in.byte() % 4);
        const Size s{1 + int32_t(in.below(24)), 1 + int32_t(in.below(20))};
        HBITMAP b = make(kind, s);
        if (b == nullptr) return;
        std::vector<uint8_t> bytes(4 * size_t(s.width) * size_t(s.height));
        in.fill(bytes.data(), bytes.size());
        write(b, s, bytes);
        m_bitmaps[handle(b)] = kind;
    }

    // Selects a bitmap into the DC, or sometimes none (the placeholder); GDI refuses a bitmap
    // that another DC holds, and the DC then keeps what it had.
    void select(Input &in, uint32_t dc) {
        HGDIOBJ wanted = m_placeholder;
        if (!m_bitmaps.empty() && in.byte() % 4 != 0) wanted = object(nth(m_bitmaps, in.byte()));
        if (wanted == nullptr || SelectObject(HDC(object(dc)), wanted) == nullptr) return;
        m_dcs[dc] = wanted == m_placeholder ? 0 : handle(wanted);
    }

    // GDI keeps a bitmap that a DC holds: it is let go from that DC first.
    void destroyBitmap(uint32_t h) {
        for (auto &[dc, selected] : m_dcs)
            if (selected == h) {
                SelectObject(HDC(object(dc)), m_placeholder);
                selected = 0;
            }
        if (!DeleteObject(object(h))) fail("a live bitmap cannot be destroyed", "GDI");
        m_bitmaps.erase(h);
        m_dead.push_back(h);
    }
    void destroyDc(uint32_t h) {
        if (!DeleteDC(HDC(object(h)))) fail("a live DC cannot be destroyed", "GDI");
        m_dcs.erase(h);
        m_dead.push_back(h);
    }

    HDC m_io;                         // the world's own DC for reading and writing pixels
    HGDIOBJ m_placeholder = nullptr;  // what a memory DC holds without a bitmap
    std::map<uint32_t, BitmapKind> m_bitmaps;
    std::map<uint32_t, uint32_t> m_dcs;  // DC -> selected bitmap, 0 for none
    std::vector<uint32_t> m_dead;        // destroyed handles of either kind
};

}  // namespace zemfuzz
