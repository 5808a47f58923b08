# SPDX-License-Identifier: MIT
"""Rebuilds the four embedded pictures from their sources (run through scripts/make-assets).

The photo is re-encoded by ImageMagick; the two BMPs and the icon are written here byte by byte,
so their layout does not depend on a tool's defaults. Every step is deterministic: running it
twice gives identical files. Each picture is checked before it is written.
"""

import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile

KEY = (255, 0, 255)  # the mask colour
NATURE = pathlib.Path("/usr/share/backgrounds/mate/nature")
SRC = pathlib.Path(__file__).resolve().parent

# Quality 63 puts the photo at about 16.5 KB, the nearest integer quality to 16,622 bytes.
PHOTO_QUALITY = 63
# The gable: two straight edges from the top centre down to the side edges at this height (in
# pixels), giving 4,464 cut pixels of 19,200.
GABLE_EAVES = 55.8


def convert_tool():
    # The versioned name is the real ImageMagick 6 binary on Debian, whatever `convert` points to.
    for name in ("convert-im6.q16", "convert"):
        path = shutil.which(name)
        if path:
            return path
    sys.exit("make-assets: ImageMagick's convert not found")


IM = convert_tool()


def run(*args):
    return subprocess.run([str(a) for a in args], check=True, stdout=subprocess.PIPE).stdout


def raw_pixels(source, width, height, channels, *ops):
    """Decodes `source` (after the ImageMagick operators `ops`) into 8-bit RGB or RGBA rows."""
    fmt = "rgb" if channels == 3 else "rgba"
    data = run(IM, source, *ops, "-depth", "8", f"{fmt}:-")
    if len(data) != width * height * channels:
        sys.exit(f"make-assets: {source} decoded to {len(data)} bytes, not {width}x{height}")
    pixels = [tuple(data[i : i + channels]) for i in range(0, len(data), channels)]
    return [pixels[y * width : (y + 1) * width] for y in range(height)]


def rasterise(svg, width, height, tmp):
    """Renders an SVG with antialiasing onto transparency; returns straight (not premultiplied)
    RGBA rows."""
    png = pathlib.Path(tmp) / (svg.stem + f"-{width}x{height}.png")
    run("rsvg-convert", "-w", width, "-h", height, "-o", png, svg)
    return raw_pixels(png, width, height, 4)


def threshold(rgba_rows):
    """Fully in (alpha >= 128): the figure's own colour; fully out: None. No pixel is a mix with
    what lies behind, so a masked figure shows no fringe of the background colour."""
    return [[p[:3] if p[3] >= 128 else None for p in row] for row in rgba_rows]


def pinkish(rgb):
    # Any blend of the key into a figure colour raises red and blue and lowers green by the same
    # share; the photos' and figures' own colours stay well below this margin.
    r, g, b = rgb
    return min(r, b) - g > 40


def write_bmp24(path, rows):
    """BMP: 14-byte file header, 40-byte BITMAPINFOHEADER, 24 bpp BI_RGB, rows bottom-up, BGR,
    each row padded to 4 bytes."""
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        pixels += line + bytes(stride - len(line))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    path.write_bytes(header + info + pixels)


def make_photo(out):
    # Dune.jpg is 1680x1050; the centred 4:3 window is 1400x1050.
    run(IM, NATURE / "Dune.jpg", "-crop", "1400x1050+140+0", "+repage", "-resize", "320x240!",
        "-strip", "-sampling-factor", "1x1", "-interlace", "none", "-quality", PHOTO_QUALITY, out)


def make_rotation(out):
    # Storm.jpg is 1920x1280; the centred exact 4:3 window is 1704x1278.
    rows = raw_pixels(NATURE / "Storm.jpg", 160, 120, 3,
                      "-crop", "1704x1278+108+1", "+repage", "-resize", "160x120!")
    cut = 0
    for y, row in enumerate(rows):
        for x in range(160):
            # Pixel centres above the two roof lines through (80, 0) and (0 | 160, GABLE_EAVES).
            if (y + 0.5) * 80 < GABLE_EAVES * abs(x + 0.5 - 80):
                row[x] = KEY
                cut += 1
            elif row[x] == KEY or pinkish(row[x]):
                sys.exit(f"make-assets: rotation photo has a key-like pixel {row[x]} at {x},{y}")
    write_bmp24(out, rows)
    return cut


def make_swan(out, tmp):
    rows = threshold(rasterise(SRC / "swan.svg", 174, 120, tmp))
    for y, row in enumerate(rows):
        for x, p in enumerate(row):
            if p is not None and (p == KEY or pinkish(p)):
                sys.exit(f"make-assets: swan has a key-like pixel {p} at {x},{y}")
    keyed = [[KEY if p is None else p for p in row] for row in rows]
    write_bmp24(out, keyed)
    return sum(row.count(None) for row in rows)


def quantise(colours, count):
    """Reduces a list of RGB triples to at most `count` colours (ImageMagick, no dithering)."""
    if len(set(colours)) <= count:
        return colours
    data = b"".join(bytes(c) for c in colours)
    out = subprocess.run(
        [IM, "-size", f"{len(colours)}x1", "-depth", "8", "rgb:-", "+dither", "-colors", str(count),
         "-depth", "8", "rgb:-"], input=data, check=True, stdout=subprocess.PIPE).stdout
    return [tuple(out[i : i + 3]) for i in range(0, len(out), 3)]


def icon_image(rows, bpp):
    """One ICO entry in BMP form: BITMAPINFOHEADER (height doubled), a full 2^bpp palette, the
    XOR (colour) bitmap and the 1-bit AND (transparency) mask, both bottom-up, rows padded to 4
    bytes. Transparent pixels are index 0, black, with their AND bit set, so a renderer that
    combines the two masks leaves the screen unchanged there."""
    size = len(rows)
    opaque = [p for row in rows for p in row if p is not None]
    reduced = iter(quantise(opaque, (1 << bpp) - 1))
    rows = [[None if p is None else next(reduced) for p in row] for row in rows]
    palette = [(0, 0, 0)] + sorted({p for row in rows for p in row if p is not None} - {(0, 0, 0)})
    if len(palette) > 1 << bpp:
        sys.exit(f"make-assets: {len(palette)} colours do not fit {bpp} bits")
    index = {c: i for i, c in enumerate(palette)}
    palette += [(0, 0, 0)] * ((1 << bpp) - len(palette))

    xor, mask = bytearray(), bytearray()
    for row in reversed(rows):
        bits = [0 if p is None else index[p] for p in row]
        line = bytearray()
        for i in range(0, size, 8 // bpp):
            byte = 0
            for v in bits[i : i + 8 // bpp]:
                byte = (byte << bpp) | v
            line.append(byte)
        xor += line + bytes(-len(line) % 4)
        line = bytearray()
        for i in range(0, size, 8):
            byte = 0
            for p in row[i : i + 8]:
                byte = (byte << 1) | (p is None)
            line.append(byte << (8 - len(row[i : i + 8])))
        mask += line + bytes(-len(line) % 4)
    info = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, bpp, 0, len(xor) + len(mask),
                       0, 0, 0, 0)
    return info + b"".join(bytes((b, g, r, 0)) for r, g, b in palette) + xor + mask


def make_icon(out, tmp):
    entries = [(32, 4), (16, 8), (32, 8), (48, 8)]
    images = [icon_image(threshold(rasterise(SRC / "icon.svg", s, s, tmp)), bpp)
              for s, bpp in entries]
    directory = struct.pack("<HHH", 0, 1, len(entries))
    offset = len(directory) + 16 * len(entries)
    for (size, bpp), image in zip(entries, images):
        colours = 1 << bpp if bpp < 8 else 0
        directory += struct.pack("<BBBBHHII", size, size, colours, 0, 1, bpp, len(image), offset)
        offset += len(image)
    out.write_bytes(directory + b"".join(images))


def main():
    assets = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else SRC.parent
    with tempfile.TemporaryDirectory() as tmp:
        make_photo(assets / "photo.jpg")
        cut = make_rotation(assets / "rotation.bmp")
        background = make_swan(assets / "swan.bmp", tmp)
        make_icon(assets / "demo.ico", tmp)
    for name in ("photo.jpg", "rotation.bmp", "swan.bmp", "demo.ico"):
        print(f"{name}: {(assets / name).stat().st_size} bytes")
    print(f"rotation.bmp: {cut} of 19200 pixels cut out")
    print(f"swan.bmp: {background} of 20880 pixels background")


if __name__ == "__main__":
    main()
