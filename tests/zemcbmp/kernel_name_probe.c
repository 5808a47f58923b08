/* SPDX-License-Identifier: MIT */
/* A plain C program on the shared library: prints the kernel name the library picks in this
 * process's environment, then whether the name is kept after ZEMCBMP_DISABLE changes (the
 * variable is read once, at the first call). CTest runs it under several environments. */
#define _POSIX_C_SOURCE 200112L
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "zemcbmp.h"

int main(void) {
    /* One stream, so that the library's report on stderr comes before this output. */
    dup2(STDOUT_FILENO, STDERR_FILENO);
    const char *first = zem_kernel_name();
    /* Ask for the opposite of what runs: only SIMD off, or nothing off. */
    const int scalar = strcmp(first, "SCALAR") == 0;
#if defined(_WIN32)
    _putenv_s("ZEMCBMP_DISABLE", scalar ? "" : "simd"); /* "" removes it */
#else
    if (scalar)
        unsetenv("ZEMCBMP_DISABLE");
    else
        setenv("ZEMCBMP_DISABLE", "simd", 1);
#endif
    const char *second = zem_kernel_name();
    printf("%s %s\n", first, strcmp(first, second) == 0 ? "kept" : "changed");
    return 0;
}
