/* SPDX-License-Identifier: MIT */
/*
 * zemgfx: the table of graphics handles shared by the demo and the effects library.
 *
 * Bitmaps hold 32 bits a pixel, bytes B, G, R, X in memory, rows top first, `stride` bytes
 * apart. Rows are packed (stride = 4 × width) and the first row is 64-byte aligned. New bitmaps
 * are opaque black (every X byte 0xFF), so Qt can paint the memory as QImage::Format_RGB32
 * without a copy. A drawing context (DC) has at most one bitmap selected; a bitmap may be
 * selected into several DCs, and destroying it leaves those DCs with none.
 *
 * Handles are 32-bit values, never 0. Each names one object of one kind (bitmap or DC) and
 * carries a generation, so the handle of a destroyed object is refused; a handle of the wrong
 * kind is refused like any foreign value. Creation succeeds while fewer than GFX_MAX_OBJECTS
 * objects of its kind are alive, however many were made before. Freed slots are reused oldest
 * first, so a destroyed handle stays refused for at least 65536 × (GFX_MAX_OBJECTS - n)
 * further creations of its kind, n being the most objects of that kind alive at once in
 * between: over 10^9 creations while fewer than 1000 are alive. Only then may the same value
 * name a newer object.
 *
 * Every function is safe to call from several threads at once. A lease keeps the resolved
 * object's memory alive until it is released, even if the handle is destroyed meanwhile;
 * what is written to the pixels is not synchronised. A function that fails changes nothing,
 * stores 0 (or NULL) through its output pointers and never throws. The child of fork() has
 * the parent's objects and handles and can use them, whatever the parent's threads were
 * doing. Unloading the library (dlclose), or the end of the process, frees the table and every
 * object still in it; no lease may be held then.
 */
#ifndef ZEMGFX_H
#define ZEMGFX_H

#include <stdint.h>

#if defined(ZEMGFX_BUILDING)
#define ZEMGFX_API __attribute__((visibility("default")))
#else
#define ZEMGFX_API
#endif

#ifdef __cplusplus
#define ZEMGFX_NOEXCEPT noexcept
#else
#define ZEMGFX_NOEXCEPT
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t gfx_handle;

typedef enum gfx_status {
    GFX_OK = 0,
    GFX_E_ARGUMENT = -1,   /* a NULL pointer or a size of 0 or below */
    GFX_E_HANDLE = -2,     /* 0, stale, destroyed, foreign or of the wrong kind */
    GFX_E_TOO_LARGE = -3,  /* the size exceeds GFX_MAX_DIMENSION or GFX_MAX_BYTES */
    GFX_E_NO_MEMORY = -4,  /* allocation failed */
    GFX_E_TABLE_FULL = -5, /* no handle left to give out */
    GFX_E_NO_BITMAP = -6   /* the DC has no bitmap selected */
} gfx_status;

enum { GFX_MAX_DIMENSION = 32767 };          /* width and height, in pixels */
enum { GFX_MAX_OBJECTS = 16384 };            /* alive at once, bitmaps and DCs each */
#define GFX_MAX_BYTES (1024LL * 1024 * 1024) /* stride × height, in bytes */

/* A view of a bitmap's pixels, valid while its lease is held. */
typedef struct gfx_bitmap_view {
    uint8_t *pixels;
    int32_t width;
    int32_t height;
    int32_t stride; /* bytes from one row to the next, at least 4 × width */
} gfx_bitmap_view;

typedef struct gfx_lease gfx_lease;

/* Creates a width × height opaque black bitmap; 1 <= width, height <= GFX_MAX_DIMENSION and
 * 4 × width × height <= GFX_MAX_BYTES. Stores its handle in *out. GFX_E_ARGUMENT, GFX_E_TOO_LARGE,
 * GFX_E_NO_MEMORY, GFX_E_TABLE_FULL. */
ZEMGFX_API int32_t gfx_bitmap_create(int32_t width, int32_t height,
                                     gfx_handle *out) ZEMGFX_NOEXCEPT;

/* Destroys the handle; the memory goes when the last lease is released. GFX_E_HANDLE. */
ZEMGFX_API int32_t gfx_bitmap_destroy(gfx_handle bitmap) ZEMGFX_NOEXCEPT;

/* Resolves a bitmap handle: fills *view and pins the memory until gfx_release(*lease).
 * GFX_E_ARGUMENT, GFX_E_HANDLE. */
ZEMGFX_API int32_t gfx_bitmap_acquire(gfx_handle bitmap, gfx_bitmap_view *view,
                                      gfx_lease **lease) ZEMGFX_NOEXCEPT;

/* Creates a DC with no bitmap selected. GFX_E_ARGUMENT, GFX_E_TABLE_FULL, GFX_E_NO_MEMORY. */
ZEMGFX_API int32_t gfx_dc_create(gfx_handle *out) ZEMGFX_NOEXCEPT;

/* Destroys a DC; its selected bitmap is not destroyed. GFX_E_HANDLE. */
ZEMGFX_API int32_t gfx_dc_destroy(gfx_handle dc) ZEMGFX_NOEXCEPT;

/* Selects a bitmap into a DC (0 deselects). Stores the previously selected bitmap (0 as in
 * gfx_dc_selected) in *previous when previous is not NULL. GFX_E_HANDLE. */
ZEMGFX_API int32_t gfx_dc_select(gfx_handle dc, gfx_handle bitmap,
                                 gfx_handle *previous) ZEMGFX_NOEXCEPT;

/* Stores the bitmap selected into the DC in *bitmap, or 0 when none is selected or it has been
 * destroyed. GFX_E_ARGUMENT, GFX_E_HANDLE. */
ZEMGFX_API int32_t gfx_dc_selected(gfx_handle dc, gfx_handle *bitmap) ZEMGFX_NOEXCEPT;

/* Resolves the DC's selected bitmap like gfx_bitmap_acquire. GFX_E_ARGUMENT, GFX_E_HANDLE,
 * GFX_E_NO_BITMAP (also when the selected bitmap has been destroyed). */
ZEMGFX_API int32_t gfx_dc_acquire(gfx_handle dc, gfx_bitmap_view *view,
                                  gfx_lease **lease) ZEMGFX_NOEXCEPT;

/* Lets go of a lease; NULL is ignored. */
ZEMGFX_API void gfx_release(gfx_lease *lease) ZEMGFX_NOEXCEPT;

/* A short English text for a status, never NULL. */
ZEMGFX_API const char *gfx_status_text(int32_t status) ZEMGFX_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* ZEMGFX_H */
