#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Times the Python module zemcbmp against cv2 and Pillow, in one process, at the demo's sizes
and at 3840 x 2160, and the module's own cost per call; prints a Markdown section and, given a
page, puts it there between the markers <!-- section:python --> and <!-- /section:python -->.

    PYTHONPATH=build/bench-python/python /usr/bin/python3 bench/python.py [docs/benchmarks.md]

(make bench-python, which builds the library and the module as the C benchmark builds the
library: Release). Each library is called as its users call it, on the same pixels: zemcbmp
and cv2 on numpy arrays in place (cv2 with dst= and its temporaries made once), Pillow on its
images (point() and rotate() return new images). Everyone runs on one thread. The targets: at
3840 x 2160 every effect ahead of cv2 and of Pillow by at least the ratio the C benchmark (the
page's medians) shows for OpenCV; the module's cost per call under 1 us.
"""
import math
import os
import platform
import random
import re
import statistics
import sys
import time
from datetime import datetime, timezone

import cv2
import numpy
import PIL
import zemcbmp
from PIL import Image, ImageChops

KEY = 0xFF00FF  # 0x00BBGGRR: R = 0xFF, G = 0, B = 0xFF
KEY_BGR = (0xFF, 0x00, 0xFF)
LEVEL, ALPHA, DEGREES = 64, 128, 30.0
# (name, canvas, sprite, rotation source), as in the C benchmark.
SIZES = [("demo", (320, 240), (174, 120), (160, 120)),
         ("4k", (3840, 2160), (1920, 1080), (1920, 1080))]
ROUNDS = 9
SAMPLE_SECONDS = 0.1
START, END = "<!-- section:python -->", "<!-- /section:python -->"


def photo(width, height, seed):
    """A smooth picture with some texture, B, G, R, X = 255."""
    y, x = numpy.mgrid[0:height, 0:width].astype(numpy.float32)
    rng = numpy.random.default_rng(seed)
    noise = rng.integers(0, 24, (height, width), dtype=numpy.uint8)
    out = numpy.empty((height, width, 4), numpy.uint8)
    out[..., 0] = (x * 255 / max(width - 1, 1)).astype(numpy.uint8) ^ noise
    out[..., 1] = (y * 255 / max(height - 1, 1)).astype(numpy.uint8)
    out[..., 2] = ((x + y) * 127 / max(width + height, 1)).astype(numpy.uint8) + noise
    out[..., 3] = 255
    return out


def sprite_image(width, height, seed):
    """The C benchmark's sprite: a swan (body, neck, head, beak ellipses) on the key colour,
    with a rim one step off the key, so that the same share of pixels is blended."""
    rng = numpy.random.default_rng(seed)
    fy, fx = (numpy.mgrid[0:height, 0:width] + 0.5) / numpy.array([height, width])[:, None, None]

    def inside(cx, cy, rx, ry):
        return ((fx - cx) / rx) ** 2 + ((fy - cy) / ry) ** 2

    d = numpy.minimum(numpy.minimum(inside(0.56, 0.66, 0.41, 0.29), inside(0.27, 0.42, 0.07, 0.30)),
                      inside(0.24, 0.17, 0.10, 0.11))
    beak = inside(0.13, 0.19, 0.07, 0.035) < 1.0
    out = numpy.empty((height, width, 4), numpy.uint8)
    out[...] = KEY_BGR + (255,)
    shade = (60 * fy).astype(int) + rng.integers(0, 12, (height, width))
    body = (d < 0.93) & ~beak
    for channel, base in enumerate((236, 242, 245)):  # B, G, R
        out[..., channel][body] = (base - shade)[body]
    out[beak, 0], out[beak, 1], out[beak, 2] = 20, 120, 230
    rim = (d >= 0.93) & (d < 1.0) & ~beak
    out[rim, 1] = 1
    return out


def rotation_source(width, height, seed):
    """The C benchmark's keyed rotation source: a picture with a V cut from its top in the key
    colour."""
    out = photo(width, height, seed)
    y, x = numpy.mgrid[0:height, 0:width] + 0.5
    cut = y < 0.46 * height * numpy.abs(x - width / 2) / (width / 2)
    out[cut, 0], out[cut, 1], out[cut, 2] = KEY_BGR
    return out


def bgrx_to_pil(pixels):
    return zemcbmp.to_pil(pixels)


def key_mask_pil(sprite_rgb, inside):
    """An L image, `inside` where the pixel is not the key colour and 0 where it is: Pillow's
    way, band by band."""
    r, g, b = sprite_rgb.split()
    hits = [band.point(lambda v, c=c: 255 if v == c else 0)
            for band, c in zip((r, g, b), (KEY & 0xFF, KEY >> 8 & 0xFF, KEY >> 16 & 0xFF))]
    key = ImageChops.multiply(ImageChops.multiply(hits[0], hits[1]), hits[2])
    return key.point(lambda v: 0 if v else inside)


class Row:
    def __init__(self, effect, size, library, name, label, run, role="peer"):
        self.effect, self.size, self.library, self.name = effect, size, library, name
        self.label, self.run, self.role = label, run, role
        self.samples = []
        self.calls = 1

    @property
    def median(self):
        return statistics.median(self.samples)


def brightness_rows(size, canvas):
    w, h = canvas
    src = photo(w, h, 1)
    dst = numpy.zeros_like(src)
    pil_src = bgrx_to_pil(src)
    lut = [min(255, i + LEVEL) for i in range(256)] * 3
    effect = "Brightness, level +64"
    return [
        Row(effect, size, "zemcbmp", "zem", "zemcbmp.brightness(dst, src, 64)",
            lambda: zemcbmp.brightness(dst, src, LEVEL), "ours"),
        Row(effect, size, "cv2", "cv2_add", "cv2.add(src, (64, 64, 64, 0), dst=dst)",
            lambda: cv2.add(src, (LEVEL, LEVEL, LEVEL, 0), dst=dst)),
        Row(effect, size, "Pillow", "pil_point", "image.point(table) (a new image)",
            lambda: pil_src.point(lut)),
    ]


def blend_rows(size, canvas, sprite_size):
    (w, h), (sw, sh) = canvas, sprite_size
    background = photo(w, h, 1)
    dst = background.copy()
    sprite = sprite_image(sw, sh, 2)
    x, y = w // 2 - sw // 2, h // 2 - sh // 2
    roi = dst[y:y + sh, x:x + sw]
    a = ALPHA / 255.0
    mixed = numpy.empty_like(sprite)
    key_mask = numpy.empty((sh, sw), numpy.uint8)
    keep = numpy.empty_like(key_mask)
    low, high = KEY_BGR + (0,), KEY_BGR + (255,)

    def cv2_blend():
        cv2.inRange(sprite, low, high, dst=key_mask)
        cv2.bitwise_not(key_mask, dst=keep)
        cv2.addWeighted(sprite, a, roi, 1 - a, 0, dst=mixed)
        cv2.copyTo(mixed, keep, roi)

    # The key test on whole pixels, as 32-bit integers: one AND and one compare.
    sprite32 = sprite.view(numpy.int32).reshape(sh, sw)
    rgb32 = numpy.empty_like(sprite32)
    key_pixel = KEY_BGR[0] | KEY_BGR[1] << 8 | KEY_BGR[2] << 16

    def cv2_blend32():
        cv2.bitwise_and(sprite32, 0xFFFFFF, dst=rgb32)
        cv2.compare(rgb32, key_pixel, cv2.CMP_NE, dst=keep)
        cv2.addWeighted(sprite, a, roi, 1 - a, 0, dst=mixed)
        cv2.copyTo(mixed, keep, roi)

    pil_canvas = bgrx_to_pil(background)
    pil_sprite = bgrx_to_pil(sprite)
    prepared = key_mask_pil(pil_sprite, ALPHA)
    effect = "Blend, alpha 128, key masked"
    return [
        Row(effect, size, "zemcbmp", "zem", "zemcbmp.blend_in(dst, x, y, sprite, 128)",
            lambda: zemcbmp.blend_in(dst, x, y, sprite, ALPHA), "ours"),
        Row(effect, size, "cv2", "cv2_addweighted_mask",
            "inRange + bitwise_not + addWeighted + copyTo with the mask (ROI)", cv2_blend),
        Row(effect, size, "cv2", "cv2_compare32_mask",
            "bitwise_and + compare on 32-bit pixels + addWeighted + copyTo with the mask (ROI)",
            cv2_blend32),
        Row(effect, size, "Pillow", "pil_paste_mask",
            "key mask from the bands (point, ImageChops.multiply) + paste with the mask",
            lambda: pil_canvas.paste(pil_sprite, (x, y), key_mask_pil(pil_sprite, ALPHA))),
        Row(effect, size, "Pillow", "pil_paste_prepared",
            "paste with a mask made before timing", lambda: pil_canvas.paste(
                pil_sprite, (x, y), prepared), "prepared"),
    ]


def rotate_rows(size, canvas, source, smooth, mask):
    (w, h), (sw, sh) = canvas, source
    background = photo(w, h, 1)
    dst = background.copy()
    src = rotation_source(sw, sh, 3) if mask else photo(sw, sh, 3)
    cx, cy = w // 2, h // 2
    t = math.radians(DEGREES)
    cs, sn = math.cos(t), math.sin(t)
    # The box of destination pixels the rotated source can reach, and the library's map from
    # destination to source in OpenCV's convention (pixel centres on integers), from the box.
    half_w = (abs(cs) * sw + abs(sn) * sh) / 2 + 2
    half_h = (abs(sn) * sw + abs(cs) * sh) / 2 + 2
    x0, y0 = max(int(cx - half_w), 0), max(int(cy - half_h), 0)
    x1, y1 = min(int(math.ceil(cx + half_w)), w), min(int(math.ceil(cy + half_h)), h)
    c = cs * (0.5 - cx) - sn * (0.5 - cy) + sw / 2
    f = sn * (0.5 - cx) + cs * (0.5 - cy) + sh / 2
    m = numpy.array([[cs, -sn, cs * x0 - sn * y0 + c - 0.5],
                     [sn, cs, sn * x0 + cs * y0 + f - 0.5]])
    roi = dst[y0:y1, x0:x1]
    interp = (cv2.INTER_LINEAR if smooth else cv2.INTER_NEAREST) | cv2.WARP_INVERSE_MAP
    box = (x1 - x0, y1 - y0)
    warped = numpy.empty_like(roi)
    key_mask = numpy.empty((sh, sw), numpy.uint8)
    keep = numpy.empty_like(key_mask)
    warped_keep = numpy.empty(roi.shape[:2], numpy.uint8)
    low, high = KEY_BGR + (0,), KEY_BGR + (255,)

    def cv2_rotate():
        cv2.warpAffine(src, m, box, dst=roi, flags=interp, borderMode=cv2.BORDER_TRANSPARENT)

    def cv2_rotate_mask():
        cv2.inRange(src, low, high, dst=key_mask)
        cv2.bitwise_not(key_mask, dst=keep)
        cv2.warpAffine(src, m, box, dst=warped, flags=interp, borderMode=cv2.BORDER_CONSTANT)
        cv2.warpAffine(keep, m, box, dst=warped_keep,
                       flags=cv2.INTER_NEAREST | cv2.WARP_INVERSE_MAP,
                       borderMode=cv2.BORDER_CONSTANT, borderValue=0)
        cv2.copyTo(warped, warped_keep, roi)

    pil_canvas = bgrx_to_pil(background)
    pil_rgb = bgrx_to_pil(src)
    resample = Image.BILINEAR if smooth else Image.NEAREST

    def pil_rotate():
        # Opaque where the source is (and, masked, not the key): rotate() fills the rest with
        # transparent pixels, and paste() takes the rotated alpha as its mask.
        rgba = pil_rgb.copy()
        rgba.putalpha(key_mask_pil(pil_rgb, 255) if mask else 255)
        turned = rgba.rotate(DEGREES, resample=resample, expand=True)
        pil_canvas.paste(turned, (cx - turned.width // 2, cy - turned.height // 2), turned)

    flags = dict(mask=mask, smooth=smooth)
    effect = "Rotation 30°, " + ("smooth" if smooth else "nearest") + (", key masked" if mask else "")
    return [
        Row(effect, size, "zemcbmp", "zem",
            f"zemcbmp.rotate(dst, cx, cy, src, 30.0{', mask=True' if mask else ''}"
            f"{', smooth=True' if smooth else ''})",
            lambda: zemcbmp.rotate(dst, cx, cy, src, DEGREES, **flags), "ours"),
        Row(effect, size, "cv2", "cv2_warpaffine_mask" if mask else "cv2_warpaffine",
            ("inRange + warpAffine of image and mask + copyTo (ROI)" if mask else
             "warpAffine, BORDER_TRANSPARENT onto the box (ROI)")
            + (", INTER_LINEAR" if smooth else ", INTER_NEAREST"),
            cv2_rotate_mask if mask else cv2_rotate),
        Row(effect, size, "Pillow", "pil_rotate_paste",
            ("key mask from the bands + " if mask else "") + "putalpha + rotate(expand=True, "
            + ("BILINEAR" if smooth else "NEAREST") + ") + paste with its alpha", pil_rotate),
    ]


def overhead_rows():
    """Each effect on 0 x 0 images with the demo's other arguments: the library returns after
    its checks, so the time is the module's own cost per call (and an empty C call)."""
    e = numpy.zeros((0, 0, 4), numpy.uint8)
    return [
        ("brightness(dst, src, 64)", lambda: zemcbmp.brightness(e, e, LEVEL)),
        ("blend_in(dst, x, y, sprite, 128)", lambda: zemcbmp.blend_in(e, 73, 60, e, ALPHA)),
        ("rotate(dst, cx, cy, src, 30.0)", lambda: zemcbmp.rotate(e, 160, 120, e, DEGREES)),
        ("rotate(dst, cx, cy, src, 30.0, mask=True, smooth=True)",
         lambda: zemcbmp.rotate(e, 160, 120, e, DEGREES, mask=True, smooth=True)),
        ("a Python function that does nothing (floor)", lambda: None),
    ]


def calibrate(row):
    start = time.perf_counter()
    row.run()
    once = time.perf_counter() - start
    row.calls = max(1, int(SAMPLE_SECONDS / max(once, 1e-9)))


def measure(rows, rounds):
    rows = list(rows)  # shuffled below; the caller's order stays
    for row in rows:
        calibrate(row)
        row.run()
    for _ in range(rounds):
        random.shuffle(rows)  # a slow spell of the machine spreads over every row
        for row in rows:
            run, n = row.run, row.calls
            start = time.perf_counter()
            for _ in range(n):
                run()
            row.samples.append((time.perf_counter() - start) / n)


def c_margins(page):
    """The C benchmark's OpenCV ratios (best OpenCV row's time over ours) at 3840 x 2160, by
    effect, from the page's medians."""
    margins, effect = {}, None
    for line in page.splitlines():
        heading = re.match(r"### (.*), canvas 3840 × 2160", line)
        if heading:
            effect = heading.group(1)
        elif line.startswith("### "):
            effect = None
        elif effect and line.startswith("| OpenCV `"):
            ratio = float(line.rstrip(" |").rsplit("|", 1)[1])
            margins[effect] = min(margins.get(effect, ratio), ratio)
    return margins


def fmt(seconds):
    us = seconds * 1e6
    if us >= 1000:
        return f"{us / 1000:.1f} ms" if us >= 10000 else f"{us:.0f} µs"
    return f"{us:.1f} µs" if us >= 10 else f"{us:.2f} µs"


def section(rows, overheads, margins):
    load = os.getloadavg()
    out = [START, "## Python", ""]
    out.append(
        f"The Python module `zemcbmp` against cv2 (OpenCV {cv2.__version__}) and Pillow "
        f"{PIL.__version__} from Python {platform.python_version()} with numpy "
        f"{numpy.__version__}, in one process (`make bench-python`, bench/python.py: the library "
        "built as for the C benchmark, Release), on the C benchmark's pictures, run of "
        f"{datetime.now(timezone.utc).replace(microsecond=0).isoformat()}; kernels "
        f"{zemcbmp.kernel_name()}; one thread each (`cv2.setNumThreads(1)`, the module's "
        f"default). Load average at the start {load[0]:.1f}, {load[1]:.1f}, {load[2]:.1f} on "
        f"{os.cpu_count()} CPUs. Median of {ROUNDS} samples per row, the rows in a new random "
        "order each round; \"time / ours\" above 1: zemcbmp is faster.")
    out += ["", "### The module's own cost per call", "",
            "Each call on 0 × 0 images with the demo's other arguments: the buffer requests, "
            "the argument checks, releasing and taking back the GIL, and the library's checks "
            "(it returns before any pixel work). Target: under 1 µs.", "",
            "| Call | Median | |", "|---|---:|---|"]
    for name, seconds in overheads:
        verdict = "" if "floor" in name else ("met" if seconds < 1e-6 else "**not met**")
        out.append(f"| `{name}` | {seconds * 1e9:.0f} ns | {verdict} |")

    out += ["", "### Targets at 3840 × 2160", "",
            "Ahead of cv2 and of Pillow by at least the ratio the C benchmark's medians above "
            "show for OpenCV's best pipeline on the same effect.", "",
            "| Effect | Peer | Time / ours | Required (C vs OpenCV) | |", "|---|---|---:|---:|---|"]
    by_key = {}
    for r in rows:
        by_key.setdefault((r.effect, r.size), []).append(r)
    met = total = 0
    for (effect, size), group in by_key.items():
        if size != "4k":
            continue
        ours = next(r for r in group if r.role == "ours").median
        for library in ("cv2", "Pillow"):
            peers = [r for r in group if r.library == library and r.role == "peer"]
            best = min(peers, key=lambda r: r.median)
            ratio = best.median / ours
            need = margins.get(effect)
            if need is None:
                out.append(f"| {effect} | {library} `{best.name}` | {ratio:.2f} × | "
                           "(no C result) | |")
                continue
            ok = ratio >= need
            met, total = met + ok, total + 1
            out.append(f"| {effect} | {library} `{best.name}` | {ratio:.2f} × | ≥ {need:.2f} × | "
                       f"{'met' if ok else '**not met**'} |")
    out.append(f"\n{met} of {total} met.")

    out += ["", "### Medians", ""]
    for (effect, size), group in by_key.items():
        canvas = dict((s[0], s[1]) for s in SIZES)[size]
        ours = next(r for r in group if r.role == "ours").median
        out += [f"#### {effect}, canvas {canvas[0]} × {canvas[1]}", "",
                "| Library | Call | Median | Spread | Time / ours |", "|---|---|---:|---:|---:|"]
        for r in sorted(group, key=lambda r: (r.role != "ours", r.role, r.median)):
            spread = statistics.pstdev(r.samples) / r.median * 100
            name = f"**{r.library}**" if r.role == "ours" else r.library
            note = " (information: part of the work before timing)" if r.role == "prepared" else ""
            out.append(f"| {name} `{r.name}` | {r.label}{note} | {fmt(r.median)} | "
                       f"{spread:.1f} % | {r.median / ours:.2f} |")
        out.append("")
    out.append(END)
    return "\n".join(out)


def main(argv):
    cv2.setNumThreads(1)
    zemcbmp.set_threads(1)
    page_path = argv[1] if len(argv) > 1 else None
    page = ""
    if page_path and os.path.exists(page_path):
        with open(page_path, encoding="utf-8") as f:
            page = f.read()

    rows = []
    for size, canvas, sprite, source in SIZES:
        rows += brightness_rows(size, canvas)
        rows += blend_rows(size, canvas, sprite)
        for smooth in (False, True):
            for mask in (False, True):
                rows += rotate_rows(size, canvas, source, smooth, mask)
    measure(rows, ROUNDS)

    overhead = [Row("overhead", "demo", "zemcbmp", name, name, run) for name, run in overhead_rows()]
    measure(overhead, ROUNDS)

    text = section(rows, [(r.name, r.median) for r in overhead], c_margins(page))
    print(text)
    if page_path:
        if START in page and END in page:
            head, rest = page.split(START, 1)
            page = head + text + rest.split(END, 1)[1]
        else:
            page = page.rstrip("\n") + "\n\n" + text + "\n"
        with open(page_path, "w", encoding="utf-8") as f:
            f.write(page)
        print(f"bench/python.py: wrote the section into {page_path}", file=sys.stderr)


if __name__ == "__main__":
    main(sys.argv)
