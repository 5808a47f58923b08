// SPDX-License-Identifier: MIT
// A bitmap of the platform's graphics interface, owned by a C++ object.
#pragma once

#include <cstdint>

namespace platform {

// Owns one 32-bit bitmap (bytes B, G, R, X): created with the object, destroyed with it.
// Move-only; a moved-from or failed Bitmap holds no handle.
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

    // The bitmap's handle as the effects library takes it; 0 when empty. The platform's
    // handles have 32 significant bits (a graphics-handle table entry on Linux, a GDI handle
    // on Windows, which GDI keeps to 32 bits).
    uint32_t Handle() const { return uint32_t(m_native); }
    // The platform's own handle (an HBITMAP on Windows).
    uintptr_t native() const { return m_native; }
    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    bool isNull() const { return m_native == 0; }

private:
    void reset() noexcept;

    uintptr_t m_native = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
};

}  // namespace platform
