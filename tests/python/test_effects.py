# SPDX-License-Identifier: MIT
"""The module's bytes are the C API's on the same arrays, and the header's formulas."""
import numpy
import pytest
import zemcbmp
from conftest import random_image

KEY = 0xFF00FF

# (name, function, dst size, src size, keyword arguments): each runs through the module and
# through the C API on copies of the same random pixels.
CASES = [
    ("brightness up", "brightness", (37, 53), (37, 53), dict(level=64)),
    ("brightness down", "brightness", (37, 53), (37, 53), dict(level=-64)),
    ("brightness beyond 255", "brightness", (5, 9), (5, 9), dict(level=10**30)),
    ("blend masked", "blend_in", (240, 320), (120, 174), dict(x=40, y=30, alpha=128)),
    ("blend clipped", "blend_in", (40, 50), (30, 30), dict(x=-7, y=25, alpha=200)),
    ("blend no mask", "blend_in", (40, 50), (30, 30), dict(x=3, y=4, alpha=77, mask=False)),
    ("blend other key", "blend_in", (40, 50), (30, 30), dict(x=0, y=0, alpha=255, key=0x123456)),
    ("blend outside", "blend_in", (40, 50), (30, 30), dict(x=10**9, y=0, alpha=255)),
    ("rotate nearest", "rotate", (240, 320), (120, 160), dict(cx=160, cy=120, degrees=30.0)),
    ("rotate masked", "rotate", (240, 320), (120, 160),
     dict(cx=100, cy=90, degrees=-47.5, mask=True)),
    ("rotate smooth", "rotate", (240, 320), (120, 160),
     dict(cx=160, cy=120, degrees=30.0, smooth=True)),
    ("rotate smooth masked", "rotate", (61, 67), (33, 41),
     dict(cx=30, cy=31, degrees=1000.25, smooth=True, mask=True)),
    ("rotate quarter", "rotate", (61, 67), (33, 41), dict(cx=-3, cy=20, degrees=90, key=0x0)),
]


@pytest.mark.parametrize("name,function,dst_size,src_size,kwargs", CASES, ids=[c[0] for c in CASES])
def test_bytes_match_the_c_api(capi, rng, name, function, dst_size, src_size, kwargs):
    key = kwargs.get("key", KEY)
    src = random_image(rng, *src_size, key=key, key_share=0.3)
    ours = random_image(rng, *dst_size)
    theirs = ours.copy()
    if function == "brightness":
        level = kwargs["level"]
        zemcbmp.brightness(ours, src, level)
        assert capi.brightness(theirs, src, max(-255, min(255, level))) == 0
    elif function == "blend_in":
        args = dict(kwargs)
        x, y, alpha = args.pop("x"), args.pop("y"), args.pop("alpha")
        zemcbmp.blend_in(ours, x, y, src, alpha, **args)
        x = min(x, 2**31 - 1)
        assert capi.blend_in(theirs, x, y, src, alpha, **args) == 0
    else:
        args = dict(kwargs)
        cx, cy, degrees = args.pop("cx"), args.pop("cy"), args.pop("degrees")
        zemcbmp.rotate(ours, cx, cy, src, degrees, **args)
        assert capi.rotate(theirs, cx, cy, src, degrees, **args) == 0
    numpy.testing.assert_array_equal(ours, theirs)


def test_brightness_and_blend_follow_the_formulas(rng):
    src = random_image(rng, 23, 31)
    dst = random_image(rng, 23, 31)
    zemcbmp.brightness(dst, src, 40)
    expected = numpy.clip(src.astype(int) + 40, 0, 255)
    expected[..., 3] = src[..., 3]
    numpy.testing.assert_array_equal(dst, expected)

    sprite = random_image(rng, 10, 12, key=KEY, key_share=0.5)
    before = random_image(rng, 23, 31)
    dst = before.copy()
    zemcbmp.blend_in(dst, 5, 7, sprite, 100)
    region = before[7:17, 5:17].astype(int)
    blended = (sprite.astype(int) * 100 + region * 155 + 127) // 255
    keyed = (sprite[..., 0] == 0xFF) & (sprite[..., 1] == 0x00) & (sprite[..., 2] == 0xFF)
    blended[keyed] = region[keyed]
    blended[..., 3] = region[..., 3]
    expected = before.copy()
    expected[7:17, 5:17] = blended
    numpy.testing.assert_array_equal(dst, expected)


def test_quarter_turn_is_a_pixel_permutation(rng):
    src = random_image(rng, 6, 8)
    dst = numpy.zeros((8, 6, 4), numpy.uint8)
    # Counter-clockwise on screen: the source's top row becomes the left column, read upwards.
    zemcbmp.rotate(dst, 3, 4, src, 90.0, smooth=True)
    numpy.testing.assert_array_equal(dst[..., :3], numpy.rot90(src, 1)[..., :3])
    assert (dst[..., 3] == 0).all()  # the X byte of dst is kept


def test_module_reports_the_library_it_runs(capi):
    assert zemcbmp.kernel_name() == capi.lib.zem_kernel_name().decode()
    assert zemcbmp.__version__ == zemcbmp.library_version()
