# SPDX-License-Identifier: MIT
"""Shared pieces of the module's tests: the C API through ctypes, as the oracle, and images."""
import ctypes
import os
import zlib

import numpy
import pytest


class ZemImage(ctypes.Structure):
    _fields_ = [
        ("pixels", ctypes.c_void_p),
        ("width", ctypes.c_int32),
        ("height", ctypes.c_int32),
        ("stride", ctypes.c_int32),
    ]


class CApi:
    """zemcbmp.h's buffer functions, called on numpy arrays as a C program would."""

    def __init__(self, path):
        self.lib = ctypes.CDLL(path)
        image = ctypes.POINTER(ZemImage)
        i32, u32 = ctypes.c_int32, ctypes.c_uint32
        for name, args in {
            "zem_brightness": [image, image, i32],
            "zem_blend_in": [image, i32, i32, image, u32, ctypes.c_uint8, i32],
            "zem_rotate": [image, i32, i32, image, u32, ctypes.c_double, i32],
        }.items():
            getattr(self.lib, name).argtypes = args
            getattr(self.lib, name).restype = i32
        self.lib.zem_kernel_name.restype = ctypes.c_char_p

    @staticmethod
    def image(array):
        assert array.dtype == numpy.uint8 and array.strides[1:] == (4, 1)
        h, w = array.shape[:2]
        return ZemImage(array.ctypes.data, w, h, array.strides[0] if h > 1 else 4 * w)

    def brightness(self, dst, src, level):
        return self.lib.zem_brightness(self.image(dst), self.image(src), level)

    def blend_in(self, dst, x, y, src, alpha, key=0xFF00FF, mask=True):
        return self.lib.zem_blend_in(self.image(dst), x, y, self.image(src), key, alpha, int(mask))

    def rotate(self, dst, cx, cy, src, degrees, mask=False, smooth=False, key=0xFF00FF):
        flags = (1 if mask else 0) | (2 if smooth else 0)
        return self.lib.zem_rotate(self.image(dst), cx, cy, self.image(src), key, degrees, flags)


@pytest.fixture(scope="session")
def capi():
    return CApi(os.environ["ZEMCBMP_LIBRARY"])


def random_image(rng, height, width, key=None, key_share=0.0):
    """A random image; with a key, about key_share of its pixels carry that colour."""
    pixels = rng.integers(0, 256, (height, width, 4), dtype=numpy.uint8)
    if key is not None:
        keyed = rng.random((height, width)) < key_share
        pixels[keyed, 0] = (key >> 16) & 0xFF  # B
        pixels[keyed, 1] = (key >> 8) & 0xFF  # G
        pixels[keyed, 2] = key & 0xFF  # R
    return pixels


@pytest.fixture
def rng(request):
    # One fixed seed per test, so a failure repeats.
    return numpy.random.default_rng(zlib.crc32(request.node.name.encode()))


under_asan = bool(os.environ.get("ZEM_UNDER_ASAN"))
