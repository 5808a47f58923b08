# SPDX-License-Identifier: MIT
"""The stubs match the module, its docstrings carry the header's formulas, and the Pillow
helpers convert both ways."""
import ast
import inspect
import os
import re

import numpy
import pytest
import zemcbmp
from PIL import Image

HERE = os.path.dirname(__file__)
SOURCE = os.path.join(HERE, "..", "..")


def stub_functions():
    with open(os.path.join(os.path.dirname(zemcbmp.__file__), "__init__.pyi")) as f:
        tree = ast.parse(f.read())
    return {node.name: node for node in tree.body if isinstance(node, ast.FunctionDef)}


def test_the_stubs_name_every_function_with_its_parameters_and_defaults():
    stubs = stub_functions()
    assert set(stubs) == set(zemcbmp.__all__)
    for name, node in stubs.items():
        parameters = inspect.signature(getattr(zemcbmp, name)).parameters
        args = node.args.args
        assert [a.arg for a in args] == list(parameters), name
        defaults = [ast.literal_eval(d) for d in node.args.defaults]
        assert defaults == [p.default for p in parameters.values()
                            if p.default is not inspect.Parameter.empty], name


def header_formulas():
    """The formula lines of zemcbmp.h, in the docstrings' ASCII."""
    with open(os.path.join(SOURCE, "zemcbmp", "include", "zemcbmp.h"), encoding="utf-8") as f:
        header = f.read()
    lines = [line.strip(" *") for line in header.splitlines()]
    wanted = [l for l in lines if re.match(r"(d = \(s|dx = X|u = cos|v = sin)", l)]
    wanted += re.findall(r"B, G, R of dst = clamp\([^)]*\)", header)
    table = {"×": "*", "−": "-", "θ": "t", "·": "*", "    (integer division)": ""}
    out = []
    for line in wanted:
        for old, new in table.items():
            line = line.replace(old, new)
        out.append(re.sub(r"\s+", " ", line.replace(") / 255", ") // 255")).strip())
    return out


def test_help_gives_the_headers_formulas():
    formulas = header_formulas()
    assert len(formulas) == 5, formulas
    docs = " ".join(re.sub(r"\s+", " ", getattr(zemcbmp, f).__doc__)
                    for f in ("brightness", "blend_in", "rotate"))
    for formula in formulas:
        assert formula in docs, formula


def test_pillow_images_convert_both_ways_and_brightness_matches_point(rng):
    rgb = Image.fromarray(rng.integers(0, 256, (30, 40, 3), dtype=numpy.uint8), "RGB")
    pixels = zemcbmp.from_pil(rgb)
    assert pixels.shape == (30, 40, 4) and pixels.dtype == numpy.uint8
    numpy.testing.assert_array_equal(pixels[..., 2::-1], numpy.asarray(rgb))  # B, G, R
    assert (pixels[..., 3] == 255).all()
    assert zemcbmp.to_pil(pixels).tobytes() == rgb.tobytes()

    zemcbmp.brightness(pixels, pixels, 64)
    assert zemcbmp.to_pil(pixels).tobytes() == rgb.point(lambda v: min(255, v + 64)).tobytes()

    rgba = Image.fromarray(rng.integers(0, 256, (5, 6, 4), dtype=numpy.uint8), "RGBA")
    assert zemcbmp.to_pil(zemcbmp.from_pil(rgba), "RGBA").tobytes() == rgba.tobytes()
    with pytest.raises(ValueError):
        zemcbmp.to_pil(pixels, "L")
