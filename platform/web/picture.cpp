// SPDX-License-Identifier: MIT
// Pictures decoded by the browser: the page (app/web/demo.js) fetches the embedded assets'
// files and decodes them (createImageBitmap, no colour conversion) before the program starts;
// Picture::load copies the pixels into a bitmap, as B, G, R, X.
#include "picture.h"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <string>

#include "bitmap.h"
#include "errorreport.h"
#include "toolkit.h"

// clang-format off
// The decoded picture's size, or 0 × 0 when the page has none of that name.
EM_JS(void, zem_dom_picture_size, (const char *name, int *width, int *height), {
    const image = ZemDom.pictures[UTF8ToString(name)];
    HEAP32[width >> 2] = image ? image.width : 0;
    HEAP32[height >> 2] = image ? image.height : 0;
});
// Copies it to `pixels`, rows `stride` bytes apart, as B, G, R, X = 0xFF.
EM_JS(void, zem_dom_picture_copy, (const char *name, uint8_t *pixels, int stride), {
    const image = ZemDom.pictures[UTF8ToString(name)], d = image.data;
    for (let y = 0; y < image.height; ++y)
        for (let x = 0, to = pixels + y * stride, from = 4 * y * image.width; x < image.width;
             ++x, to += 4, from += 4) {
            HEAPU8[to] = d[from + 2];
            HEAPU8[to + 1] = d[from + 1];
            HEAPU8[to + 2] = d[from];
            HEAPU8[to + 3] = 255;
        }
});
// clang-format on

namespace platform {

Picture Picture::load(const char *name) {
    int width = 0, height = 0;
    zem_dom_picture_size(name, &width, &height);
    if (width == 0 || height == 0) {
        reportError(std::string("Cannot load the picture ") + name +
                    ": the page did not decode it.");
        return {};
    }
    Bitmap bitmap(width, height);
    toolkit::Pixels pixels = toolkit::lockPixels(bitmap.native());
    if (pixels.data == nullptr) return {};
    zem_dom_picture_copy(name, reinterpret_cast<uint8_t *>(pixels.data), pixels.stride);
    toolkit::unlockPixels(pixels);
    return Picture(std::move(bitmap));
}

}  // namespace platform
