/* SPDX-License-Identifier: MIT */
/* Uses the installed header and library from plain C: one brightness call and its result. */
#include <stdio.h>
#include <string.h>

#include "zemcbmp.h"

int main(void) {
    uint8_t src[8] = {10, 20, 250, 7, 0, 128, 255, 9};
    uint8_t dst[8];
    const uint8_t want[8] = {40, 50, 255, 7, 30, 158, 255, 9};
    const ZemImage d = {dst, 2, 1, 8}, s = {src, 2, 1, 8};
    const int32_t status = zem_brightness(&d, &s, 30);
    if (status != ZEM_OK || memcmp(dst, want, sizeof want) != 0) {
        fprintf(stderr, "zem_brightness: %s\n", zem_status_text(status));
        return 1;
    }
    printf("ZemCBmp works (%s)\n", zem_kernel_name());
    return 0;
}
