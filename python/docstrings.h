// SPDX-License-Identifier: MIT
// The module's docstrings: what zemcbmp.h says of each function, in Python's terms. Each opens
// with the signature line ("name(args)\n--\n\n") that help() shows and inspect.signature reads;
// zemcbmp/__init__.pyi holds the same signatures, and a test holds the two together.
#pragma once

namespace zemdoc {

// The key holds red in its low byte, while a pixel in memory starts with blue: key 0x00FF8000
// matches the bytes FF 80 00 whatever the fourth is. Though the top byte is ignored, the binding
// still refuses a key outside 0 .. 0xFFFFFFFF with a ValueError.
inline constexpr const char *module = R"(Fast, exact bitmap effects on numpy arrays, in place.

An image is any buffer of shape (height, width, 4) and dtype uint8 whose pixels are 4 adjacent
bytes, B, G, R, X in memory: a numpy array or a row-strided view of one (a crop such as
a[10:50, 20:80]), used in place and never copied. The fourth byte (X) is carried, never
interpreted: brightness copies it from the source; blend_in and rotate never change the
destination's. Source and destination may overlap in any way: the result is as if the source
had been copied first.

A colour key is 0x00BBGGRR: a pixel matches it when R == key & 0xFF, G == (key >> 8) & 0xFF
and B == (key >> 16) & 0xFF; the top byte is ignored.

Every call releases the GIL while the library works: calls on disjoint destinations may run
on several Python threads at once. Bad arguments raise TypeError (not a buffer, wrong dtype or
shape), ValueError (a column-strided, flipped or read-only view, a value out of range, the
library's geometry and size checks) or MemoryError (a temporary copy could not be had); a call
that raises writes nothing.

from_pil() and to_pil() convert from and to Pillow images.)";

// The text must start right after the opening parenthesis of the raw string, because the signature
// is looked for at the very beginning. The binding saturates level to 32 bits before the library
// sees it, so 10**12 is accepted and brightens like 255.
inline constexpr const char *brightness = R"(brightness(dst, src, level)
--

Brightness: for every pixel, B, G, R of dst = clamp(src + level, 0, 255) and X of dst = X of
src.

Any integer level is accepted; beyond +-255 it acts as +-255. dst and src must have the same
width and height (ValueError otherwise); they may be the same array (in place).)";

// The defaults written here repeat the py::arg defaults in module.cpp, so change both together. As
// an example of the formula, s = 200, d = 100 and alpha = 128 give (25600 + 12700 + 127) // 255 =
// 150. The binding does not saturate alpha: 256 raises ValueError.
inline constexpr const char *blendIn = R"(blend_in(dst, x, y, src, alpha, key=0xFF00FF, mask=True)
--

Alpha blend with an optional colour key: src is placed with its top-left pixel at (x, y) of
dst. Each source pixel that lands inside dst (and, when mask is true, does not match key) sets,
per channel B, G, R:

    d = (s * alpha + d * (255 - alpha) + 127) // 255

which is the weighted mean rounded to nearest. alpha (0 .. 255) 0 leaves dst, 255 copies src.
The X byte of dst is kept. Any x, y of 32 bits is accepted; what falls outside dst is clipped,
and a source wholly outside draws nothing and succeeds.)";

// The formula maps a destination pixel's centre, hence the 0.5, back into the source. With a 2 x 2
// source, cx = cy = 1 and 90 degrees, pixel (0, 0) has dx = dy = -0.5, so u = 1.5 and v = 0.5: it
// takes source pixel (1, 0), and the top right corner moves to the top left, counter-clockwise.
inline constexpr const char *rotate =
    R"(rotate(dst, cx, cy, src, degrees, mask=False, smooth=False, key=0xFF00FF)
--

Rotation: draws src rotated by `degrees` (counter-clockwise on screen for positive angles), its
centre on (cx, cy) of dst, over what dst holds. For a destination pixel (X, Y), with
t = degrees in radians, w, h the source size:

    dx = X + 0.5 - cx,  dy = Y + 0.5 - cy
    u = cos t * dx - sin t * dy + w / 2
    v = sin t * dx + cos t * dy + h / 2

Without smooth the pixel takes source pixel (floor u, floor v) when that lies inside src (and,
with mask, does not match key); otherwise it is kept. With smooth the source is sampled
bilinearly at (u - 0.5, v - 0.5): a neighbour outside src (or matching the key, with mask) is
transparent; with a the summed weight of the neighbours that count and C their weighted colour,
dst = C + (1 - a) * dst, rounded; a = 0 keeps dst. Edges come out antialiased and masked edges
carry no key colour.

Every CPU gives the same bytes. Multiples of 90 degrees are drawn as exact pixel permutations,
smoothed or not. Nearest pixels are the formula's except where u or v lies within about 2^-20
of an integer; smooth channels lie within 1.51 of the formula's. The X byte of dst is kept. Any
finite angle (ValueError for NaN or infinity), any cx, cy of 32 bits; sources up to 2^28 - 1
pixels a side. An empty dst or src draws nothing.)";

// The binding saturates n to 32 bits first, so 2**40 arrives as 2147483647 and counts as 256
// instead of raising an overflow error.
inline constexpr const char *setThreads = R"(set_threads(n)
--

The number of threads a large call may use, the calling thread included: 1 (the default) runs
every call on the calling thread, 0 one thread per CPU this process may run on, counts above
256 act as 256; a negative n raises ValueError and changes nothing. A call splits its rows only
when every thread gets enough pixels for that to pay, always with the same bytes.)";

inline constexpr const char *threads = R"(threads()
--

The number of threads a large call uses now, the calling thread included (at least 1).)";

// Since the variable is read once, ZEMCBMP_DISABLE has to be set before the first call; a later
// change has no effect in that process.
inline constexpr const char *kernelName = R"(kernel_name()
--

The name of the SIMD target the kernels run on ("AVX3_DL", "AVX3", "AVX2", "SSE4", "SSSE3",
... or "SCALAR" for the plain reference code). The environment variable ZEMCBMP_DISABLE, read
at the first call, rules targets out, e.g. "avx3 avx2".)";

// The binding unpacks one integer, major * 10000 + minor * 100 + patch, so 10203 reads "1.2.3";
// minor and patch must stay below 100 for this to hold.
inline constexpr const char *libraryVersion = R"(library_version()
--

The version of the libZemCBmp that runs, as "major.minor.patch"; __version__ is that of the
headers this module was built with.)";

}  // namespace zemdoc
