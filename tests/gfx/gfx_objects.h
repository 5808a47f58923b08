// SPDX-License-Identifier: MIT
// Owners of table objects for the tests, so a failing assertion leaks nothing into the next
// test, and helpers that read the pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>

#include "zemgfx.h"

namespace gfxtest {

// Owns one bitmap handle and destroys it at scope end. Copying is deleted because two owners would
// destroy the same handle. A failed creation is recorded but does not stop the test.
class Bitmap {
public:
    Bitmap(int32_t width, int32_t height) {
        EXPECT_EQ(gfx_bitmap_create(width, height, &m_handle), GFX_OK);
    }
    Bitmap(const Bitmap &) = delete;
    Bitmap &operator=(const Bitmap &) = delete;
    ~Bitmap() { destroy(); }

    gfx_handle handle() const { return m_handle; }
    // Destroys now; returns the status of gfx_bitmap_destroy.
    int32_t destroy() { return m_handle != 0 ? gfx_bitmap_destroy(std::exchange(m_handle, 0)) : 0; }

private:
    gfx_handle m_handle = 0;
};

class Dc {
public:
    Dc() { EXPECT_EQ(gfx_dc_create(&m_handle), GFX_OK); }
    Dc(const Dc &) = delete;
    Dc &operator=(const Dc &) = delete;
    ~Dc() { destroy(); }

    gfx_handle handle() const { return m_handle; }
    // The handle is zeroed before the call, so a second destroy() or the destructor does nothing
    // and returns 0.
    int32_t destroy() { return m_handle != 0 ? gfx_dc_destroy(std::exchange(m_handle, 0)) : 0; }

private:
    gfx_handle m_handle = 0;
};

// Holds at most one lease and its view. The view's pixels may be used only while that lease is
// held.
class Lease {
public:
    Lease() = default;
    Lease(const Lease &) = delete;
    Lease &operator=(const Lease &) = delete;
    ~Lease() { gfx_release(m_lease); }

    int32_t acquireBitmap(gfx_handle bitmap) { return gfx_bitmap_acquire(bitmap, &m_view, out()); }
    int32_t acquireDc(gfx_handle dc) { return gfx_dc_acquire(dc, &m_view, out()); }
    const gfx_bitmap_view &view() const { return m_view; }
    bool held() const { return m_lease != nullptr; }

    // The caller must hold a lease and keep x and y inside the view, as nothing is checked here.
    // memcpy reads the four bytes without alignment or aliasing trouble.
    uint32_t pixel(int32_t x, int32_t y) const {
        uint32_t p;
        std::memcpy(&p, m_view.pixels + ptrdiff_t(y) * m_view.stride + 4 * ptrdiff_t(x), 4);
        return p;
    }
    void setPixel(int32_t x, int32_t y, uint32_t p) const {
        std::memcpy(m_view.pixels + ptrdiff_t(y) * m_view.stride + 4 * ptrdiff_t(x), &p, 4);
    }

private:
    // Runs while the acquire call's arguments are evaluated, so an earlier lease is released
    // first, even if the new acquire then fails.
    gfx_lease **out() {
        gfx_release(std::exchange(m_lease, nullptr));
        return &m_lease;
    }

    gfx_lease *m_lease = nullptr;
    gfx_bitmap_view m_view{};
};

}  // namespace gfxtest
