// SPDX-License-Identifier: MIT
// Picture objects: decoded images behind a bitmap handle, shared by reference.
#pragma once

#include <cstdint>
#include <memory>

#include "geometry.h"

namespace platform {

class Bitmap;

// A decoded picture. Copies share the one bitmap (assigning a Picture never copies pixels),
// and the bitmap lives until the last Picture referring to it is gone. The platform never
// writes to a picture's pixels. A default-constructed Picture is "no picture" (Handle 0).
class Picture {
public:
    Picture() = default;
    // A picture holding the bitmap (an empty bitmap gives no picture).
    explicit Picture(Bitmap &&bitmap);

    // Decodes one of the pictures embedded in the program ("photo.jpg", "rotation.bmp",
    // "swan.bmp") with the platform's picture loader. One that cannot be found or decoded goes
    // to the error report and gives no picture.
    static Picture load(const char *name);

    // Handle of the picture's bitmap; 0 for no picture.
    uint32_t Handle() const;
    // The bitmap itself; nullptr for no picture.
    const Bitmap *bitmap() const { return m_bitmap.get(); }
    // Size in pixels; 0 × 0 for no picture.
    Size size() const;
    bool isNull() const { return m_bitmap == nullptr; }

    // Equal when both refer to the same picture object (or both are no picture).
    friend bool operator==(const Picture &, const Picture &) = default;

private:
    std::shared_ptr<const Bitmap> m_bitmap;
};

}  // namespace platform
