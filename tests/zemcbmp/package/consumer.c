/* SPDX-License-Identifier: MIT */
/* Uses the installed headers and libraries from plain C: the version query, one buffer call and
 * one handle entry point on bitmaps and a DC it creates itself, each checked against its
 * result. */
#include <stdio.h>
#include <string.h>

#include "zemcbmp.h"
#include "zemgfx.h"

static int brightnessOnBuffers(void) {
    uint8_t src[8] = {10, 20, 250, 7, 0, 128, 255, 9};
    uint8_t dst[8];
    const uint8_t want[8] = {40, 50, 255, 7, 30, 158, 255, 9};
    const ZemImage d = {dst, 2, 1, 8}, s = {src, 2, 1, 8};
    const int32_t status = zem_brightness(&d, &s, 30);
    if (status != ZEM_OK || memcmp(dst, want, sizeof want) != 0) {
        fprintf(stderr, "zem_brightness: %s\n", zem_status_text(status));
        return 1;
    }
    return 0;
}

/* A 3 × 2 destination at the opaque black of new bitmaps, a 1 × 1 white source blended in at
 * (1, 1) with alpha 255: exactly that pixel turns white, its X byte stays 0xFF. */
static int blendOnHandles(void) {
    gfx_handle dst = 0, src = 0, dstDc = 0, srcDc = 0;
    gfx_bitmap_view view;
    gfx_lease *lease = NULL;
    int failed = 1;
    if (gfx_bitmap_create(3, 2, &dst) != GFX_OK || gfx_bitmap_create(1, 1, &src) != GFX_OK ||
        gfx_dc_create(&dstDc) != GFX_OK || gfx_dc_create(&srcDc) != GFX_OK ||
        gfx_dc_select(dstDc, dst, NULL) != GFX_OK || gfx_dc_select(srcDc, src, NULL) != GFX_OK ||
        gfx_bitmap_acquire(src, &view, &lease) != GFX_OK) {
        fprintf(stderr, "zemgfx: cannot make the bitmaps and DCs\n");
    } else {
        memset(view.pixels, 0xFF, 4);
        gfx_release(lease);
        const int32_t status = ZemBlendIn(dstDc, 1, 1, srcDc, src, 0xFF00FF, 255, 1);
        if (status != ZEM_OK) {
            fprintf(stderr, "ZemBlendIn: %s\n", zem_status_text(status));
        } else if (gfx_bitmap_acquire(dst, &view, &lease) == GFX_OK) {
            failed = 0;
            for (int32_t i = 0; i < 6; ++i) {
                const uint8_t want = i == 4 ? 0xFF : 0x00;
                const uint8_t *p = view.pixels + (i / 3) * view.stride + 4 * (i % 3);
                if (p[0] != want || p[1] != want || p[2] != want || p[3] != 0xFF) failed = 1;
            }
            gfx_release(lease);
            if (failed) fprintf(stderr, "ZemBlendIn drew the wrong pixels\n");
        }
    }
    gfx_dc_destroy(srcDc);
    gfx_dc_destroy(dstDc);
    gfx_bitmap_destroy(src);
    gfx_bitmap_destroy(dst);
    return failed;
}

int main(void) {
    if (zem_version() != ZEM_VERSION) {
        fprintf(stderr, "zem_version() is %d, the header says %d\n", (int)zem_version(),
                ZEM_VERSION);
        return 1;
    }
    if (brightnessOnBuffers() != 0 || blendOnHandles() != 0) return 1;
    printf("ZemCBmp %d works (%s)\n", (int)zem_version(), zem_kernel_name());
    return 0;
}
