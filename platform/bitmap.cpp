// SPDX-License-Identifier: MIT
// What Bitmap does alike on every toolkit: ownership moves with the object, and the bitmap
// goes with its owner. Creating and destroying the bitmap itself (reset) is the toolkit's.
#include "bitmap.h"

#include <utility>

namespace platform {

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
