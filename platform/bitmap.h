// SPDX-License-Identifier: MIT
// A graphics-handle bitmap owned by a C++ object.
#pragma once

#include <cstdint>

#include "zemgfx.h"

class QImage;

namespace platform {

// Owns one bitmap of the handle table: created with the object, destroyed with it. Pixels are
// reached through a BitmapLease. Move-only; a moved-from or failed Bitmap holds no handle.
class Bitmap {
public:
    Bitmap() = default;
    // An opaque black width × height bitmap. A failure goes to the error report and leaves
    // the Bitmap empty.
    Bitmap(int32_t width, int32_t height);
    ~Bitmap();

    Bitmap(Bitmap &&other) noexcept;
    Bitmap &operator=(Bitmap &&other) noexcept;
    Bitmap(const Bitmap &) = delete;
    Bitmap &operator=(const Bitmap &) = delete;

    // A new bitmap holding a copy of the image's pixels (converted to 32-bit RGB, X = 0xFF).
    static Bitmap fromImage(const QImage &image);

    // The bitmap's handle; 0 when empty.
    gfx_handle Handle() const { return m_handle; }
    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    bool isNull() const { return m_handle == 0; }

private:
    void reset() noexcept;

    gfx_handle m_handle = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
};

}  // namespace platform
