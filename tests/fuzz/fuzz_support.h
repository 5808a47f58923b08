// SPDX-License-Identifier: MIT
// Shared pieces of the fuzz targets: reading parameters from the input's leading bytes,
// guarded memory to carve images from, and running a call once per SIMD target.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "guarded_image.h"
#include "pinned_target.h"
#include "workers.h"
#include "zemcbmp.h"

namespace zemfuzz {

// Parameters come from the front of the input, one field after another; past the end every
// field reads as 0. Pixels come from whatever the parameters left over, repeated as needed.
class Input {
public:
    Input(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}

    uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    uint16_t u16() { return uint16_t(byte() | byte() << 8); }
    uint32_t u32() { return uint32_t(u16()) | uint32_t(u16()) << 16; }
    uint64_t u64() { return uint64_t(u32()) | uint64_t(u32()) << 32; }
    // A value in [0, n), n >= 1.
    uint32_t below(uint32_t n) { return n <= 256 ? byte() % n : u16() % n; }

    // Coordinates: mostly near the images, sometimes at the ends of the int32 range.
    int32_t coordinate(int32_t reach) {
        const uint8_t mode = byte();
        const int32_t small = int32_t(below(2 * uint32_t(reach) + 1)) - reach;
        switch (mode % 8) {
            case 0:
                return std::numeric_limits<int32_t>::min() + int32_t(below(64));
            case 1:
                return std::numeric_limits<int32_t>::max() - int32_t(below(64));
            case 2:
                return int32_t(u32());
            default:
                return small;
        }
    }

    // Fills `out` with the bytes after the parameters.
    void fill(uint8_t *out, size_t n) {
        const size_t left = m_size - m_pos;
        for (size_t i = 0; i < n; ++i) out[i] = left ? m_data[m_pos + i % left] : uint8_t(i * 37);
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
};

[[noreturn]] inline void fail(const char *what, const char *target) {
    std::fprintf(stderr, "zemfuzz: %s (target %s)\n", what, target);
    std::abort();
}

// Bytes between inaccessible pages: the last byte ends at the rear guard page, so an access
// past the end faults at once.
class Arena {
public:
    explicit Arena(size_t bytes) : m_guarded(int32_t((bytes + 3) / 4), 1), m_bytes(bytes) {}
    uint8_t *data() const { return m_guarded.image().pixels + (4 * ((m_bytes + 3) / 4) - m_bytes); }
    size_t size() const { return m_bytes; }
    std::vector<uint8_t> save() const { return {data(), data() + m_bytes}; }
    void restore(const std::vector<uint8_t> &bytes) const {
        if (m_bytes) std::memcpy(data(), bytes.data(), m_bytes);
    }
    bool equals(const std::vector<uint8_t> &bytes) const {
        return m_bytes == 0 || std::memcmp(data(), bytes.data(), m_bytes) == 0;
    }

private:
    zemtest::GuardedImage m_guarded;
    size_t m_bytes;
};

// Bytes a valid image spans, by the library's own rule.
inline size_t spanOf(int32_t width, int32_t height, int32_t stride) {
    return size_t(zem::spanBytes(width, height, stride));
}

// Whether an image view is valid by the header's rules (sizes the fuzzers make never
// overflow, so that rule cannot fail here).
inline bool valid(const ZemImage &img) {
    if (img.width < 0 || img.height < 0 || img.stride < 0) return false;
    if (int64_t(img.stride) < 4 * int64_t(img.width)) return false;
    return img.width == 0 || img.height == 0 || img.pixels != nullptr;
}

// Geometry of one image from the input: small sizes around the SIMD widths, padded and odd
// strides, and now and then a view that breaks a rule (negative size, short stride, NULL).
struct Shape {
    int32_t width, height, stride;
    bool nullPixels;
    size_t bytes() const {
        return width < 0 || height < 0 || stride < 4 * int64_t(width)
                   ? 0
                   : spanOf(width, height, stride);
    }
};

inline Shape readShape(Input &in, int32_t maxWidth, int32_t maxHeight) {
    Shape s{};
    const uint8_t mode = in.byte();
    s.width = int32_t(in.below(uint32_t(maxWidth) + 1));
    s.height = int32_t(in.below(uint32_t(maxHeight) + 1));
    s.stride = 4 * s.width + int32_t(in.below(16));
    switch (mode % 32) {
        case 0:
            s.width = -1 - int32_t(in.below(4));
            break;
        case 1:
            s.height = std::numeric_limits<int32_t>::min() + int32_t(in.below(4));
            break;
        case 2:
            s.stride = 4 * s.width - 1 - int32_t(in.below(4));
            break;
        case 3:
            s.nullPixels = true;
            break;
        case 4:  // a large but valid width with a single row
            s.width = 1000 + int32_t(in.below(200));
            s.height = 1;
            s.stride = 4 * s.width;
            break;
        case 5:  // empty, with a huge other side
            s.width = 0;
            s.height = std::numeric_limits<int32_t>::max();
            break;
        case 6:
            s.width = 500000000;
            s.height = 0;
            s.stride = 4 * s.width;
            break;
        default:
            break;
    }
    return s;
}

inline ZemImage viewAt(uint8_t *pixels, const Shape &s) {
    return ZemImage{s.nullPixels ? nullptr : pixels, s.width, s.height, s.stride};
}

// The thread count the library's calls run at during one input, drawn from the input's last
// byte (the leading bytes are the parameters): 1 to 8 threads, and every few pixels enough work
// for a thread, so that even the fuzzers' small images split into bands. Back to one thread and
// the effects' own thresholds at the end of the input.
class Threads {
public:
    Threads(const uint8_t *data, size_t size) {
        const uint8_t b = size ? data[size - 1] : 0;
        zem::workers::overrideMinimumWork(b & 0x80 ? 1 : 16);
        zem_set_threads(1 + b % 8);
    }
    Threads(const Threads &) = delete;
    Threads &operator=(const Threads &) = delete;
    ~Threads() {
        zem_set_threads(1);
        zem::workers::overrideMinimumWork(0);
    }
};

// Runs `call` once per target case (pinned_target.h), with the kernels pinned to it; `call`
// gets the case's name.
template <class Call>
void forEachTarget(Call &&call) {
    for (const zemtest::TargetCase &c : zemtest::targetCases()) {
        const zemtest::PinnedTarget pinned(c);
        call(c.name().c_str());
    }
}

// A destination and a source view carved from guarded arenas and filled from the input:
// Separate gives each its own arena, Overlapping puts the source `offset` bytes into the
// destination's, Same makes the source the destination view itself. Each arena is at least 16
// bytes, so a view that breaks a rule still points at memory.
class ImagePair {
public:
    enum Layout { Separate, Same, Overlapping };

    ImagePair(Input &in, Layout layout, const Shape &dstShape, const Shape &srcShape,
              size_t offset = 0)
        : m_a(layout == Separate ? arenaBytes(dstShape)
                                 : std::max(arenaBytes(dstShape), offset + arenaBytes(srcShape))),
          m_b(layout == Separate ? arenaBytes(srcShape) : 0) {
        in.fill(m_a.data(), m_a.size());
        in.fill(m_b.data(), m_b.size());
        dst = viewAt(m_a.data(), dstShape);
        src = layout == Same          ? dst
              : layout == Overlapping ? viewAt(m_a.data() + offset, srcShape)
                                      : viewAt(m_b.data(), srcShape);
        m_startA = m_a.save();
        m_startB = m_b.save();
    }

    ZemImage dst{}, src{};

    // The destination's arena (which holds an overlapping source too), and whether it holds
    // `bytes`; whether it is as it was when filled.
    std::vector<uint8_t> destinationBytes() const { return m_a.save(); }
    bool destinationHolds(const std::vector<uint8_t> &bytes) const { return m_a.equals(bytes); }
    bool destinationUnchanged() const { return m_a.equals(m_startA); }

    // Runs `call` (one entry point call, returning its status) once per target, each time from
    // the bytes as filled. `statusOk(status)` says whether the status is right; the destination
    // must then hold `want` and a separate source be unchanged.
    template <class Call, class StatusOk>
    void expectEachTarget(const std::vector<uint8_t> &want, Call &&call, StatusOk &&statusOk) {
        forEachTarget([&](const char *target) {
            m_a.restore(m_startA);
            m_b.restore(m_startB);
            const int32_t status = call();
            if (const char *wrong = statusOk(status)) fail(wrong, target);
            if (!m_a.equals(want)) fail("destination differs from the reference", target);
            if (!m_b.equals(m_startB)) fail("the source changed", target);
        });
    }

private:
    static size_t arenaBytes(const Shape &s) { return std::max<size_t>(s.bytes(), 16); }

    Arena m_a, m_b;
    std::vector<uint8_t> m_startA, m_startB;
};

}  // namespace zemfuzz
