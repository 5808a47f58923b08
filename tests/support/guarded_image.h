// SPDX-License-Identifier: MIT
// An image whose pixels sit between inaccessible pages, so that a read or write past either
// end of the pixel span faults at once, and whose row padding holds a sentinel that the test
// checks afterwards (padding lies inside the mapping, so only the sentinel can reveal a write
// there). WebAssembly has no memory protection: there the guard pages hold a sentinel too,
// checked when the image goes, so a write past the span aborts the test (a read goes unseen).
#pragma once

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>

#include "image.h"
#include "zemcbmp.h"

namespace zemtest {

class GuardedImage {
public:
    static constexpr uint8_t kPadding = 0xA5;
    static constexpr uint8_t kGuard = 0x5A;

    // stridePad extra bytes after each row; the last row ends exactly at the rear guard page.
    GuardedImage(int32_t width, int32_t height, int32_t stridePad = 0) {
        m_page = pageSize();
        m_image.width = width;
        m_image.height = height;
        m_image.stride = 4 * width + stridePad;
        const size_t span = size_t(zem::spanBytes(m_image));
        const size_t body = (span + m_page - 1) / m_page * m_page;
        m_mapped = body + 2 * m_page;
        m_base = static_cast<uint8_t *>(reserve(m_mapped));
#if defined(__EMSCRIPTEN__)
        std::memset(m_base, kGuard, m_mapped);
#endif
        if (body != 0 && !open(m_base + m_page, body))
            throw std::runtime_error("making the pixel pages accessible failed");
        // Align the end of the span with the rear guard page.
        m_image.pixels = m_base + m_page + (body - span);
        if (span != 0) std::memset(m_image.pixels, kPadding, span);
    }
    GuardedImage(const GuardedImage &) = delete;
    GuardedImage &operator=(const GuardedImage &) = delete;
    ~GuardedImage() {
#if defined(__EMSCRIPTEN__)
        const uint8_t *const rear = m_image.pixels + zem::spanBytes(m_image);
        for (const uint8_t *p = m_base; p < m_base + m_mapped; ++p) {
            if (p == m_image.pixels) p = rear;  // the pixels and their padding are the test's
            if (p < m_base + m_mapped && *p != kGuard) {
                std::fprintf(stderr, "GuardedImage: a write %s the pixels\n",
                             p < m_image.pixels ? "before" : "past");
                std::abort();
            }
        }
#endif
        release(m_base, m_mapped);
    }

    const ZemImage &image() const { return m_image; }
    const ZemImage *view() const { return &m_image; }
    uint8_t *row(int32_t y) const { return m_image.pixels + size_t(y) * m_image.stride; }
    uint32_t pixel(int32_t x, int32_t y) const {
        uint32_t p;
        std::memcpy(&p, row(y) + 4 * size_t(x), 4);
        return p;
    }
    void setPixel(int32_t x, int32_t y, uint32_t p) { std::memcpy(row(y) + 4 * size_t(x), &p, 4); }

    // Random pixels, row padding left as the sentinel.
    void fillRandom(std::mt19937 &rng) {
        for (int32_t y = 0; y < m_image.height; ++y)
            for (int32_t x = 0; x < m_image.width; ++x) setPixel(x, y, uint32_t(rng()));
    }

    // True when no byte of row padding changed.
    bool paddingIntact() const {
        if (m_image.width == 0 || m_image.height == 0) return true;  // nothing is mapped
        for (int32_t y = 0; y + 1 < m_image.height; ++y)
            for (int32_t i = 4 * m_image.width; i < m_image.stride; ++i)
                if (row(y)[i] != kPadding) return false;
        return true;
    }

private:
    // Inaccessible pages, and making part of them readable and writable.
#if defined(_WIN32)
    static size_t pageSize() {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        return info.dwPageSize;
    }
    static void *reserve(size_t bytes) {
        void *base = VirtualAlloc(nullptr, bytes, MEM_RESERVE, PAGE_NOACCESS);
        if (base == nullptr) throw std::runtime_error("VirtualAlloc failed");
        return base;
    }
    static bool open(void *at, size_t bytes) {
        return VirtualAlloc(at, bytes, MEM_COMMIT, PAGE_READWRITE) != nullptr;
    }
    static void release(void *base, size_t) { VirtualFree(base, 0, MEM_RELEASE); }
#else
    static size_t pageSize() { return size_t(sysconf(_SC_PAGESIZE)); }
    static void *reserve(size_t bytes) {
        void *base = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED) throw std::runtime_error("mmap failed");
        return base;
    }
    static bool open(void *at, size_t bytes) {
        return mprotect(at, bytes, PROT_READ | PROT_WRITE) == 0;
    }
    static void release(void *base, size_t bytes) { munmap(base, bytes); }
#endif

    ZemImage m_image{};
    uint8_t *m_base = nullptr;
    size_t m_mapped = 0;
    size_t m_page = 0;
};

}  // namespace zemtest
