// SPDX-License-Identifier: MIT
// A lease on a bitmap's pixels.
#pragma once

#include <QImage>

#include "zemgfx.h"

namespace platform {

// Resolves a bitmap handle and pins its memory for as long as the lease lives, even if the
// bitmap is destroyed meanwhile. An invalid handle gives an invalid lease (no error report:
// callers decide). Move-only.
class BitmapLease {
public:
    explicit BitmapLease(gfx_handle bitmap);
    ~BitmapLease();

    BitmapLease(BitmapLease &&other) noexcept;
    BitmapLease &operator=(BitmapLease &&other) noexcept;
    BitmapLease(const BitmapLease &) = delete;
    BitmapLease &operator=(const BitmapLease &) = delete;

    bool isValid() const { return m_lease != nullptr; }
    const gfx_bitmap_view &view() const { return m_view; }

    // The pixels as a QImage::Format_RGB32 image over the bitmap's memory, without a copy;
    // writes through it land in the bitmap. Valid only while this lease lives. Null when the
    // lease is invalid.
    QImage image() const;

private:
    gfx_bitmap_view m_view{};
    gfx_lease *m_lease = nullptr;
};

}  // namespace platform
