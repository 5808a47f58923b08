/* SPDX-License-Identifier: MIT */
/* A caller that binds the handle entry points by name, as a 32-bit program does: ZemCBmp.dll
 * beside the program (or the DLL named as the argument) loaded with LoadLibraryExW, the three
 * functions and the buffer functions from GetProcAddress. The handle entry points are called on
 * DIB sections in memory DCs, many times, through pointers of the header's convention, and
 * every result is compared with the buffer functions' on copies of the same pixels.
 *
 * On 32-bit x86 the stack pointer must be the same before and after each call: a __stdcall
 * callee removes its arguments itself, a cdecl one leaves them, and the caller's stack then
 * drifts by their size on every call. Each function is also called from assembly, arguments
 * pushed one by one as such callers do, with the stack misaligned by 0, 4, 8 and 12 bytes:
 * Windows' 32-bit callers keep only 4-byte alignment.
 *
 * The last line is a digest of the final canvases, the same from the 32-bit and from the 64-bit
 * DLL (scripts/test-windows compares them). Exits with 0 when every check passed. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "zemcbmp.h"

typedef int32_t(ZEM_HANDLE_CALL *BrightnessFn)(uint32_t, uint32_t, uint32_t, uint32_t, int32_t,
                                               int32_t, int32_t);
typedef int32_t(ZEM_HANDLE_CALL *BlendInFn)(uint32_t, int32_t, int32_t, uint32_t, uint32_t,
                                            uint32_t, uint8_t, int32_t);
typedef int32_t(ZEM_HANDLE_CALL *RotateFn)(uint32_t, int32_t, int32_t, uint32_t, uint32_t, uint32_t,
                                           double, int16_t);
typedef int32_t (*BufBrightnessFn)(const ZemImage *, const ZemImage *, int32_t);
typedef int32_t (*BufBlendInFn)(const ZemImage *, int32_t, int32_t, const ZemImage *, uint32_t,
                                uint8_t, int32_t);
typedef int32_t (*BufRotateFn)(const ZemImage *, int32_t, int32_t, const ZemImage *, uint32_t,
                               double, int32_t);

typedef const char *(*NameFn)(void);
/* GetProcAddress's result as a pointer of the function's type, through the generic one. */
#define PROC(type, name) ((type)(void (*)(void))GetProcAddress(dll, name))

enum { W = 80, H = 60, SW = 23, SH = 17, LOOPS = 2000 };

#if defined(__i386__)
#define STACK_CHECKED 1
static uintptr_t stackPointer(void) {
    uintptr_t sp;
    __asm__ volatile("movl %%esp, %0" : "=r"(sp) : : "memory");
    return sp;
}

/* Calls fn with `words` 32-bit arguments, pushed last first, from a stack aligned to 16 bytes
 * less `misalign`; *drift is the stack pointer after the call less where a callee that removes
 * its arguments leaves it (0 for __stdcall, −4 × words for cdecl). Returns fn's result. */
uint32_t callPushed(FARPROC fn, const uint32_t *args, uint32_t words, uint32_t misalign,
                    int32_t *drift);
__asm__(
    ".text\n"
    ".globl _callPushed\n"
    "_callPushed:\n"
    "    pushl %ebp\n"
    "    movl %esp, %ebp\n"
    "    pushl %ebx\n"
    "    pushl %esi\n"
    "    pushl %edi\n"
    "    movl %esp, %esi\n" /* our own stack pointer, restored at the end */
    "    andl $-16, %esp\n"
    "    subl 20(%ebp), %esp\n" /* misalign */
    "    movl %esp, %ebx\n"     /* where the callee must leave it */
    "    movl 16(%ebp), %ecx\n" /* words */
    "    movl 12(%ebp), %edx\n" /* args */
    "1:  testl %ecx, %ecx\n"
    "    jz 2f\n"
    "    decl %ecx\n"
    "    pushl (%edx,%ecx,4)\n"
    "    jmp 1b\n"
    "2:  call *8(%ebp)\n"
    "    movl %esp, %ecx\n"
    "    subl %ebx, %ecx\n"
    "    movl 24(%ebp), %edx\n"
    "    movl %ecx, (%edx)\n"
    "    movl %esi, %esp\n"
    "    popl %edi\n"
    "    popl %esi\n"
    "    popl %ebx\n"
    "    popl %ebp\n"
    "    ret\n");
#else
#define STACK_CHECKED 0
static uintptr_t stackPointer(void) { return 0; }
#endif

static int failures;
static void fail(const char *what, int loop) {
    if (++failures <= 10) fprintf(stderr, "FAIL: %s (loop %d)\n", what, loop);
}

/* A bottom-up 32-bit DIB section, as GDI makes by default, with pixel (x, y) = f(x, y, seed). */
static HBITMAP section(LONG w, LONG h, unsigned seed, uint32_t **bits) {
    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HBITMAP b = CreateDIBSection(NULL, &info, DIB_RGB_COLORS, (void **)bits, NULL, 0);
    if (b == NULL) return NULL;
    for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x) {
            uint32_t v = (uint32_t)(x * 2654435761u ^ y * 40503u ^ seed * 97u) & 0x00FFFFFF;
            if (seed == 2 && (x * 3 + y) % 5 == 0) v = 0x00FF00FF; /* the key colour */
            (*bits)[(h - 1 - y) * w + x] = v;
        }
    return b;
}

/* A copy of a section's pixels, top row first, as the buffer functions take them. */
static void topDown(const uint32_t *bits, LONG w, LONG h, uint32_t *out) {
    for (LONG y = 0; y < h; ++y) memcpy(out + y * w, bits + (h - 1 - y) * w, 4 * (size_t)w);
}

static uint32_t fnv(uint32_t hash, const uint32_t *p, size_t n) {
    const unsigned char *b = (const unsigned char *)p;
    for (size_t i = 0; i < 4 * n; ++i) hash = (hash ^ b[i]) * 16777619u;
    return hash;
}

static uint32_t h32(HGDIOBJ h) { return (uint32_t)(uintptr_t)h; }

int main(int argc, char **argv) {
    wchar_t path[MAX_PATH] = L"ZemCBmp.dll";
    if (argc > 1) MultiByteToWideChar(CP_UTF8, 0, argv[1], -1, path, MAX_PATH);
    HMODULE dll = LoadLibraryExW(
        path, NULL, argc > 1 ? LOAD_WITH_ALTERED_SEARCH_PATH : LOAD_LIBRARY_SEARCH_APPLICATION_DIR);
    if (dll == NULL) {
        fprintf(stderr, "cannot load the DLL (error %lu)\n", GetLastError());
        return 2;
    }
    BrightnessFn brightness = PROC(BrightnessFn, "ZemBrightness");
    BlendInFn blendIn = PROC(BlendInFn, "ZemBlendIn");
    RotateFn rotate = PROC(RotateFn, "ZemRotate");
    BufBrightnessFn bufBrightness = PROC(BufBrightnessFn, "zem_brightness");
    BufBlendInFn bufBlendIn = PROC(BufBlendInFn, "zem_blend_in");
    BufRotateFn bufRotate = PROC(BufRotateFn, "zem_rotate");
    if (!brightness || !blendIn || !rotate || !bufBrightness || !bufBlendIn || !bufRotate) {
        fprintf(stderr, "the DLL lacks a function by its plain name\n");
        return 2;
    }

    HDC canvasDc = CreateCompatibleDC(NULL), spriteDc = CreateCompatibleDC(NULL);
    uint32_t *canvasBits, *photoBits, *spriteBits;
    HBITMAP canvas = section(W, H, 1, &canvasBits), photo = section(W, H, 3, &photoBits);
    HBITMAP sprite = section(SW, SH, 2, &spriteBits);
    if (!canvasDc || !spriteDc || !canvas || !photo || !sprite) {
        fprintf(stderr, "cannot make the DCs and DIB sections\n");
        return 2;
    }
    HGDIOBJ oldCanvas = SelectObject(canvasDc, canvas), oldSprite = SelectObject(spriteDc, sprite);

    static uint32_t want[W * H], from[W * H], spr[SW * SH], got[W * H];
    const ZemImage dst = {(uint8_t *)want, W, H, 4 * W};
    const ZemImage full = {(uint8_t *)from, W, H, 4 * W};
    const ZemImage src = {(uint8_t *)spr, SW, SH, 4 * SW};
    topDown(photoBits, W, H, from);
    topDown(spriteBits, SW, SH, spr);
    topDown(canvasBits, W, H, want);
    uint32_t digest = 2166136261u;

    for (int i = 0; i < LOOPS; ++i) {
        const int32_t level = i % 511 - 255;
        const int32_t x = i % 97 - 30, y = i % 71 - 20;
        const uint8_t alpha = (uint8_t)(i * 37);
        const double degrees = (i % 720) * 0.5 - 180.0 + 0.25;
        const int16_t flags = (int16_t)(i % 4);
        int32_t s;
        uintptr_t before;

        before = stackPointer();
        s = brightness(h32(canvasDc), h32(canvas), h32(canvasDc), h32(photo), 0, level, 0);
        if (stackPointer() != before) fail("ZemBrightness moved the stack pointer", i);
        if (s != ZEM_OK) fail("ZemBrightness failed", i);
        bufBrightness(&dst, &full, level);

        before = stackPointer();
        s = blendIn(h32(canvasDc), x, y, h32(spriteDc), h32(sprite), 0xFF00FF, alpha, i & 1);
        if (stackPointer() != before) fail("ZemBlendIn moved the stack pointer", i);
        if (s != ZEM_OK) fail("ZemBlendIn failed", i);
        bufBlendIn(&dst, x, y, &src, 0xFF00FF, alpha, i & 1);

        before = stackPointer();
        s = rotate(h32(canvasDc), W - x, H - y, h32(spriteDc), h32(sprite), 0xFF00FF, degrees,
                   flags);
        if (stackPointer() != before) fail("ZemRotate moved the stack pointer", i);
        if (s != ZEM_OK) fail("ZemRotate failed", i);
        bufRotate(&dst, W - x, H - y, &src, 0xFF00FF, degrees, flags);

        topDown(canvasBits, W, H, got);
        if (memcmp(got, want, sizeof got) != 0)
            fail("the canvas differs from the buffer functions'", i);
        if (i % 50 == 0) digest = fnv(digest, got, W * H);
    }

#if STACK_CHECKED
    /* The same calls with arguments pushed by hand, from each misalignment of the stack. */
    for (uint32_t misalign = 0; misalign < 16; misalign += 4) {
        int32_t drift;
        const uint32_t b[7] = {h32(canvasDc), h32(canvas), h32(canvasDc), h32(photo), 0, 40, 0};
        if (callPushed((FARPROC)brightness, b, 7, misalign, &drift) != ZEM_OK || drift != 0) {
            fprintf(stderr, "FAIL: ZemBrightness pushed at misalignment %u: stack moved by %d\n",
                    (unsigned)misalign, (int)drift);
            ++failures;
        }
        bufBrightness(&dst, &full, 40);
        const uint32_t a[8] = {h32(canvasDc), 7, 9, h32(spriteDc), h32(sprite), 0xFF00FF, 200, 1};
        if (callPushed((FARPROC)blendIn, a, 8, misalign, &drift) != ZEM_OK || drift != 0) {
            fprintf(stderr, "FAIL: ZemBlendIn pushed at misalignment %u: stack moved by %d\n",
                    (unsigned)misalign, (int)drift);
            ++failures;
        }
        bufBlendIn(&dst, 7, 9, &src, 0xFF00FF, 200, 1);
        const double degrees = 33.3;
        uint32_t r[9] = {h32(canvasDc), 40, 30, h32(spriteDc), h32(sprite), 0xFF00FF, 0, 0, 3};
        memcpy(&r[6], &degrees, sizeof degrees); /* a double: two words, low first */
        if (callPushed((FARPROC)rotate, r, 9, misalign, &drift) != ZEM_OK || drift != 0) {
            fprintf(stderr, "FAIL: ZemRotate pushed at misalignment %u: stack moved by %d\n",
                    (unsigned)misalign, (int)drift);
            ++failures;
        }
        bufRotate(&dst, 40, 30, &src, 0xFF00FF, degrees, 3);
        topDown(canvasBits, W, H, got);
        if (memcmp(got, want, sizeof got) != 0) fail("a pushed call drew other pixels", -1);
    }
#endif

    SelectObject(canvasDc, oldCanvas);
    SelectObject(spriteDc, oldSprite);
    DeleteObject(canvas);
    DeleteObject(photo);
    DeleteObject(sprite);
    DeleteDC(canvasDc);
    DeleteDC(spriteDc);
    printf("%s: %d calls of each, %s, on %s\n", failures ? "FAILED" : "passed", LOOPS,
           STACK_CHECKED ? "stack pointer checked" : "one calling convention",
           PROC(NameFn, "zem_kernel_name")());
    printf("digest %08x\n", (unsigned)digest);
    return failures ? 1 : 0;
}
