/* SPDX-License-Identifier: MIT */
/* The handle entry points on Windows: a canvas and a picture as 32-bit DIB sections, the canvas
 * selected into a memory DC, and one ZemRotate call into it, as a GDI program draws. */
#include <stdio.h>
#include <string.h>
#include <windows.h>
#include <zemcbmp.h>

/* A top-down 32-bit DIB section (bytes B, G, R, X) filled with one colour. */
static HBITMAP section(LONG w, LONG h, uint32_t colour) {
    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h; /* negative: top row first */
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    uint32_t *bits = NULL;
    HBITMAP bitmap = CreateDIBSection(NULL, &info, DIB_RGB_COLORS, (void **)&bits, NULL, 0);
    for (LONG i = 0; bitmap != NULL && i < w * h; ++i) bits[i] = colour;
    return bitmap;
}

int main(void) {
    HDC dc = CreateCompatibleDC(NULL);
    HBITMAP canvas = section(320, 240, 0x202020), picture = section(160, 120, 0x3080FF);
    int32_t status = ZEM_E_HANDLE;
    if (dc != NULL && canvas != NULL && picture != NULL) {
        HGDIOBJ placeholder = SelectObject(dc, canvas);
        /* The picture rotated by 30° about the canvas centre. Handles go as 32-bit values; the
         * source DC must be a live DC. */
        status = ZemRotate((uint32_t)(uintptr_t)dc, 160, 120, (uint32_t)(uintptr_t)dc,
                           (uint32_t)(uintptr_t)picture, 0xFF00FF, 30.0, ZEM_ROTATE_SMOOTH);
        SelectObject(dc, placeholder);
    }
    printf("ZemRotate: %s\n", zem_status_text(status));
    if (picture != NULL) DeleteObject(picture);
    if (canvas != NULL) DeleteObject(canvas);
    if (dc != NULL) DeleteDC(dc);
    return status == ZEM_OK ? 0 : 1;
}
