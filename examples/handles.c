/* SPDX-License-Identifier: MIT */
/* The handle entry points: bitmaps and a drawing context from the zemgfx table, and one
 * ZemRotate call into the bitmap selected into the DC. */
#include <stdio.h>
#include <zemcbmp.h>
#include <zemgfx.h>

int main(void) {
    gfx_handle canvas = 0, picture = 0, dc = 0;
    int32_t status = ZEM_E_HANDLE;
    if (gfx_bitmap_create(320, 240, &canvas) == GFX_OK &&
        gfx_bitmap_create(160, 120, &picture) == GFX_OK && gfx_dc_create(&dc) == GFX_OK &&
        gfx_dc_select(dc, canvas, NULL) == GFX_OK)
        /* The picture rotated by 30° about the canvas centre; the source DC must be live. */
        status = ZemRotate(dc, 160, 120, dc, picture, 0xFF00FF, 30.0, ZEM_ROTATE_SMOOTH);
    printf("ZemRotate: %s\n", zem_status_text(status));
    gfx_dc_destroy(dc);
    gfx_bitmap_destroy(picture);
    gfx_bitmap_destroy(canvas);
    return status == ZEM_OK ? 0 : 1;
}
