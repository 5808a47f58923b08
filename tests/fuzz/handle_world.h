// SPDX-License-Identifier: MIT
// A small population of bitmaps and drawing contexts for the handle fuzz targets, with a
// record of what is alive and selected, so a target knows which handles the library must
// accept and what the call must do. One world over either platform's handles: the Linux
// handle table (handle_world_gfx.h) or GDI (handle_world_gdi.h), each of which gives the
// few calls that make, select, destroy and read its objects.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <map>
#include <vector>

#include "fuzz_support.h"
#include "zemcbmp.h"

#if defined(_WIN32)
#include "handle_world_gdi.h"
#else
#include "handle_world_gfx.h"
#endif

namespace zemfuzz {

// Platform gives:
//   struct Bitmap;                      what is recorded of a live bitmap
//   static constexpr const char *kName; the handles' owner, for failure messages
//   static constexpr bool kKeepsDestroyedSelected;   a DC may hold a destroyed bitmap
//   bool createBitmap(Input &, uint32_t &handle, Bitmap &);   filled from the input
//   bool createDc(uint32_t &dc);
//   bool select(uint32_t dc, uint32_t bitmap);   0: none; false when refused
//   bool destroyBitmap(uint32_t), destroyDc(uint32_t);
//   std::vector<uint8_t> bytes(uint32_t handle, const Bitmap &) const;   as compared
//   ZemImage image(const Bitmap &, uint8_t *bytes) const;   those bytes as an image
//   void keep(const Bitmap &, std::vector<uint8_t> &bytes);   as the bitmap would keep them
template <class Platform>
class World {
public:
    using Record = typename Platform::Bitmap;

    explicit World(Input &in) {
        const uint32_t bitmaps = 1 + in.below(4), dcs = 1 + in.below(3);
        for (uint32_t i = 0; i < bitmaps; ++i) createBitmap(in);
        for (uint32_t i = 0; i < dcs; ++i) {
            uint32_t dc = 0;
            if (!m_platform.createDc(dc)) continue;
            m_dcs[dc] = 0;
            select(in, dc);
        }
        change(in);
    }
    World(const World &) = delete;
    World &operator=(const World &) = delete;
    ~World() {
        for (const auto &[dc, selected] : m_dcs) m_platform.destroyDc(dc);
        for (const auto &[bitmap, record] : m_bitmaps) m_platform.destroyBitmap(bitmap);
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

    using Pixels = std::map<uint32_t, std::vector<uint8_t>>;
    // What a call must return and leave in every live bitmap.
    struct Outcome {
        int32_t status;
        Pixels pixels;
    };

    // With good handles, what `call` (the buffer function, on copies of the `used` bitmaps'
    // images, the same copy when a handle repeats) returns and leaves, as the bitmaps keep it;
    // otherwise ZEM_E_HANDLE and every bitmap as it is.
    template <class Call>
    Outcome expected(bool goodHandles, std::initializer_list<uint32_t> used, Call &&call) {
        if (!goodHandles) return {ZEM_E_HANDLE, pixels()};
        Pixels bytes = pixels();
        std::map<uint32_t, ZemImage> images;
        for (const uint32_t h : used)
            images[h] = m_platform.image(m_bitmaps.at(h), bytes.at(h).data());
        const int32_t status = call(images);
        for (const uint32_t h : used) m_platform.keep(m_bitmaps.at(h), bytes.at(h));
        return {status, bytes};
    }

    // Fails unless every live bitmap holds what `want` says.
    void expectPixels(const Outcome &want, const char *entryPoint) const {
        if (pixels() != want.pixels) fail("pixels differ", entryPoint);
    }

    // Every live bitmap's bytes.
    Pixels pixels() const {
        Pixels out;
        for (const auto &[h, record] : m_bitmaps) out[h] = m_platform.bytes(h, record);
        return out;
    }

private:
    template <class Map>
    static uint32_t nth(const Map &map, uint32_t n) {
        auto it = map.begin();
        std::advance(it, n % map.size());
        return it->first;
    }

    void createBitmap(Input &in) {
        uint32_t h = 0;
        Record record{};
        if (m_platform.createBitmap(in, h, record)) m_bitmaps[h] = record;
    }

    // Selects a bitmap into the DC, or sometimes none; a refused selection leaves the DC as it
    // was.
    void select(Input &in, uint32_t dc) {
        uint32_t wanted = 0;
        if (!m_bitmaps.empty() && in.byte() % 4 != 0) wanted = nth(m_bitmaps, in.byte());
        if (m_platform.select(dc, wanted)) m_dcs[dc] = wanted;
    }

    void destroyBitmap(uint32_t h) {
        if (!Platform::kKeepsDestroyedSelected)
            for (auto &[dc, selected] : m_dcs)
                if (selected == h && m_platform.select(dc, 0)) selected = 0;
        if (!m_platform.destroyBitmap(h))
            fail("a live bitmap cannot be destroyed", Platform::kName);
        m_bitmaps.erase(h);
        m_dead.push_back(h);
    }
    void destroyDc(uint32_t h) {
        if (!m_platform.destroyDc(h)) fail("a live DC cannot be destroyed", Platform::kName);
        m_dcs.erase(h);
        m_dead.push_back(h);
    }

    Platform m_platform;
    std::map<uint32_t, Record> m_bitmaps;
    std::map<uint32_t, uint32_t> m_dcs;  // DC -> selected bitmap (which may be gone), 0: none
    std::vector<uint32_t> m_dead;        // destroyed handles of either kind
};

#if defined(_WIN32)
using HandleWorld = World<GdiPlatform>;
#else
using HandleWorld = World<GfxPlatform>;
#endif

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
