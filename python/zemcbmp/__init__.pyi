# SPDX-License-Identifier: MIT
# Types of the zemcbmp package; the docstrings (help(zemcbmp.rotate)) give the formulas.
from typing import Literal, Union

import numpy
import numpy.typing
from PIL import Image as _PILImage

# Any buffer of shape (height, width, 4) and uint8 whose pixels are 4 adjacent bytes (a numpy
# array or a row-strided view of one); destinations must be writable.
Pixels = Union[numpy.typing.NDArray[numpy.uint8], memoryview]

__version__: str

def brightness(dst: Pixels, src: Pixels, level: int) -> None:
    """B, G, R of dst = clamp(src + level, 0, 255); X of dst = X of src."""

def blend_in(
    dst: Pixels, x: int, y: int, src: Pixels, alpha: int, key: int = 0xFF00FF, mask: bool = True
) -> None:
    """d = (s * alpha + d * (255 - alpha) + 127) // 255 per channel, src's top left at (x, y)."""

def rotate(
    dst: Pixels,
    cx: int,
    cy: int,
    src: Pixels,
    degrees: float,
    mask: bool = False,
    smooth: bool = False,
    key: int = 0xFF00FF,
) -> None:
    """src rotated by degrees (counter-clockwise on screen), its centre on (cx, cy) of dst."""

def set_threads(n: int) -> None:
    """Threads a large call may use: 1 (default), 0 one per CPU, at most 256."""

def threads() -> int:
    """Threads a large call uses now, the calling thread included."""

def kernel_name() -> str:
    """The SIMD target the kernels run on ("AVX2", ..., "SCALAR")."""

def library_version() -> str:
    """The version of the libZemCBmp that runs."""

def from_pil(image: _PILImage.Image) -> numpy.typing.NDArray[numpy.uint8]:
    """A new (height, width, 4) uint8 array of the image, bytes B, G, R, X."""

def to_pil(pixels: Pixels, mode: Literal["RGB", "RGBA"] = "RGB") -> _PILImage.Image:
    """A new Pillow image of a (height, width, 4) uint8 array of bytes B, G, R, X."""
