# SPDX-License-Identifier: MIT
"""Every refused call raises what a Python user expects, with the library's words, and writes
nothing."""
import os
import subprocess
import sys
import textwrap

import numpy
import pytest
import zemcbmp
from conftest import under_asan

SRC = numpy.full((8, 8, 4), 9, numpy.uint8)


def readonly(array):
    array = array.copy()
    array.flags.writeable = False
    return array


# (id, call on the 8 x 8 destination d, exception, words of the message)
CASES = [
    ("dst not a buffer", lambda d: zemcbmp.brightness([[0]], SRC, 1), TypeError, "buffer"),
    ("src not a buffer", lambda d: zemcbmp.brightness(d, None, 1), TypeError, "src must be"),
    ("float dtype", lambda d: zemcbmp.brightness(d, SRC.astype(numpy.float32), 1), TypeError,
     "uint8"),
    ("uint16 dtype", lambda d: zemcbmp.rotate(d, 0, 0, SRC.astype(numpy.uint16), 1.0), TypeError,
     "uint8"),
    ("int8 dtype", lambda d: zemcbmp.blend_in(d, 0, 0, SRC.astype(numpy.int8), 9), TypeError,
     "uint8"),
    ("two dimensions", lambda d: zemcbmp.brightness(d, SRC.reshape(8, 32), 1), TypeError,
     "(8, 32)"),
    ("three channels", lambda d: zemcbmp.brightness(d, SRC[..., :3], 1), TypeError, "(8, 8, 3)"),
    ("flat bytes", lambda d: zemcbmp.brightness(d, bytes(256), 1), TypeError, "(256,)"),
    ("column-strided view", lambda d: zemcbmp.brightness(d[:, ::2], SRC[:, ::2], 1), ValueError,
     "column-strided"),
    ("column-strided source", lambda d: zemcbmp.blend_in(d, 0, 0, SRC[:, ::2], 9), ValueError,
     "column-strided"),
    ("channels apart", lambda d: zemcbmp.brightness(d, numpy.asfortranarray(SRC), 1), ValueError,
     "adjacent"),
    ("rows bottom up", lambda d: zemcbmp.brightness(d, SRC[::-1], 1), ValueError, "top first"),
    ("read-only dst", lambda d: zemcbmp.brightness(readonly(d), SRC, 1), ValueError, "read-only"),
    ("bytes as dst", lambda d: zemcbmp.brightness(
        numpy.frombuffer(bytes(256), numpy.uint8).reshape(8, 8, 4), SRC, 1), ValueError,
     "read-only"),
    ("size mismatch", lambda d: zemcbmp.brightness(d, SRC[:7], 1), ValueError,
     "brightness: source and destination differ in size"),
    ("NaN angle", lambda d: zemcbmp.rotate(d, 4, 4, SRC, float("nan")), ValueError,
     "rotate: the angle is not finite"),
    ("infinite angle", lambda d: zemcbmp.rotate(d, 4, 4, SRC, -float("inf")), ValueError,
     "not finite"),
    ("angle not a number", lambda d: zemcbmp.rotate(d, 4, 4, SRC, "30"), TypeError, ""),
    ("alpha above 255", lambda d: zemcbmp.blend_in(d, 0, 0, SRC, 256), ValueError, "alpha"),
    ("alpha negative", lambda d: zemcbmp.blend_in(d, 0, 0, SRC, -1), ValueError, "alpha"),
    ("alpha a float", lambda d: zemcbmp.blend_in(d, 0, 0, SRC, 9.5), TypeError, "integer"),
    ("key negative", lambda d: zemcbmp.blend_in(d, 0, 0, SRC, 9, key=-1), ValueError, "key"),
    ("key beyond 32 bits", lambda d: zemcbmp.rotate(d, 0, 0, SRC, 1.0, key=2**32), ValueError,
     "key"),
    ("x beyond 32 bits", lambda d: zemcbmp.blend_in(d, 2**31, 0, SRC, 9), ValueError, "x must"),
    ("cy beyond 32 bits", lambda d: zemcbmp.rotate(d, 0, -2**31 - 1, SRC, 1.0), ValueError,
     "cy must"),
    ("level a string", lambda d: zemcbmp.brightness(d, SRC, "1"), TypeError, "level"),
    ("missing argument", lambda d: zemcbmp.brightness(d, SRC), TypeError, ""),
    ("unknown keyword", lambda d: zemcbmp.rotate(d, 0, 0, SRC, 1.0, flags=1), TypeError, ""),
]


@pytest.mark.parametrize("call,error,words", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_refused_calls_raise_and_write_nothing(call, error, words):
    dst = numpy.arange(8 * 8 * 4, dtype=numpy.uint8).reshape(8, 8, 4)
    before = dst.copy()
    with pytest.raises(error) as raised:
        call(dst)
    assert words in str(raised.value)
    numpy.testing.assert_array_equal(dst, before)


def test_a_negative_thread_count_raises_and_changes_nothing():
    zemcbmp.set_threads(3)
    try:
        with pytest.raises(ValueError, match="set_threads: the thread count is negative"):
            zemcbmp.set_threads(-1)
        assert zemcbmp.threads() == 3
        zemcbmp.set_threads(10**20)  # counts above 256 act as 256
        assert zemcbmp.threads() == 256
    finally:
        zemcbmp.set_threads(1)
    assert zemcbmp.threads() == 1


# The library copies an overlapping source first; under an address-space limit that copy
# fails. AddressSanitizer reserves terabytes of shadow memory and cannot run under such a limit.
@pytest.mark.skipif(under_asan, reason="AddressSanitizer cannot run under an address-space limit")
def test_a_failed_copy_raises_memory_error_and_writes_nothing():
    script = textwrap.dedent("""
        import resource, numpy, zemcbmp
        canvas = numpy.ones((2049, 2048, 4), numpy.uint8)
        before = canvas.copy()
        with open("/proc/self/status") as status:
            size = next(int(l.split()[1]) for l in status if l.startswith("VmSize:")) * 1024
        resource.setrlimit(resource.RLIMIT_AS, (size + (4 << 20), resource.RLIM_INFINITY))
        try:
            zemcbmp.brightness(canvas[1:], canvas[:-1], 5)
        except MemoryError as error:
            resource.setrlimit(resource.RLIMIT_AS, (resource.RLIM_INFINITY,) * 2)
            assert str(error) == "brightness: out of memory", error
            assert (canvas == before).all()
            print("MemoryError")
    """)
    out = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                         env=os.environ, timeout=120)
    assert out.returncode == 0, out.stderr
    assert out.stdout.strip() == "MemoryError"
