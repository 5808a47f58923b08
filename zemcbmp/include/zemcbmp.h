/* SPDX-License-Identifier: MIT */
/*
 * ZemCBmp: fast, exact bitmap effects (brightness, alpha blend with colour key, rotation).
 *
 * Pixel format
 *   32 bits a pixel, bytes B, G, R, X in memory. The fourth byte (X) is carried, never
 *   interpreted: zem_brightness copies it from the source; zem_blend_in and zem_rotate never
 *   change the destination's.
 *
 * Colours and the colour key
 *   A colour is 0x00BBGGRR. A pixel matches the key when R == (key & 0xFF),
 *   G == ((key >> 8) & 0xFF) and B == ((key >> 16) & 0xFF); the top byte of the key is ignored.
 *
 * Images
 *   A ZemImage is a view the caller owns: `width` × `height` pixels, rows `stride` bytes apart,
 *   top row first. 0 <= width, height; stride >= 4 × width; the byte span
 *   (height − 1) × stride + 4 × width must fit in the address space. An image with a width or
 *   height of 0 is valid and empty. The library never keeps a pointer past a call.
 *   Source and destination may overlap in any way: the result is as if the source had been
 *   copied first. Overlap is told by address: two images overlap when the address ranges of
 *   their byte spans (from the lowest byte of their first or last row to the highest of the
 *   other) share an address. The same memory seen at two addresses (two views of one file
 *   mapping or shared-memory object, or two DIB sections on one) is not seen: the images are
 *   drawn as disjoint ones, reading the source while the destination is written. Passing such
 *   aliases is the caller's to avoid.
 *
 * Results
 *   Every function returns ZEM_OK (0) or a negative status; zem_status_text() names it. A call
 *   that fails writes nothing. Nothing a caller passes makes the library crash or touch memory
 *   outside the images it is given.
 *
 * Threads
 *   Calls on disjoint destinations may run concurrently. By default every call runs on the
 *   calling thread and the library starts no thread; zem_set_threads() lets large calls split
 *   their rows over worker threads, with the same bytes as on one thread.
 */
#ifndef ZEMCBMP_H
#define ZEMCBMP_H

#include <stdint.h>

#if defined(_WIN32)
#define ZEM_API /* ZemCBmp.dll exports these through its .def file */
#elif defined(ZEMCBMP_BUILDING)
#define ZEM_API __attribute__((visibility("default")))
#else
#define ZEM_API
#endif

/*
 * The calling convention of the handle entry points (ZemBrightness, ZemBlendIn, ZemRotate):
 * __stdcall in 32-bit Windows programs, where the callee removes its arguments from the stack,
 * as the programs that bind these functions by name expect; ZemCBmp.dll exports them under
 * their plain names. Elsewhere (64-bit Windows, Linux) the platform has one convention and the
 * macro is empty. A program that takes their addresses declares its pointers with it:
 *     int32_t (ZEM_HANDLE_CALL *rotate)(uint32_t, int32_t, int32_t, uint32_t, uint32_t,
 *                                      uint32_t, double, int16_t);
 * Every other function has the platform's default C convention (cdecl on 32-bit Windows).
 */
#if defined(_WIN32) && (defined(_M_IX86) || defined(__i386__))
#define ZEM_HANDLE_CALL __stdcall
#else
#define ZEM_HANDLE_CALL
#endif

/* The functions never throw; C++ callers see that in the declarations. */
#if defined(__cplusplus)
#define ZEM_NOEXCEPT noexcept
#else
#define ZEM_NOEXCEPT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The version of this header. A release that adds functions raises the minor version, one that
 * breaks the ABI raises the major version and the SONAME (libZemCBmp.so.<major>). */
#define ZEM_VERSION_MAJOR 1
#define ZEM_VERSION_MINOR 3
#define ZEM_VERSION_PATCH 0
/* The three as one number that orders like the versions: 1.3.0 is 10300. */
#define ZEM_VERSION (ZEM_VERSION_MAJOR * 10000 + ZEM_VERSION_MINOR * 100 + ZEM_VERSION_PATCH)

typedef enum ZemStatus {
    ZEM_OK = 0,
    ZEM_E_NULL = -1,     /* an image or its pixel pointer is NULL */
    ZEM_E_GEOMETRY = -2, /* negative size, stride below 4 × width, or a byte span that overflows */
    ZEM_E_MISMATCH = -3, /* source and destination differ in size where they must not */
    ZEM_E_ANGLE = -4,    /* the angle is not finite */
    ZEM_E_ARGUMENT = -5, /* a reserved argument is not 0 */
    ZEM_E_HANDLE = -6,   /* a graphics handle is 0, stale, freed, foreign or has no bitmap */
    ZEM_E_NO_MEMORY = -7,    /* memory for a temporary copy or a lease could not be had */
    ZEM_E_THREAD_COUNT = -8, /* zem_set_threads was given a negative count (since 1.2) */
    ZEM_E_NO_THREADS = -9    /* zem_set_threads asked for threads that this build has not
                                (the WebAssembly build) (since 1.3) */
} ZemStatus;

typedef struct ZemImage {
    uint8_t *pixels;
    int32_t width;
    int32_t height;
    int32_t stride; /* bytes */
} ZemImage;

/* Flags of zem_rotate and ZemRotate; other bits are ignored. */
#define ZEM_ROTATE_MASK 0x1   /* leave out source pixels that match the key */
#define ZEM_ROTATE_SMOOTH 0x2 /* bilinear filtering with antialiased edges */

/*
 * Brightness: for every pixel, B, G, R of dst = clamp(src + level, 0, 255) and X of dst = X of
 * src. Any level is accepted; beyond ±255 it acts as ±255. dst and src must have the same width
 * and height (ZEM_E_MISMATCH otherwise); they may be the same image (in place).
 * Returns ZEM_OK, ZEM_E_NULL, ZEM_E_GEOMETRY, ZEM_E_MISMATCH, ZEM_E_NO_MEMORY.
 */
ZEM_API int32_t zem_brightness(const ZemImage *dst, const ZemImage *src,
                               int32_t level) ZEM_NOEXCEPT;

/*
 * Alpha blend with an optional colour key: src is placed with its top-left pixel at (x, y) of
 * dst. Each source pixel that lands inside dst (and, when use_mask is nonzero, does not match
 * mask_colour) sets, per channel B, G, R:
 *     d = (s × alpha + d × (255 − alpha) + 127) / 255          (integer division)
 * which is the weighted mean rounded to nearest. alpha 0 leaves dst, 255 copies src. The X byte
 * of dst is kept. Any x, y is accepted; what falls outside dst is clipped, and a source wholly
 * outside draws nothing and succeeds.
 * Returns ZEM_OK, ZEM_E_NULL, ZEM_E_GEOMETRY, ZEM_E_NO_MEMORY.
 */
ZEM_API int32_t zem_blend_in(const ZemImage *dst, int32_t x, int32_t y, const ZemImage *src,
                             uint32_t mask_colour, uint8_t alpha, int32_t use_mask) ZEM_NOEXCEPT;

/*
 * Rotation: draws src rotated by `degrees` (counter-clockwise on screen for positive angles),
 * its centre on (cx, cy) of dst, over what dst holds. For a destination pixel (X, Y), with
 * θ = degrees in radians, w, h the source size:
 *     dx = X + 0.5 − cx,  dy = Y + 0.5 − cy
 *     u = cos θ · dx − sin θ · dy + w / 2
 *     v = sin θ · dx + cos θ · dy + h / 2
 * Without ZEM_ROTATE_SMOOTH the pixel takes source pixel (floor u, floor v) when that lies
 * inside src (and, with ZEM_ROTATE_MASK, does not match mask_colour); otherwise it is kept.
 * With ZEM_ROTATE_SMOOTH the source is sampled bilinearly at (u − 0.5, v − 0.5): a neighbour
 * outside src (or matching the key, with ZEM_ROTATE_MASK) is transparent; with α the summed
 * weight of the neighbours that count and C their weighted colour, dst = C + (1 − α) · dst,
 * rounded; α = 0 keeps dst. Edges come out antialiased and masked edges carry no key colour.
 *
 * Every CPU and system gives the same bytes, from one fixed-point form of this formula
 * (rotation.md, in the docs, gives it and derives the bounds below). The angle is reduced exactly
 * (remainder by 360, then quarter turns), so multiples of 90° have cos, sin in {0, ±1} and are
 * drawn as exact pixel permutations, smoothed or not (with an odd source side smoothing would
 * blur them; the permutation wins). Other angles take cos and sin from the library's own code,
 * not the system's, within 0.8 units in the last place of the exact values (measured; the
 * bounds below allow for it). Only the rotated source's bounding box is visited. In it, a
 * nearest pixel k pixels right of the box's first column is the formula's except where u or v
 * lies within 2^-20 + k · 2^-33 of an integer (under 5 × 10^-6 in rows of up to 2^15 pixels,
 * under 1.3 × 10^-4 up to 2^20); smooth channels lie within 1.51 of the formula's in rows of up
 * to 2^15 pixels; any cx, cy. The X byte of dst is kept. Any finite angle; sources up to
 * 2^28 − 1 pixels a side.
 * Returns ZEM_OK (also, drawing nothing, when dst or src is empty, whatever the other's size),
 * ZEM_E_NULL, ZEM_E_GEOMETRY (also for a larger source, when neither image is empty),
 * ZEM_E_ANGLE (NaN or infinite), ZEM_E_NO_MEMORY (the copy of an overlapping source failed).
 */
ZEM_API int32_t zem_rotate(const ZemImage *dst, int32_t cx, int32_t cy, const ZemImage *src,
                           uint32_t mask_colour, double degrees, int32_t flags) ZEM_NOEXCEPT;

/* A short English text for a status, never NULL. */
ZEM_API const char *zem_status_text(int32_t status) ZEM_NOEXCEPT;

/*
 * The name of the SIMD target the kernels run on ("AVX3_DL", "AVX3", "AVX2", "SSE4", "SSSE3", ...,
 * "WASM" for WebAssembly SIMD, or "SCALAR" for the plain reference code), never NULL: the best
 * target that is compiled in, supported by the CPU and not disabled. It runs every kernel but those
 * a lower target ran faster where we measured, and only while that target is not disabled too:
 * where "AVX3" is named and AVX2 is enabled, brightness, and smooth rotation of sources of at most
 * 256 KiB (height × stride), run AVX2's kernels; "AVX3_DL" (AVX-512 with VNNI, VBMI, VBMI2) runs
 * all its own. Every target gives the same bytes.
 *
 * Disabling targets: the environment variable ZEMCBMP_DISABLE, read once, at the first call
 * into the library, lists targets not to use, separated by spaces or commas, in any case:
 * "avx3" (every AVX-512 target; also "avx512", "avx-512"), "avx3_dl" (only the later AVX-512
 * target, so that a CPU that has it runs AVX3; also "avx3-dl"), "avx2", "sse4" (also "sse4.1",
 * "sse4.2"), "ssse3", "neon", "sve" (every SVE target), "sve2" (the SVE2 targets) and "simd"
 * (every SIMD target, leaving the scalar reference; also "all", "scalar"). Other words are
 * ignored and reported once, on stderr, with the accepted ones. A disabled target runs no
 * code at all. For example ZEMCBMP_DISABLE="avx3 avx2" runs the SSE4 kernels on a CPU with
 * AVX-512; this is for ruling a SIMD fault in or out and for measuring.
 */
ZEM_API const char *zem_kernel_name(void) ZEM_NOEXCEPT;

/* The version of the library that runs, in the form of ZEM_VERSION. It may be newer than the
 * header a program was compiled with, never of another major version. Since 1.1. */
ZEM_API int32_t zem_version(void) ZEM_NOEXCEPT;

/*
 * Threads for large calls (since 1.1). n is the number of threads a call may use, the calling
 * thread included: 1 (the default) runs every call on the calling thread and starts no thread,
 * 0 means one thread per CPU this process may run on (read at each call: sched_getaffinity on
 * Linux; on Windows the process affinity mask, or every active processor when the process
 * spans several processor groups), counts above 256 act as 256. A negative n returns
 * ZEM_E_THREAD_COUNT (ZEM_E_ARGUMENT before 1.2) and changes nothing; otherwise returns
 * ZEM_OK.
 *   - The WebAssembly build runs single-threaded: n above 1 returns ZEM_E_NO_THREADS and
 *     changes nothing, 0 resolves to 1, and zem_threads() is always 1 (since 1.3).
 *   - Each call reads the count once, when it starts: a change affects calls that start after
 *     it, never one in progress. Any thread may change it at any time.
 *   - A call splits its rows into bands only over as many threads as its size repays, never
 *     more than the count: each thread must get at least the work measured to repay it for
 *     that effect and SIMD target (docs/threads.md; with AVX-512, 1 200 000 pixels written
 *     for brightness, 500 000 for blend, 180 000 of the bounding box for nearest and 48 000
 *     for smooth rotation), so the demo's sizes stay on the calling thread whatever the
 *     count. Validation, clipping and the copy of an overlapping source happen once, before
 *     the split; a call that fails writes nothing, and the result is the same bytes whatever
 *     the count.
 *   - Workers start at the first call that splits and stay, asleep, for later calls (on
 *     Windows a worker idle for 2 s ends); lowering the count stops those no longer needed
 *     before zem_set_threads returns, and no call grows the pool past the count set now, so
 *     once the calls in progress have ended at most n − 1 workers exist. A worker that has
 *     served a call spins for up to 200 µs for the next one only while calls come back to
 *     back, so a program that calls now and then pays no CPU time between calls. The calling
 *     thread works on its own bands too. Calls from several threads share the workers: each
 *     call takes the idle ones, up to its count, so at most n − 1 workers run besides the
 *     callers, and a call whose workers are all busy completes on its own thread.
 *   - When memory or a thread cannot be had for a worker, the call runs on the workers it has,
 *     or on the calling thread alone: the same bytes, and never a failure for that; only the
 *     copy of an overlapping source fails a call (ZEM_E_NO_MEMORY, nothing written).
 *   - After fork() the child can use the buffer and the handle functions whatever the
 *     parent's threads were doing, their first calls included (the pool and the handle table
 *     are made when the libraries are loaded), and starts fresh workers when it needs them;
 *     unloading the library (dlclose) or exiting stops them. Do not unload or exit while a
 *     call is running.
 *   - On Windows a DLL cannot wait for its threads while it is being unloaded, so each worker
 *     holds a reference on ZemCBmp.dll and drops it itself as it ends, on its own thread
 *     (FreeLibraryAndExitThread), never inside a call of the program. FreeLibrary with
 *     workers alive therefore returns at once and the DLL stays loaded until its last worker
 *     has ended: at once after a zem_set_threads(1) made before FreeLibrary, else when the
 *     workers have been idle for 2 s. Calling any function of the DLL through a pointer
 *     obtained before FreeLibrary, after it, is the caller's fault, as for any DLL: the DLL
 *     may be unloaded under that call.
 */
ZEM_API int32_t zem_set_threads(int32_t n) ZEM_NOEXCEPT;

/* The number of threads a large call uses now, the calling thread included: the count of
 * zem_set_threads with 0 resolved to the CPUs and the limit of 256 applied; at least 1. */
ZEM_API int32_t zem_threads(void) ZEM_NOEXCEPT;

/*
 * Handle entry points. On Linux, device contexts and bitmaps are handles of the zemgfx table
 * (zemgfx.h), resolved for the duration of the call: the library holds a lease on each bitmap
 * it reads or writes and releases it before returning. The table is that of the
 * libzemgfx.so.1 the process has loaded (the program links it to make handles); this library
 * never loads it, so that programs of the buffer interface alone do without it, and keeps it
 * loaded from its first handle call on until it is unloaded itself. While none is loaded,
 * every handle is refused. 0, stale (destroyed), made-up and
 * wrong-kind handles return ZEM_E_HANDLE before anything is written, and a lease the table
 * cannot make for want of memory ZEM_E_NO_MEMORY. The pixels always come from the bitmap
 * arguments; a source DC (and both DCs of ZemBrightness) must be a live DC,
 * with or without a bitmap selected. Otherwise each returns what the buffer function returns.
 *
 * On Windows they are GDI's HDC and HBITMAP, passed as (uint32_t)(uintptr_t)handle: GDI
 * handles have 32 significant bits, and the library sign-extends the value back, as Windows
 * does for handles shared between 32- and 64-bit processes. The rules above hold with GDI's
 * objects: a DC is a live device or memory DC (GetObjectType OBJ_DC or OBJ_MEMDC), a
 * destination DC of ZemBlendIn and ZemRotate is a memory DC with a bitmap of the program's
 * selected (not the placeholder a new memory DC holds), found with GetCurrentObject, and each
 * bitmap is read with GetObject:
 *   - A 32-bit DIB section (BI_RGB, or BI_BITFIELDS with masks 0xFF0000, 0xFF00, 0xFF),
 *     top-down or bottom-up, is used in place, after GdiFlush; the fourth byte is carried as
 *     above. Only a bottom-up source of ZemRotate is read through a top-down copy. GetObject
 *     does not tell the row order (it reports a positive height for top-down sections too),
 *     so the library compares two rows of the memory that differ, in colour or else in the
 *     fourth byte, with the rows GDI reads (GetDIBits) in their place; it never writes to
 *     learn it. A section whose rows read the same in either order is used in place as a
 *     source; as a destination, and whenever GDI's rows match the memory in neither order,
 *     it is read as below.
 *   - Any other bitmap (a device-dependent bitmap, for example from CreateCompatibleBitmap, or
 *     a DIB section of 1, 4, 8, 16 or 24 bits) is read with GetDIBits into a temporary 32-bit
 *     image; a destination is written back with SetDIBits, which rounds to the bitmap's
 *     colours (exact for 24 bits, nearest palette colour for palettised ones). ZEM_E_NO_MEMORY
 *     when the temporary image cannot be had; ZEM_E_HANDLE when GDI refuses to read or write,
 *     when what GetDIBits gives of a 32-bit section is not the section's memory, and for a
 *     bitmap whose temporary image would exceed 2^31 − 1 bytes (GDI counts bytes in 32 bits,
 *     and some GDIs copy the wrong rows above 2 GiB). When SetDIBits fails, the destination is
 *     put back as it was (a DIB section from a copy of its memory; another bitmap through
 *     SetDIBits once more, if GDI allows it).
 * No pixel is read or written before every handle of the call is checked. A call that draws
 * nothing (ZemBlendIn with alpha 0, a source wholly outside the destination, an empty bitmap)
 * returns ZEM_OK there, and one refused for its other arguments (a non-finite angle, bitmaps
 * of different sizes for ZemBrightness) its status.
 * GetDIBits and SetDIBits are used on bitmaps that may be selected into a DC (the destination
 * of ZemBlendIn and ZemRotate always is); Windows' documentation asks that a device-dependent
 * bitmap not be, so programs that want to stay within it pass DIB sections. No other thread may
 * draw on the bitmaps during a call.
 */

/* zem_brightness from src_bitmap into dst_bitmap; the two may be the same bitmap (in place).
 * reserved1 and reserved2 must be 0 (ZEM_E_ARGUMENT otherwise, checked first). */
ZEM_API int32_t ZEM_HANDLE_CALL ZemBrightness(uint32_t dst_dc, uint32_t dst_bitmap, uint32_t src_dc,
                                              uint32_t src_bitmap, int32_t reserved1, int32_t level,
                                              int32_t reserved2) ZEM_NOEXCEPT;

/* zem_blend_in from src_bitmap into the bitmap selected into dst_dc (ZEM_E_HANDLE when none
 * is). */
ZEM_API int32_t ZEM_HANDLE_CALL ZemBlendIn(uint32_t dst_dc, int32_t x, int32_t y, uint32_t src_dc,
                                           uint32_t src_bitmap, uint32_t mask_colour, uint8_t alpha,
                                           int32_t use_mask) ZEM_NOEXCEPT;

/* zem_rotate from src_bitmap into the bitmap selected into dst_dc (ZEM_E_HANDLE when none is).
 * flags is widened to 32 bits with its sign; only bits 0 and 1 count. */
ZEM_API int32_t ZEM_HANDLE_CALL ZemRotate(uint32_t dst_dc, int32_t cx, int32_t cy, uint32_t src_dc,
                                          uint32_t src_bitmap, uint32_t mask_colour, double degrees,
                                          int16_t flags) ZEM_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* ZEMCBMP_H */
