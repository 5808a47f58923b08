#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""bench/report.py on a small saved run: the ratios, verdicts and counts of its target tables
and the "Time / ours" column, read back from the page it writes, and its charts written.

    tests/bench/report_test.py REPORT.py FIXTURE.json

Exits with 77 (skipped) where matplotlib, which the report draws with, is not installed.
"""
import json
import os
import subprocess
import sys
import tempfile
import unittest

try:
    import matplotlib  # noqa: F401
except ImportError:
    print("report_test: no matplotlib for this python3 (python3-matplotlib); skipped")
    sys.exit(77)

REPORT, FIXTURE = sys.argv[1:3] if len(sys.argv) >= 3 else (None, None)

# (target, size or threads) -> (ratio, verdict) as the page shows them. The fixture's times
# are in µs, ms and ns; ratios are the slower pipeline's time over the faster one's.
TARGETS = {
    ("brightness_pos: time / memcpy's", "demo"): ("1.11 ×", "met"),  # 100 / 90, ≤ 1.25
    ("brightness_pos: best peer's time / ours", "demo"): ("1.20 ×", "**not met**"),  # ≥ 1.3
    ("brightness_pos: time / memcpy's", "4k"): ("2.00 ×", "**not met**"),  # 2 ms / 1e6 ns
    ("brightness_pos: best peer's time / ours", "4k"): ("1.50 ×", "met"),
    ("brightness_neg: time / memcpy's", "demo"): ("", "not measured"),
    # The fastest pixman row, not the faster OpenCV one; the fastest OpenCV row of two.
    ("blend_key: pixman's best / ours", "demo"): ("8.00 ×", "met"),
    ("*blend_key: pixman, sprite converted before timing / ours*", "demo"): ("2.00 ×", "met"),
    ("blend_key: OpenCV's best / ours", "demo"): ("3.00 ×", "**not met**"),  # ≥ 4
    ("blend_key: pixman's best / ours", "4k"): ("", "not measured"),
    ("rotate_smooth: best peer's time / ours", "demo"): ("2.80 ×", "met"),
    ("*rotate_smooth: pixman, source converted before timing / ours*", "demo"):
        ("2.00 ×", "**not met**"),
    # Nanoseconds per pixel from the pixels-per-second counter: 2 at 4k over 1 at demo size.
    ("brightness_pos: cost per pixel, 4k / demo", "4k / demo"): ("2.00 ×", "**not met**"),
    ("*brightness_pos: memcpy floor's cost per pixel, 4k / demo*", "4k / demo"):
        ("4.00 ×", "(floor)"),
    ("blend_key: cost per pixel, 4k / demo", "4k / demo"): ("", "not measured"),
    ("rotate_smooth: time on 1 thread / on 4", "4 threads"): ("3.20 ×", "met"),  # ≥ 3
    ("rotate_smooth: OpenCV's time / ours", "4 threads"): ("2.00 ×", "met"),
    ("rotate_smooth: OpenCV's time / ours", "1 thread"): ("", "not measured"),
}

# Of the targets (information rows left out): 8 for brightness, 4 for blend, 8 for rotation,
# a cost per pixel for each of the 3 effects measured; 11 for scaling.
COUNTS = ["4 of 23 targets met.", "2 of 11 scaling targets met."]

# (medians section, pipeline) -> its time over ZemCBmp's.
TIME_OVER_OURS = {
    ("brightness_pos, demo", "zem"): "1.00",
    ("brightness_pos, demo", "memcpy"): "0.90",
    ("brightness_pos, demo", "opencv_add"): "1.50",
    ("brightness_pos, 4k", "memcpy"): "0.50",
    ("blend_key, demo", "pixman_preconverted_over"): "2.00",
}


def cells(line):
    return [c.strip() for c in line.strip().strip("|").split("|")]


class Report(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        cls.page = os.path.join(cls.dir.name, "page.md")
        cls.chart = os.path.join(cls.dir.name, "chart.png")
        subprocess.run([sys.executable, REPORT, FIXTURE, cls.page, cls.chart], check=True)
        with open(cls.page, encoding="utf-8") as f:
            cls.lines = f.read().splitlines()

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def test_targets(self):
        shown = {}
        for line in self.lines:
            c = cells(line)
            if len(c) == 7 and c[2] != "Compared with" and not c[0].startswith("---"):
                shown[(c[0], c[1])] = (c[3], c[5])
        for key, expected in TARGETS.items():
            with self.subTest(target=key):
                self.assertEqual(shown.get(key), expected)

    def test_counts(self):
        for count in COUNTS:
            with self.subTest(count=count):
                self.assertTrue(any(line.startswith(count) for line in self.lines))

    def test_time_over_ours(self):
        shown, section = {}, None
        for line in self.lines:
            if line.startswith("### "):
                section = line[4:]
            elif line.startswith("| ") and "`" in line and len(cells(line)) == 6:
                c = cells(line)
                shown[(section, c[0].split("`")[1])] = c[5]
        for key, expected in TIME_OVER_OURS.items():
            with self.subTest(row=key):
                self.assertEqual(shown.get(key), expected)

    def test_sections_of_other_tools_survive_a_rewrite(self):
        page = os.path.join(self.dir.name, "kept.md")
        python = ("<!-- section:python -->\n## Python binding\n\n| a | b |\n"
                  "<!-- /section:python -->\n")
        web = "<!-- section:web -->\nweb rows\n<!-- /section:web -->\n"
        unclosed = "<!-- section:broken -->\nno end marker\n"
        with open(page, "w", encoding="utf-8") as f:
            f.write("# Old page\n\nold text\n" + python + "between\n" + web + unclosed)
        for _ in range(2):  # a second rewrite keeps them once, not twice
            subprocess.run([sys.executable, REPORT, FIXTURE, page, self.chart], check=True)
        with open(page, encoding="utf-8") as f:
            text = f.read()
        self.assertNotIn("old text", text)
        self.assertNotIn("no end marker", text)
        self.assertEqual(text.count(python), 1)
        self.assertEqual(text.count(web), 1)
        self.assertLess(text.index(python), text.index(web))

    def test_page_explains_targets_without_issue_numbers(self):
        text = "\n".join(self.lines)
        self.assertNotRegex(text, r"(?i)\bissue\b|From:")
        self.assertIn("| Why this bound |", text)

    def test_charts(self):
        for path in (self.chart, os.path.join(self.dir.name, "chart-scaling.png")):
            with self.subTest(chart=path), open(path, "rb") as f:
                self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")


def aggregate(name, label, us, regime):
    suffix = "process_time/real_time" if regime == "loop" else "iterations:9/manual_time"
    return {"run_name": f"{name}/{regime}/{suffix}", "run_type": "aggregate", "repetitions": 9,
            "time_unit": "us", "label": label, "aggregate_name": "median", "real_time": us,
            "cpu_time": us, "pixels": 1e9}


# (row, regime, µs) of a run with the three regimes; the labels give the roles.
REGIME_ROWS = [
    ("brightness_pos/demo/zem", "[ours] zem", {"loop": 100, "fresh": 120}),
    ("brightness_pos/demo/memcpy", "[floor] copy", {"loop": 95, "fresh": 100}),
    ("brightness_pos/demo/opencv_add", "[peer] add", {"loop": 300, "fresh": 330}),
    ("scaling_rotate_smooth/t1/zem", "[ours] zem", {"loop": 2500, "fresh": 4000, "cold": 4400}),
    ("scaling_rotate_smooth/t1/opencv_warp", "[peer] warp",
     {"loop": 9000, "fresh": 11000, "cold": 11000}),
    ("scaling_rotate_smooth/t4/zem", "[ours] zem", {"loop": 650, "fresh": 1600, "cold": 1100}),
    ("scaling_rotate_smooth/t4/opencv_warp", "[peer] warp",
     {"loop": 2400, "fresh": 2800, "cold": 2860}),
]

# (target, where) -> (ratio, verdict).
REGIME_TARGETS = {
    ("brightness_pos: time / memcpy's", "demo, loop"): ("1.05 ×", "met"),  # ≤ 1.1
    ("brightness_pos: time / memcpy's", "demo, fresh destination"): ("1.20 ×", "**not met**"),
    ("rotate_smooth: OpenCV's time / ours", "1 thread, fresh destination"): ("2.75 ×", "met"),
    ("rotate_smooth: OpenCV's time / ours", "4 threads, fresh destination"):
        ("1.75 ×", "**not met**"),  # ≥ 2.5
    ("rotate_smooth: OpenCV's time / ours", "4 threads, cold caches"): ("2.60 ×", "met"),
    ("rotate_smooth: time on 1 thread / on 4", "4 threads, fresh destination"):
        ("2.50 ×", "**not met**"),  # ≥ 3.3
    ("rotate_smooth: time on 1 thread / on 4", "4 threads, cold caches"): ("4.00 ×", "met"),
}


class Regimes(unittest.TestCase):
    """A run with the fresh and cold regimes and the Windows timing run beside the Linux one."""

    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        d = cls.dir.name
        results = os.path.join(d, "results.json")
        rows = [aggregate(name, label, us, regime)
                for name, label, times in REGIME_ROWS for regime, us in times.items()]
        with open(results, "w", encoding="utf-8") as f:
            json.dump({"context": {"scaling_threads": "1 4", "date": "today"},
                       "benchmarks": rows}, f)
        timing = []
        for system, runs in (("linux", [(2.0, 100.0), (2.2, 101.0)]),
                             ("windows", [(2.1, 121.0), (2.4, 120.0)])):
            for i, (small, large) in enumerate(runs):
                path = os.path.join(d, f"{system}-{i}.tsv")
                with open(path, "w", encoding="utf-8") as f:
                    f.write(f"# zem-timing\nbrightness_pos/demo/t1/loop\t{small}\t310\n"
                            f"rotate_smooth/4k/t4/cold\t{large}\t31\n")
                timing += ["--timing", f"{system}={path}"]
        cls.page = os.path.join(d, "page.md")
        subprocess.run([sys.executable, REPORT, results, cls.page, os.path.join(d, "c.png")]
                       + timing, check=True)
        with open(cls.page, encoding="utf-8") as f:
            cls.lines = f.read().splitlines()
        cls.regimes_chart = os.path.join(d, "c-regimes.png")

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def test_regime_targets(self):
        shown = {}
        for line in self.lines:
            c = cells(line)
            if len(c) == 7:
                shown[(c[0], c[1])] = (c[3], c[5])
        for key, expected in REGIME_TARGETS.items():
            with self.subTest(target=key):
                self.assertEqual(shown.get(key), expected)

    def test_regimes_side_by_side(self):
        # Effect, threads, ours in the three regimes (ms), OpenCV's, their ratios.
        row = next(cells(x) for x in self.lines if x.startswith("| rotate_smooth | 4 |"))
        self.assertEqual(row[2:5], ["0.65 / 1.60 / 1.10", "2.40 / 2.80 / 2.86",
                                    "3.69 / 1.75 / 2.60"])

    def test_windows_rows(self):
        # The lower median of each system's runs: 2.1 / 2.0 within 10 %, 120 / 100 not.
        rows = {tuple(cells(x)[:4]): cells(x)[6:8] for x in self.lines
                if x.startswith("| brightness_pos | demo |") or x.startswith("| rotate_smooth | 4k |")}
        self.assertEqual(rows[("brightness_pos", "demo", "1", "loop")], ["1.05", "met"])
        self.assertEqual(rows[("rotate_smooth", "4k", "4", "cold")], ["1.20", "**not met**"])
        self.assertTrue(any(x.startswith("1 of 2 rows within 10 %") for x in self.lines))

    def test_regimes_chart(self):
        with open(self.regimes_chart, "rb") as f:
            self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")


if __name__ == "__main__":
    if REPORT is None:
        sys.exit(__doc__)
    unittest.main(argv=sys.argv[:1])
