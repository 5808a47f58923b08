// SPDX-License-Identifier: MIT
// The browser's tick counter and error report, and a bitmap's pixels for dom.js, which reads
// them from the module's memory when it paints a picture box.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <string>

#include "toolkit.h"

namespace platform::toolkit {

// performance.now(): milliseconds since the page was opened, which never goes back; the count
// wraps at 2^32 (after 49.7 days) as GetTickCount does, through the 64-bit integer.
uint32_t systemTicks() { return uint32_t(uint64_t(emscripten_get_now())); }

// clang-format off
EM_JS(void, zem_dom_show_error, (const char *message), {
    ZemDom.showError(UTF8ToString(message));
});
// clang-format on

void showErrorAndExit(const std::string &message) {
    zem_dom_show_error(message.c_str());
    emscripten_force_exit(1);
    __builtin_unreachable();
}

}  // namespace platform::toolkit

// For dom.js: a bitmap's pixels while it paints ({data, width, height, stride} in the module's
// memory, or null), and their release.
extern "C" EMSCRIPTEN_KEEPALIVE platform::toolkit::Pixels *zem_web_lock_pixels(uint32_t bitmap) {
    auto *pixels = new platform::toolkit::Pixels(platform::toolkit::lockPixels(bitmap));
    if (pixels->data != nullptr) return pixels;
    delete pixels;
    return nullptr;
}

extern "C" EMSCRIPTEN_KEEPALIVE void zem_web_unlock_pixels(platform::toolkit::Pixels *pixels) {
    platform::toolkit::unlockPixels(*pixels);
    delete pixels;
}
