/* SPDX-License-Identifier: MIT */
/* A plain C program that links only libZemCBmp and uses the buffer interface: the handle table
 * libzemgfx.so.1 is never loaded, and a handle, which only a loaded table could have made, is
 * refused. Prints "ok" or what went wrong. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>

#include "zemcbmp.h"

static int gfxLoaded(void) {
    void *gfx = dlopen("libzemgfx.so.1", RTLD_NOW | RTLD_NOLOAD);
    if (gfx != NULL) dlclose(gfx);
    return gfx != NULL;
}

int main(void) {
    static uint8_t pixels[8][4 * 8];
    const ZemImage image = {&pixels[0][0], 8, 8, 4 * 8};
    if (gfxLoaded()) return puts("libzemgfx.so.1 loaded at start-up"), 1;
    if (zem_brightness(&image, &image, 10) != ZEM_OK ||
        zem_rotate(&image, 4, 4, &image, 0xFF00FF, 30.0, ZEM_ROTATE_SMOOTH) != ZEM_OK)
        return puts("a buffer call failed"), 1;
    const int32_t status = ZemBrightness(1, 2, 3, 4, 0, 10, 0);
    if (status != ZEM_E_HANDLE) return printf("a made-up handle gave %d\n", (int)status), 1;
    if (gfxLoaded()) return puts("libzemgfx.so.1 loaded by a call"), 1;
    return puts("ok"), 0;
}
