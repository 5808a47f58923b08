// SPDX-License-Identifier: MIT
#include "zemcbmp.h"

// Maps a status code to a fixed English string literal, which the caller must not free and which
// stays valid while the library is loaded.
const char *zem_status_text(int32_t status) noexcept {
    switch (status) {
        case ZEM_OK:
            return "success";
        case ZEM_E_NULL:
            return "an image or its pixels are NULL";
        case ZEM_E_GEOMETRY:
            return "invalid image geometry (negative size, stride below 4 x width, or a byte "
                   "span that overflows)";
        case ZEM_E_MISMATCH:
            return "source and destination differ in size";
        case ZEM_E_ANGLE:
            return "the angle is not finite";
        case ZEM_E_ARGUMENT:
            return "a reserved argument is not 0";
        case ZEM_E_HANDLE:
            // Also covers a live bitmap whose pixels GDI could not read or write back.
            return "invalid graphics handle";
        case ZEM_E_NO_MEMORY:
            return "out of memory";
        case ZEM_E_THREAD_COUNT:
            return "the thread count is negative";
        case ZEM_E_NO_THREADS:
            // zem_set_threads gives this for counts above 1; 0 and 1 are still accepted.
            return "this build has no threads";
        // Unlisted values land here, so the result is never null.
        default:
            return "unknown status";
    }
}

int32_t zem_version(void) noexcept { return ZEM_VERSION; }
