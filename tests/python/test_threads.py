# SPDX-License-Identifier: MIT
"""Calls release the GIL: other Python threads run during a call, and calls from several
threads at once give the bytes of one thread."""
import threading
import time

import numpy
import zemcbmp
from conftest import random_image


def test_other_threads_run_while_a_call_works():
    # Brightness on one thread writes rows top first. The main thread polls the first and last
    # rows: it can see the first written and the last not yet only while the call runs, which
    # it could not do if the call held the GIL. Tries for up to 20 s: on a busy machine of two
    # cores the main thread may get no time slice during a call of several milliseconds.
    src = numpy.zeros((4096, 4096, 4), numpy.uint8)
    deadline = time.monotonic() + 20
    tries = 0
    while time.monotonic() < deadline:
        tries += 1
        dst = numpy.zeros_like(src)
        worker = threading.Thread(target=zemcbmp.brightness, args=(dst, src, 1))
        seen_midway = False
        worker.start()
        while worker.is_alive() and not seen_midway:
            seen_midway = dst[0, 0, 0] == 1 and dst[-1, -1, 0] == 0
        worker.join()
        assert (dst[..., :3] == 1).all()
        if seen_midway:
            return
    raise AssertionError(f"no Python code ran during any of {tries} calls: the GIL was held")


def test_threads_calling_at_once_give_the_bytes_of_one(rng):
    src = random_image(rng, 120, 160, key=0xFF00FF, key_share=0.3)
    canvases = [random_image(rng, 240, 320) for _ in range(4)]
    expected = [c.copy() for c in canvases]

    def work(canvas, index):
        for step in range(30):
            zemcbmp.rotate(canvas, 160, 120, src, 7.0 * step + index, mask=True, smooth=True)
            zemcbmp.blend_in(canvas, step, index, src, 128)
            zemcbmp.brightness(canvas, canvas, -3)

    for index, canvas in enumerate(expected):
        work(canvas, index)
    zemcbmp.set_threads(4)  # the library's own workers join in where a call is large enough
    try:
        threads = [threading.Thread(target=work, args=(c, i)) for i, c in enumerate(canvases)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
    finally:
        zemcbmp.set_threads(1)
    for ours, theirs in zip(canvases, expected):
        numpy.testing.assert_array_equal(ours, theirs)
