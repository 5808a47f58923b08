/* SPDX-License-Identifier: MIT */
/* The buffer interface: brighten a picture into a canvas, blend a sprite over it with its
 * background colour keyed out, then draw the sprite rotated by 30°, smoothed. */
#include <stdio.h>
#include <zemcbmp.h>

/* 32 bits a pixel, bytes B, G, R, X in memory; rows top first, `stride` bytes apart. */
static uint8_t photo[240][4 * 320], canvas[240][4 * 320], sprite[48][4 * 64];

int main(void) {
    const ZemImage src = {&photo[0][0], 320, 240, 4 * 320};
    const ZemImage dst = {&canvas[0][0], 320, 240, 4 * 320};
    const ZemImage spr = {&sprite[0][0], 64, 48, 4 * 64};
    const uint32_t key = 0xFF00FF; /* colours are 0x00BBGGRR: magenta */
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) { /* a white square on magenta */
            uint8_t *p = &sprite[y][4 * x];
            p[0] = p[2] = 0xFF;
            p[1] = x >= 16 && x < 48 && y >= 8 && y < 40 ? 0xFF : 0x00;
        }
    int32_t status = zem_brightness(&dst, &src, 48); /* canvas = photo, 48 levels brighter */
    if (status == ZEM_OK) /* the sprite at (20, 30), alpha 128 of 255, magenta left out */
        status = zem_blend_in(&dst, 20, 30, &spr, key, 128, 1);
    if (status == ZEM_OK) /* the sprite turned by 30° about the canvas centre */
        status = zem_rotate(&dst, 160, 120, &spr, key, 30.0, ZEM_ROTATE_MASK | ZEM_ROTATE_SMOOTH);
    printf("%s, on the %s kernels\n", zem_status_text(status), zem_kernel_name());
    return status == ZEM_OK ? 0 : 1;
}
