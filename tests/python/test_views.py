# SPDX-License-Identifier: MIT
"""Images are used in place: numpy arrays, row-strided views, other buffers, overlaps."""
import numpy
import pytest
import zemcbmp
from conftest import random_image


def test_a_row_strided_view_is_written_in_place_and_nowhere_else(rng):
    canvas = random_image(rng, 50, 60)
    before = canvas.copy()
    view = canvas[10:30, 7:40]  # rows 240 bytes apart, 33 pixels each
    src = random_image(rng, 20, 33)
    zemcbmp.brightness(view, src, 17)

    expected = before.copy()
    contiguous = before[10:30, 7:40].copy()
    zemcbmp.brightness(contiguous, src, 17)
    expected[10:30, 7:40] = contiguous
    numpy.testing.assert_array_equal(canvas, expected)
    assert view.base is canvas  # still a view: nothing was copied back


def test_views_as_sources_read_only_their_pixels(rng):
    big = random_image(rng, 40, 40)
    sprite = big[3:19, 5:25]
    dst = random_image(rng, 30, 30)
    expected = dst.copy()
    zemcbmp.blend_in(dst, 4, 2, sprite, 90)
    zemcbmp.blend_in(expected, 4, 2, sprite.copy(), 90)
    numpy.testing.assert_array_equal(dst, expected)

    readonly = big[2:30, 1:33]
    readonly.flags.writeable = False  # a source need not be writable
    out, copy_out = numpy.zeros((50, 50, 4), numpy.uint8), numpy.zeros((50, 50, 4), numpy.uint8)
    zemcbmp.rotate(out, 25, 25, readonly, 33.0, smooth=True)
    zemcbmp.rotate(copy_out, 25, 25, readonly.copy(), 33.0, smooth=True)
    numpy.testing.assert_array_equal(out, copy_out)


@pytest.mark.parametrize("function", ["brightness", "blend_in", "rotate"])
def test_overlapping_views_act_as_if_the_source_were_copied_first(rng, function):
    canvas = random_image(rng, 40, 40)
    expected = canvas.copy()
    dst, src = canvas[5:35, 5:35], canvas[0:30, 2:32]
    calls = {
        "brightness": lambda d, s: zemcbmp.brightness(d, s, 50),
        "blend_in": lambda d, s: zemcbmp.blend_in(d, 3, 1, s, 140, mask=False),
        "rotate": lambda d, s: zemcbmp.rotate(d, 15, 15, s, 21.0, smooth=True),
    }
    calls[function](dst, src)
    calls[function](expected[5:35, 5:35], expected[0:30, 2:32].copy())
    numpy.testing.assert_array_equal(canvas, expected)


def test_in_place_on_the_same_array(rng):
    pixels = random_image(rng, 9, 11)
    expected = numpy.clip(pixels.astype(int) - 30, 0, 255)
    expected[..., 3] = pixels[..., 3]
    zemcbmp.brightness(pixels, pixels, -30)
    numpy.testing.assert_array_equal(pixels, expected)


def test_any_buffer_of_the_right_layout_works_in_place():
    memory = bytearray(3 * 2 * 4)
    view = memoryview(memory).cast("B", (3, 2, 4))
    src = numpy.full((3, 2, 4), 7, numpy.uint8)
    zemcbmp.brightness(view, src, 3)
    assert memory == bytes([10, 10, 10, 7]) * 6


def test_empty_images_and_numpy_integers():
    empty = numpy.zeros((0, 5, 4), numpy.uint8)
    zemcbmp.brightness(empty, empty, 1)
    dst = numpy.zeros((4, 4, 4), numpy.uint8)
    zemcbmp.rotate(dst, 2, 2, numpy.zeros((0, 0, 4), numpy.uint8), 10.0)
    src = numpy.full((2, 2, 4), 200, numpy.uint8)
    zemcbmp.blend_in(dst, numpy.int64(1), numpy.int16(1), src, numpy.uint8(255))
    assert (dst[1:3, 1:3, :3] == 200).all() and dst.sum() == 200 * 12
