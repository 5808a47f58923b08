# SPDX-License-Identifier: MIT
"""Fast, exact bitmap effects on numpy arrays, in place (see help(zemcbmp._zemcbmp))."""
from ._zemcbmp import (
    __doc__,
    __version__,
    blend_in,
    brightness,
    kernel_name,
    library_version,
    rotate,
    set_threads,
    threads,
)

__all__ = [
    "blend_in",
    "brightness",
    "from_pil",
    "kernel_name",
    "library_version",
    "rotate",
    "set_threads",
    "threads",
    "to_pil",
]


def from_pil(image):
    """A new (height, width, 4) uint8 numpy array of a Pillow image, bytes B, G, R, X.

    X is the image's alpha where it has one, else 255. Needs numpy."""
    import numpy

    rgba = image if image.mode == "RGBA" else image.convert("RGBA")
    data = rgba.tobytes("raw", "BGRA")
    return numpy.frombuffer(data, numpy.uint8).reshape(rgba.height, rgba.width, 4).copy()


def to_pil(pixels, mode="RGB"):
    """A new Pillow image of a (height, width, 4) uint8 array of bytes B, G, R, X.

    mode "RGB" drops X, "RGBA" takes it as alpha. Needs numpy and Pillow."""
    import numpy
    from PIL import Image

    if mode not in ("RGB", "RGBA"):
        raise ValueError(f"mode must be 'RGB' or 'RGBA', not {mode!r}")
    array = numpy.ascontiguousarray(pixels)
    if array.dtype != numpy.uint8 or array.ndim != 3 or array.shape[2] != 4:
        raise TypeError("pixels must have shape (height, width, 4) and dtype uint8")
    height, width = array.shape[:2]
    raw = "BGRX" if mode == "RGB" else "BGRA"
    return Image.frombuffer(mode, (width, height), array.tobytes(), "raw", raw, 0, 1)
