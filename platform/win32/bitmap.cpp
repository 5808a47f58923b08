// SPDX-License-Identifier: MIT
// Bitmaps as top-down 32-bit DIB sections, so that their pixels can be reached directly.
#include "bitmap.h"

#include <algorithm>
#include <string>

#include "errorreport.h"
#include "native.h"

namespace platform {

Bitmap::Bitmap(int32_t width, int32_t height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down: rows top first, as on Linux
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    const HBITMAP bitmap = width > 0 && height > 0
                               ? CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0)
                               : nullptr;
    if (bitmap == nullptr) {
        reportError("Cannot create a " + std::to_string(width) + " × " + std::to_string(height) +
                    " bitmap.");
        return;
    }
    // Opaque black, with the fourth byte 0xFF as the Linux bitmaps have it.
    auto *pixels = static_cast<uint32_t *>(bits);
    std::fill(pixels, pixels + size_t(width) * size_t(height), 0xFF000000u);
    m_native = reinterpret_cast<uintptr_t>(bitmap);
    m_width = width;
    m_height = height;
}

// The owner deselects the bitmap from any DC before it goes (PictureBox does).
void Bitmap::reset() noexcept {
    if (m_native != 0) DeleteObject(reinterpret_cast<HBITMAP>(m_native));
    m_native = 0;
    m_width = 0;
    m_height = 0;
}

namespace win32 {

uint32_t *pixelsOf(const Bitmap &bitmap) {
    if (bitmap.isNull()) return nullptr;
    GdiFlush();
    DIBSECTION section{};
    if (GetObjectW(reinterpret_cast<HBITMAP>(bitmap.native()), sizeof section, &section) !=
        sizeof section)
        return nullptr;
    return static_cast<uint32_t *>(section.dsBm.bmBits);
}

}  // namespace win32
}  // namespace platform
