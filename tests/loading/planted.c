/* SPDX-License-Identifier: MIT */
/* A library planted in the current directory under the name of one a program of ours loads:
 * if the loader or the binding ever takes it, it says so and ends the program with status 66. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <unistd.h>

static const char marker;

__attribute__((constructor)) static void announce(void) {
    Dl_info info = {0};
    dladdr(&marker, &info);
    fprintf(stderr, "planted library ran: %s\n", info.dli_fname ? info.dli_fname : "?");
    fflush(stderr);
    _exit(66);
}
