# SPDX-License-Identifier: MIT
"""Many calls, successful and refused, keep no reference and no memory."""
import sys
import tracemalloc

import numpy
import pytest
import zemcbmp


def calls(dst, src, level, key):
    zemcbmp.brightness(dst, src, level)
    zemcbmp.blend_in(dst, 1, 2, src, 100, key=key)
    zemcbmp.rotate(dst, 8, 8, src, 12.5, smooth=True, key=key)
    for refused in (lambda: zemcbmp.brightness(dst, src[:3], level),
                    lambda: zemcbmp.brightness(dst[:, ::2], src, level),
                    lambda: zemcbmp.blend_in(dst, 0, 0, src, 300, key=key),
                    lambda: zemcbmp.rotate(dst, 0, 0, src.astype(numpy.int16), 1.0)):
        with pytest.raises((TypeError, ValueError)):
            refused()


def test_calls_keep_no_reference_and_no_memory():
    dst = numpy.zeros((16, 16, 4), numpy.uint8)
    src = numpy.ones((16, 16, 4), numpy.uint8)
    level, key = 10**40, 0xFF00FF + 2**31  # ints that are objects of their own
    for _ in range(100):  # warm up caches (pybind11's, numpy's)
        calls(dst, src, level, key)
    counts = [sys.getrefcount(o) for o in (dst, src, level, key)]
    tracemalloc.start()
    try:
        first, _ = tracemalloc.get_traced_memory()
        for _ in range(5000):
            calls(dst, src, level, key)
        last, _ = tracemalloc.get_traced_memory()
    finally:
        tracemalloc.stop()
    assert [sys.getrefcount(o) for o in (dst, src, level, key)] == counts
    # 5000 rounds of 7 calls: a leak of one small object per call would be over 1 MB.
    assert last - first < 64 * 1024
