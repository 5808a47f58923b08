#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The web toolkit's controls (platform/web) in headless Chromium, driven with real mouse and
key input through the DevTools protocol: each test loads the probe page (toolkit_probe.cpp)
afresh and checks the raw gestures the controls report, and what they show.
    toolkit_test.py BUILD_DIR    (the web preset's tree, with zemplatform-web-probe built)"""
import os
import shutil
import sys
import tempfile
import time
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
sys.path.insert(0, os.path.join(ROOT, "scripts", "lib"))
from headless import Chromium, StaticServer  # noqa: E402

CLICK, LINE_LEFT, LINE_RIGHT, PAGE_LEFT, PAGE_RIGHT, FIRST, LAST, THUMB_MOVED, THUMB_RELEASED, \
    POINTER_MOVED = range(10)
PAGE = """<!DOCTYPE html><html><head><meta charset="utf-8"><title>-</title>
<link rel="stylesheet" href="demo.css"></head><body><div id="zem-root"></div>
<div id="zem-error" role="alert" hidden></div><script src="dom.js"></script>
<script src="demo.js" data-module="zemplatform-web-probe.js" data-pictures=""></script>
</body></html>"""


def setUpModule():
    global site, server, browser
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "wasm")
    site = tempfile.mkdtemp(prefix="zemcbmp-probe-")
    for f in ("platform/web/dom.js", "app/web/demo.js", "app/web/demo.css"):
        shutil.copy(os.path.join(ROOT, f), site)
    for f in ("zemplatform-web-probe.js", "zemplatform-web-probe.wasm"):
        shutil.copy(os.path.join(build, "bin", f), site)
    with open(os.path.join(site, "index.html"), "w") as f:
        f.write(PAGE)
    server = StaticServer(site)
    browser = Chromium(800, 700)


def tearDownModule():
    browser.close()
    server.close()
    shutil.rmtree(site, ignore_errors=True)


class Toolkit(unittest.TestCase):
    def setUp(self):
        self.page = browser.open(server.url("index.html"))
        self.page.wait_for("document.title === 'Probe caption'")

    def tearDown(self):
        self.page.send("Page.close")

    def gestures(self, peer=None):
        got = self.page.evaluate("window.zemGestures || []")
        return [g for g in got if peer is None or g["peer"] == peer]

    def rect(self, name, part=None):
        """The element's box in page coordinates: {x, y, width, height}."""
        query = f"document.getElementById('{name}')"
        if part:
            query += f".querySelector('{part}')"
        return self.page.evaluate(f"(() => {{ const r = {query}.getBoundingClientRect(); "
                                  "return {x: r.x, y: r.y, width: r.width, height: r.height}; })()")

    def centre(self, name, part=None):
        r = self.rect(name, part)
        return r["x"] + r["width"] / 2, r["y"] + r["height"] / 2

    def test_caption_is_the_title_and_the_window_has_its_client_size(self):
        self.assertEqual("Probe caption", self.page.evaluate("document.title"))
        r = self.rect("probe")
        self.assertEqual((393, 506), (r["width"], r["height"]))

    def test_option_buttons_are_buttons_that_report_clicks_and_arrow_keys(self):
        self.assertEqual("BUTTON", self.page.evaluate("document.getElementById('right').tagName"))
        self.page.click(*self.centre("right"))
        self.assertEqual([CLICK], [g["type"] for g in self.gestures("right")])
        self.assertEqual("false", self.page.evaluate(
            "document.getElementById('right').getAttribute('aria-pressed')"),
            "the toolkit does not press it itself")
        self.page.evaluate("document.getElementById('left').focus()")
        self.page.key("ArrowRight")
        self.assertEqual(2, len(self.gestures("right")), "Right chooses the next button")
        self.assertEqual("right", self.page.evaluate("document.activeElement.id"))
        self.page.key("ArrowRight")
        self.assertEqual(1, len(self.gestures("left")), "and wraps round to the first")

    def test_check_box_is_a_real_one_whose_click_is_reported_not_applied(self):
        self.assertEqual("checkbox", self.page.evaluate("document.getElementById('check').type"))
        self.page.click(*self.centre("check"))
        self.assertEqual([CLICK], [g["type"] for g in self.gestures("check")])
        self.assertFalse(self.page.evaluate("document.getElementById('check').checked"))
        self.page.key(" ")  # it has the focus from the click
        self.assertEqual(2, len(self.gestures("check")))

    def test_tab_follows_the_order_and_reaches_the_pressed_option_only(self):
        self.page.key("Tab")
        self.assertEqual("left", self.page.evaluate("document.activeElement.id"))
        self.page.key("Tab")
        self.assertEqual("bar", self.page.evaluate("document.activeElement.id"),
                         "the unpressed option button is skipped")
        self.page.key("Tab")
        self.assertEqual("check", self.page.evaluate("document.activeElement.id"))
        self.page.key("Tab")
        self.assertNotEqual("hidden-check", self.page.evaluate("document.activeElement.id"),
                            "a covered frame takes no focus")

    def test_scroll_bar_reports_arrows_track_keys_and_drags(self):
        bar = self.rect("bar")
        y = bar["y"] + bar["height"] / 2
        thumb = self.rect("bar", ".zem-scroll-thumb")
        self.assertEqual(17, round(bar["height"]))
        self.page.click(bar["x"] + 5, y)
        self.page.click(bar["x"] + bar["width"] - 5, y)
        self.page.click(bar["x"] + 25, y)
        self.page.click(bar["x"] + bar["width"] - 25, y)
        for key in ("ArrowLeft", "ArrowUp", "ArrowRight", "ArrowDown", "PageUp", "PageDown",
                    "Home", "End"):
            self.page.key(key)
        self.assertEqual([LINE_LEFT, LINE_RIGHT, PAGE_LEFT, PAGE_RIGHT, LINE_LEFT, LINE_LEFT,
                          LINE_RIGHT, LINE_RIGHT, PAGE_LEFT, PAGE_RIGHT, FIRST, LAST],
                         [g["type"] for g in self.gestures("bar")])
        # The thumb in the middle (value 0 of -255..255) dragged to the right end and back a bit.
        tx = thumb["x"] + thumb["width"] / 2
        self.assertAlmostEqual(bar["x"] + bar["width"] / 2, tx, delta=1)
        before = len(self.gestures("bar"))
        self.page.drag([(tx, y), (tx + 40, y), (tx + 400, y), (tx + 60, y)])
        dragged = self.gestures("bar")[before:]
        self.assertEqual([THUMB_MOVED] * 3 + [THUMB_RELEASED], [g["type"] for g in dragged])
        positions = [g["position"] for g in dragged]
        self.assertEqual(255, positions[1], "past the end: the maximum")
        self.assertTrue(0 < positions[0] < positions[1] and 0 < positions[2] < 255, positions)
        self.assertEqual(positions[2], positions[3], "released where it was last")

    def test_held_arrow_repeats_until_released(self):
        bar = self.rect("bar")
        x, y = bar["x"] + 5, bar["y"] + bar["height"] / 2
        self.page.mouse("mouseMoved", x, y)
        self.page.mouse("mousePressed", x, y, 1, "left", 1)
        time.sleep(0.7)
        self.page.mouse("mouseReleased", x, y, 0, "left", 1)
        count = len(self.gestures("bar"))
        self.assertGreater(count, 2, "repeated while held")
        time.sleep(0.2)
        self.assertEqual(count, len(self.gestures("bar")), "and stops when let go")

    def test_picture_box_shows_its_bitmap_and_reports_pointer_moves(self):
        pixels = self.page.evaluate("""(() => {
            const c = document.querySelector('[data-name=box] canvas');
            const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            let wrong = 0;
            for (let y = 0; y < 240; ++y) for (let x = 0; x < 320; ++x) {
                const i = 4 * (y * c.width + x);
                if (d[i] !== ((x ^ y) & 255) || d[i + 1] !== (y & 255) || d[i + 2] !== (x & 255)) ++wrong;
            }
            return {w: c.width, h: c.height, wrong};
        })()""")
        self.assertEqual({"w": 320, "h": 240, "wrong": 0}, pixels)
        canvas = self.rect("box", "canvas")
        self.page.mouse("mouseMoved", canvas["x"] + 100, canvas["y"] + 90)
        self.page.mouse("mouseMoved", canvas["x"], canvas["y"])
        moves = self.gestures("box")
        self.assertEqual([POINTER_MOVED, POINTER_MOVED], [g["type"] for g in moves])
        self.assertEqual((100, 90, 320, 240), (moves[0]["x"], moves[0]["y"], moves[0]["w"], moves[0]["h"]))
        self.assertEqual((0, 0), (moves[1]["x"], moves[1]["y"]))

    def test_picture_box_repaints_at_whole_device_pixels_when_the_ratio_changes(self):
        self.page.send("Emulation.setDeviceMetricsOverride",
                       {"width": 800, "height": 700, "deviceScaleFactor": 2, "mobile": False})
        self.page.wait_for("document.querySelector('[data-name=box] canvas').width === 640")
        pixels = self.page.evaluate("""(() => {
            const c = document.querySelector('[data-name=box] canvas');
            const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            let wrong = 0;
            for (let y = 0; y < 480; ++y) for (let x = 0; x < 640; ++x) {
                const i = 4 * (y * 640 + x), u = x >> 1, v = y >> 1;
                if (d[i] !== ((u ^ v) & 255) || d[i + 1] !== (v & 255) || d[i + 2] !== (u & 255)) ++wrong;
            }
            const r = c.getBoundingClientRect();
            return [c.height, r.width, r.height, wrong];
        })()""")
        self.assertEqual([480, 320, 240, 0], pixels, "twice the pixels, each a 2 x 2 block")

    def test_ticks_count_milliseconds_and_an_error_shows_in_the_page(self):
        first = self.page.evaluate("Module._zem_probe_ticks()")
        time.sleep(0.05)
        later = self.page.evaluate("Module._zem_probe_ticks()")
        self.assertTrue(40 <= later - first < 1000, (first, later))
        try:
            self.page.evaluate("Module._zem_probe_error()")
        except Exception:
            pass  # the program's exit unwinds through the call
        self.assertEqual("Probe error", self.page.evaluate("document.getElementById('zem-error').textContent"))
        self.assertFalse(self.page.evaluate("document.getElementById('zem-error').hidden"))
        self.assertEqual("none", self.page.evaluate("document.getElementById('probe').style.display"))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
