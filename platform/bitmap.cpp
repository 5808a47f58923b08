// SPDX-License-Identifier: MIT
// What Bitmap does alike on every toolkit: ownership moves with the object, the bitmap goes
// with its owner, and a failure to make one is reported.
#include "bitmap.h"

#include <string>
#include <utility>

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
    if (m_native != 0) toolkit::destroyBitmap(m_native);
    m_native = 0;
    m_width = 0;
    m_height = 0;
}

Bitmap::~Bitmap() { reset(); }

Bitmap::Bitmap(Bitmap &&other) noexcept
    : m_native(std::exchange(other.m_native, 0)),
      m_width(std::exchange(other.m_width, 0)),
      m_height(std::exchange(other.m_height, 0)) {}

Bitmap &Bitmap::operator=(Bitmap &&other) noexcept {
    if (this != &other) {
        reset();
        m_native = std::exchange(other.m_native, 0);
        m_width = std::exchange(other.m_width, 0);
        m_height = std::exchange(other.m_height, 0);
    }
    return *this;
}

}  // namespace platform
