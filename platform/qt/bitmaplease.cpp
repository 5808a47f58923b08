// SPDX-License-Identifier: MIT
#include "bitmaplease.h"

#include <utility>

namespace platform {

BitmapLease::BitmapLease(gfx_handle bitmap) {
    if (gfx_bitmap_acquire(bitmap, &m_view, &m_lease) != GFX_OK) {
        m_view = {};
        m_lease = nullptr;
    }
}

BitmapLease::~BitmapLease() { gfx_release(m_lease); }

BitmapLease::BitmapLease(BitmapLease &&other) noexcept
    : m_view(std::exchange(other.m_view, {})), m_lease(std::exchange(other.m_lease, nullptr)) {}

BitmapLease &BitmapLease::operator=(BitmapLease &&other) noexcept {
    if (this != &other) {
        gfx_release(m_lease);
        m_view = std::exchange(other.m_view, {});
        m_lease = std::exchange(other.m_lease, nullptr);
    }
    return *this;
}

QImage BitmapLease::image() const {
    if (m_lease == nullptr) return {};
    // The X bytes are 0xFF, which is what Format_RGB32 requires of the memory it paints.
    return QImage(m_view.pixels, m_view.width, m_view.height, m_view.stride, QImage::Format_RGB32);
}

}  // namespace platform
