// SPDX-License-Identifier: MIT
// A small population of bitmaps and drawing contexts for the handle fuzz targets, with a
// record of what is alive and selected, so a target knows which handles the library must
// accept and what the call must do.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <map>
#include <vector>

#include "fuzz_support.h"
#include "zemcbmp.h"

#if defined(_WIN32)
#include "handle_world_gdi.h"  // the same, on GDI
#else
#include "zemgfx.h"

namespace zemfuzz {

class HandleWorld {
public:
    explicit HandleWorld(Input &in) {
        const uint32_t bitmaps = 1 + in.below(4), dcs = 1 + in.below(3);
        for (uint32_t i = 0; i < bitmaps; ++i) createBitmap(in);
        for (uint32_t i = 0; i < dcs; ++i) {
            gfx_handle dc = 0;
            if (gfx_dc_create(&dc) != GFX_OK) continue;
            m_dcs[dc] = 0;
            select(in, dc);
        }
        change(in);
    }
    HandleWorld(const HandleWorld &) = delete;
    HandleWorld &operator=(const HandleWorld &) = delete;
    ~HandleWorld() {
        for (const auto &[dc, selected] : m_dcs) gfx_dc_destroy(dc);
        for (const auto &[bitmap, view] : m_bitmaps) gfx_bitmap_destroy(bitmap);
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
    // The live bitmap selected into a live DC, else 0.
    uint32_t selected(uint32_t dc) const {
        const auto it = m_dcs.find(dc);
        return it != m_dcs.end() && isBitmap(it->second) ? it->second : 0;
    }
    ZemImage image(uint32_t bitmap) const {
        const gfx_bitmap_view &v = m_bitmaps.at(bitmap);
        return ZemImage{v.pixels, v.width, v.height, v.stride};
    }

    // The handles of a drawing call (ZemBlendIn, ZemRotate), picked in argument order, the
    // bitmap selected into dstDc, and whether the library must accept them.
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

    using Pixels = std::map<uint32_t, std::vector<uint8_t> >;
    // What a call must return and leave in every live bitmap.
    struct Outcome {
        int32_t status;
        Pixels pixels;
    };

    // With good handles, what `call` (the buffer function, on copies of the `used` bitmaps'
    // images) returns and leaves; otherwise ZEM_E_HANDLE and every bitmap as it is.
    template <class Call>
    Outcome expected(bool goodHandles, std::initializer_list<uint32_t> used, Call &&call) const {
        if (!goodHandles) return {ZEM_E_HANDLE, pixels()};
        return onCopies(used, call);
    }

    // Fails unless every live bitmap holds what `want` says.
    void expectPixels(const Outcome &want, const char *entryPoint) const {
        if (pixels() != want.pixels) fail("pixels differ", entryPoint);
    }

    // Every live bitmap's bytes.
    Pixels pixels() const {
        std::map<uint32_t, std::vector<uint8_t> > out;
        for (const auto &[h, v] : m_bitmaps)
            out[h].assign(v.pixels, v.pixels + size_t(v.height) * size_t(v.stride));
        return out;
    }

private:
    // Runs `call` on copies of the given bitmaps' images (the same copy when a handle repeats)
    // and returns its status with every live bitmap's bytes as the copies left them.
    template <class Call>
    Outcome onCopies(std::initializer_list<uint32_t> used, Call &&call) const {
        auto bytes = pixels();
        std::map<uint32_t, ZemImage> images;
        for (const uint32_t h : used) {
            ZemImage img = image(h);
            img.pixels = bytes.at(h).data();
            images[h] = img;
        }
        const int32_t status = call(images);
        return {status, bytes};
    }

    template <class Map>
    static gfx_handle nth(const Map &map, uint32_t n) {
        auto it = map.begin();
        std::advance(it, n % map.size());
        return it->first;
    }

    void createBitmap(Input &in) {
        const int32_t w = 1 + int32_t(in.below(24)), h = 1 + int32_t(in.below(20));
        gfx_handle bitmap = 0;
        if (gfx_bitmap_create(w, h, &bitmap) != GFX_OK) return;
        gfx_bitmap_view view{};
        gfx_lease *lease = nullptr;
        if (gfx_bitmap_acquire(bitmap, &view, &lease) != GFX_OK)
            fail("a new bitmap cannot be acquired", "handle table");
        // The lease is let go at once: nothing destroys the bitmap while the world knows it.
        gfx_release(lease);
        in.fill(view.pixels, size_t(view.height) * size_t(view.stride));
        m_bitmaps[bitmap] = view;
    }

    void select(Input &in, gfx_handle dc) {
        if (m_bitmaps.empty() || in.byte() % 4 == 0) return;  // sometimes none
        const gfx_handle bitmap = nth(m_bitmaps, in.byte());
        if (gfx_dc_select(dc, bitmap, nullptr) == GFX_OK) m_dcs[dc] = bitmap;
    }

    void destroyBitmap(gfx_handle h) {
        if (gfx_bitmap_destroy(h) != GFX_OK)
            fail("a live bitmap cannot be destroyed", "handle table");
        m_bitmaps.erase(h);
        m_dead.push_back(h);
    }
    void destroyDc(gfx_handle h) {
        if (gfx_dc_destroy(h) != GFX_OK) fail("a live DC cannot be destroyed", "handle table");
        m_dcs.erase(h);
        m_dead.push_back(h);
    }

    std::map<gfx_handle, gfx_bitmap_view> m_bitmaps;
    std::map<gfx_handle, gfx_handle> m_dcs;  // DC -> selected bitmap (which may be gone)
    std::vector<gfx_handle> m_dead;          // destroyed handles of either kind
};

}  // namespace zemfuzz
#endif

namespace zemfuzz {

// The whole of a handle fuzz target: a world made from the input, then one to four calls of
// `call(world, in)`, each making one entry point call and checking its outcome, at the thread
// count the input names, the world changed after each.
template <class Call>
int fuzzHandleCalls(const uint8_t *data, size_t size, Call &&call) {
    Input in(data, size);
    const Threads threads(data, size);
    HandleWorld world(in);
    for (uint32_t calls = 1 + in.below(4); calls > 0; --calls) {
        call(world, in);
        world.change(in);
    }
    return 0;
}

}  // namespace zemfuzz
