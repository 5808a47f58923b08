// SPDX-License-Identifier: MIT
// Bitmaps as top-down 32-bit DIB sections, so that their pixels can be reached directly, and
// memory DCs to select them into.
#include <algorithm>

#include "native.h"

namespace platform {
namespace toolkit {

// The limits of the Linux handle table (zemgfx.h), so both systems refuse the same sizes, and
// a failure shows before GDI commits the memory.
uintptr_t createBitmap(int32_t width, int32_t height, std::string *failure) {
    constexpr int32_t kMaxDimension = 32767;
    constexpr long long kMaxBytes = 1024LL * 1024 * 1024;
    if (width < 1 || height < 1) {
        *failure = "invalid size";
        return 0;
    }
    if (width > kMaxDimension || height > kMaxDimension || 4LL * width * height > kMaxBytes) {
        *failure = "too large";
        return 0;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down: rows top first, as on Linux
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr) {
        *failure = win32::lastErrorText();
        return 0;
    }
    // Opaque black, with the fourth byte 0xFF as the Linux bitmaps have it.
    auto *pixels = static_cast<uint32_t *>(bits);
    std::fill(pixels, pixels + size_t(width) * size_t(height), 0xFF000000u);
    return reinterpret_cast<uintptr_t>(bitmap);
}

// The owner deselects the bitmap from any DC before it goes (PictureBox does).
void destroyBitmap(uintptr_t bitmap) { DeleteObject(reinterpret_cast<HBITMAP>(bitmap)); }

Pixels lockPixels(uintptr_t bitmap) {
    if (bitmap == 0) return {};
    GdiFlush();
    DIBSECTION section{};
    if (GetObjectW(reinterpret_cast<HBITMAP>(bitmap), sizeof section, &section) != sizeof section ||
        section.dsBm.bmBits == nullptr)
        return {};
    return Pixels{static_cast<uint32_t *>(section.dsBm.bmBits), section.dsBm.bmWidth,
                  std::abs(section.dsBm.bmHeight), section.dsBm.bmWidthBytes, nullptr};
}

void unlockPixels(Pixels &pixels) { pixels = {}; }

uintptr_t createDrawingContext() {
    return reinterpret_cast<uintptr_t>(CreateCompatibleDC(nullptr));
}

void selectBitmap(uintptr_t context, uintptr_t bitmap) {
    // Every memory DC starts with the one stock 1 × 1 bitmap.
    static const HGDIOBJ stock = [] {
        const HDC dc = CreateCompatibleDC(nullptr);
        const HGDIOBJ first = GetCurrentObject(dc, OBJ_BITMAP);
        DeleteDC(dc);
        return first;
    }();
    if (context == 0) return;
    SelectObject(reinterpret_cast<HDC>(context),
                 bitmap != 0 ? reinterpret_cast<HGDIOBJ>(bitmap) : stock);
}

// With its first bitmap selected back, so the one selected last is free to go.
void destroyDrawingContext(uintptr_t context) {
    if (context == 0) return;
    selectBitmap(context, 0);
    DeleteDC(reinterpret_cast<HDC>(context));
}

}  // namespace toolkit
}  // namespace platform
