/* SPDX-License-Identifier: MIT */
/* A Windows program in plain C built against the SDK archive alone (its header and import
 * library): it draws on a bottom-up 32-bit DIB section selected into a memory DC, as a GDI
 * program's canvas, with the three handle entry points, and checks each result against the
 * buffer functions on a copy of the same pixels; then it exits with worker threads alive. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "zemcbmp.h"

enum { W = 64, H = 48, SW = 9, SH = 7 };

static BITMAPINFO info32(LONG w, LONG h) {
    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h; /* positive: bottom-up, GDI's default */
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

/* A bottom-up section with pixel (x, y) = f(x, y, seed); its bits, row 0 the bottom. */
static HBITMAP section(HDC dc, LONG w, LONG h, unsigned seed, uint32_t **bits) {
    BITMAPINFO info = info32(w, h);
    HBITMAP b = CreateDIBSection(dc, &info, DIB_RGB_COLORS, (void **)bits, NULL, 0);
    if (b == NULL) return NULL;
    for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x) {
            uint32_t v = (uint32_t)(x * 2654435761u ^ y * 40503u ^ seed * 97u) & 0x00FFFFFF;
            if (seed == 2 && (x + y) % 4 == 0) v = 0x00FF00FF; /* the key colour */
            (*bits)[(h - 1 - y) * w + x] = v;
        }
    return b;
}

/* The section's pixels top row first, as the buffer functions take them. */
static void topDown(const uint32_t *bits, LONG w, LONG h, uint32_t *out) {
    for (LONG y = 0; y < h; ++y) memcpy(out + y * w, bits + (h - 1 - y) * w, 4 * (size_t)w);
}

static int check(const char *what, int32_t status, const uint32_t *bits, const uint32_t *want) {
    uint32_t got[W * H];
    topDown(bits, W, H, got);
    if (status != ZEM_OK) {
        fprintf(stderr, "%s: %s\n", what, zem_status_text(status));
        return 1;
    }
    if (memcmp(got, want, sizeof got) != 0) {
        fprintf(stderr, "%s drew other pixels than the buffer function\n", what);
        return 1;
    }
    return 0;
}

int main(void) {
    HDC canvasDc = CreateCompatibleDC(NULL), spriteDc = CreateCompatibleDC(NULL);
    uint32_t *canvasBits, *photoBits, *spriteBits;
    HBITMAP canvas = section(canvasDc, W, H, 1, &canvasBits);
    HBITMAP photo = section(canvasDc, W, H, 3, &photoBits);
    HBITMAP sprite = section(spriteDc, SW, SH, 2, &spriteBits);
    if (!canvasDc || !spriteDc || !canvas || !photo || !sprite) {
        fprintf(stderr, "cannot make the DCs and DIB sections\n");
        return 1;
    }
    SelectObject(canvasDc, canvas);
    SelectObject(spriteDc, sprite);
    if (zem_version() / 10000 != ZEM_VERSION_MAJOR) {
        fprintf(stderr, "version %d of the DLL, header %d\n", (int)zem_version(), ZEM_VERSION);
        return 1;
    }

    static uint32_t want[W * H], from[W * H], spr[SW * SH];
    const ZemImage dst = {(uint8_t *)want, W, H, 4 * W};
    const ZemImage full = {(uint8_t *)from, W, H, 4 * W};
    const ZemImage src = {(uint8_t *)spr, SW, SH, 4 * SW};
    int failed = 0;

    topDown(canvasBits, W, H, want);
    topDown(photoBits, W, H, from);
    zem_brightness(&dst, &full, 37);
    failed |=
        check("ZemBrightness",
              ZemBrightness((uint32_t)(uintptr_t)canvasDc, (uint32_t)(uintptr_t)canvas,
                            (uint32_t)(uintptr_t)canvasDc, (uint32_t)(uintptr_t)photo, 0, 37, 0),
              canvasBits, want);

    topDown(spriteBits, SW, SH, spr);
    zem_blend_in(&dst, 50, 3, &src, 0xFF00FF, 180, 1);
    failed |= check("ZemBlendIn",
                    ZemBlendIn((uint32_t)(uintptr_t)canvasDc, 50, 3, (uint32_t)(uintptr_t)spriteDc,
                               (uint32_t)(uintptr_t)sprite, 0xFF00FF, 180, 1),
                    canvasBits, want);
    zem_rotate(&dst, 20, 30, &src, 0xFF00FF, -25.0, ZEM_ROTATE_MASK | ZEM_ROTATE_SMOOTH);
    failed |= check("ZemRotate",
                    ZemRotate((uint32_t)(uintptr_t)canvasDc, 20, 30, (uint32_t)(uintptr_t)spriteDc,
                              (uint32_t)(uintptr_t)sprite, 0xFF00FF, -25.0,
                              ZEM_ROTATE_MASK | ZEM_ROTATE_SMOOTH),
                    canvasBits, want);

    /* Workers for a large call, left running: the process must still end cleanly. */
    static uint32_t large[1024 * 1024];
    const ZemImage big = {(uint8_t *)large, 1024, 1024, 4096};
    if (zem_set_threads(4) != ZEM_OK || zem_brightness(&big, &big, 1) != ZEM_OK ||
        large[0] != 0x010101) {
        fprintf(stderr, "a large call on 4 threads failed\n");
        failed = 1;
    }
    printf("%s on %s\n", failed ? "FAILED" : "passed", zem_kernel_name());
    return failed;
}
