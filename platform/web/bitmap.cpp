// SPDX-License-Identifier: MIT
// Bitmaps of the graphics-handle table, through the toolkit's own primitives (system.cpp).
#include "bitmap.h"

#include <string>

#include "errorreport.h"
#include "toolkit.h"

namespace platform {

Bitmap::Bitmap(int32_t width, int32_t height) {
    std::string failure;
    m_native = toolkit::createBitmap(width, height, &failure);
    if (m_native == 0) {
        reportError("Cannot create a " + std::to_string(width) + " × " + std::to_string(height) +
                    " bitmap: " + failure + ".");
        return;
    }
    m_width = width;
    m_height = height;
}

void Bitmap::reset() noexcept {
    toolkit::destroyBitmap(m_native);
    m_native = 0;
    m_width = 0;
    m_height = 0;
}

}  // namespace platform
