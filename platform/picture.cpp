// SPDX-License-Identifier: MIT
#include "picture.h"

#include <utility>

#include "bitmap.h"

namespace platform {

// An empty bitmap leaves the shared pointer null, which Handle and size turn into 0 and an empty
// Size without dereferencing it.
Picture::Picture(Bitmap &&bitmap) {
    if (!bitmap.isNull()) m_bitmap = std::make_shared<const Bitmap>(std::move(bitmap));
}

uint32_t Picture::Handle() const { return m_bitmap ? m_bitmap->Handle() : 0; }

Size Picture::size() const {
    return m_bitmap ? Size{m_bitmap->width(), m_bitmap->height()} : Size{};
}

}  // namespace platform
