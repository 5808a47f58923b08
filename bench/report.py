#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Writes the benchmark page and its charts from the JSON zem-bench saved (--benchmark_out).

    bench/report.py RESULTS.json PAGE.md CHART.png

CHART.png shows the time of each pipeline, a panel per effect and size; CHART-scaling.png
beside it the time against threads, when the results have scaling rows. Other tools' sections
of PAGE.md, each between `<!-- section:NAME -->` and `<!-- /section:NAME -->`, are kept, after
the generated page. Runs on Debian's python3 with python3-matplotlib.
"""
import json
import math
import os
import re
import sys
import textwrap
from dataclasses import dataclass

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
from matplotlib.patches import Patch  # noqa: E402
from matplotlib.ticker import FixedLocator, FuncFormatter, NullLocator  # noqa: E402

ROLES = ["ours", "peer", "prepared", "different", "floor", "target"]  # the page's order
GROUPS = ["brightness_pos", "brightness_neg", "blend_key", "blend", "rotate_nearest",
          "rotate_nearest_mask", "rotate_smooth", "rotate_smooth_mask"]
SIZES = ["demo", "4k"]
SCALING = "scaling_"
SCALING_EFFECTS = ["brightness_pos", "blend_key", "rotate_nearest", "rotate_smooth"]
COLOURS = {"ZemCBmp": "#2166ac", "OpenCV": "#d6604d", "pixman": "#3b9a3b", "memcpy": "#888888"}
REGIMES = ["loop", "fresh", "cold"]
REGIME_TEXT = {"loop": "loop", "fresh": "fresh destination", "cold": "cold caches"}
# Why each kind of target has its bound: a short name in the target tables, explained once
# under each table.
WHY_NAMES = {"memcpy": "copy speed", "peer": "ahead of peers", "pixman": "pixman's layout",
             "opencv-blend": "one pass", "per-pixel": "memory only", "scaling-memcpy":
             "threaded copy", "scaling-opencv": "same cores", "speed-up": "compute-bound",
             "windows": "same build"}
WHY = {
    "memcpy": "Brightness does one saturating add per byte, less work than the memory traffic: "
              "it should run at the speed of a plain copy of the same bytes.",
    "peer": "The same image from the best of the other libraries' pipelines: ours is built "
            "for these effects and should be clearly ahead.",
    "pixman": "pixman composites in the same memory layout; its key has to become alpha first, "
              "which ours does not need.",
    "opencv-blend": "OpenCV needs several passes (compare, blend, copy under a mask) for what "
                    "is one pass here.",
    "per-pixel": "A 4K image does not fit the caches and the demo's does; the cost per pixel "
                 "should not grow much more than memory makes it.",
    "scaling-memcpy": "On several threads brightness is bound by memory: near a copy of the "
                      "same bytes split over the same threads.",
    "scaling-opencv": "OpenCV at the same thread count, so both use the same cores.",
    "speed-up": "Rotation is compute-bound: four threads should give most of four times one.",
    "windows": "The Windows DLL is built from the same sources with the same flags: it should "
               "run as fast as the Linux library on the same CPU.",
}


@dataclass
class Row:
    group: str  # "rotate_smooth_mask"
    size: str  # "demo", "4k" or, for scaling rows, "t4"
    name: str  # "pixman_convert_transform"
    regime: str  # "loop", "fresh" or "cold"
    label: str  # what the pipeline does
    role: str
    time: float = 0.0  # median wall time of one call, microseconds
    cpu: float = 0.0  # median process CPU time, microseconds
    spread: float = 0.0  # coefficient of variation over the repetitions
    cpu_spread: float = 0.0
    rate: float = 0.0  # pixels of work per second
    reps: int = 0

    @property
    def library(self):
        if self.role in ("ours", "target"):
            return "ZemCBmp"
        if self.role == "floor":
            return "memcpy"
        return {"opencv": "OpenCV", "pixman": "pixman"}.get(self.name.split("_")[0], self.name)

    @property
    def ns_per_pixel(self):
        return 1e9 / self.rate if self.rate > 0 else 0.0

    @property
    def baseline(self):
        """A floor's name for what it measures: "copy of the blended area"."""
        return self.label.split(" (")[0].split(", rows split")[0]


class Results:
    def __init__(self, path):
        with open(path, encoding="utf-8") as f:
            doc = json.load(f)
        self.context = {k: v if isinstance(v, str) else json.dumps(v)
                        for k, v in doc.get("context", {}).items()}
        self.load = doc.get("context", {}).get("load_avg", [])
        unit = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
        rows = {}
        for b in doc.get("benchmarks", []):
            parts = b.get("run_name", "").split("/")
            if b.get("run_type") != "aggregate" or len(parts) < 3:
                continue
            # "group/size/pipeline/regime/..."; rows without a regime ran in the loop.
            regime = parts[3] if len(parts) > 3 and parts[3] in REGIMES else "loop"
            key = tuple(parts[:3]) + (regime,)
            if key not in rows:
                # Labels start with the role in brackets: "[peer] cv::add(...)".
                m = re.match(r"^\[(\w+)\] (.*)$", b.get("label", ""))
                role, label = (m.group(1), m.group(2)) if m else ("peer", b.get("label", ""))
                rows[key] = Row(*key, label, role if role in ROLES else "peer")
            row, scale = rows[key], unit.get(b.get("time_unit"), 1.0)
            if b["aggregate_name"] == "median":
                row.time, row.cpu = b["real_time"] * scale, b["cpu_time"] * scale
                row.rate, row.reps = b.get("pixels", 0.0), b.get("repetitions", 0)
            elif b["aggregate_name"] == "cv":
                row.spread, row.cpu_spread = b["real_time"], b["cpu_time"]
        if not rows:
            sys.exit(f"report.py: {path}: no aggregate results (run with --benchmark_repetitions)")

        def rank(order, key):
            return order.index(key) if key in order else len(order)

        # Interleaved repetitions leave the rows in random order: put them in the page's.
        self.rows = sorted(rows.values(), key=lambda r: (
            rank(GROUPS, r.group), r.group, rank(SIZES, r.size), r.size, ROLES.index(r.role),
            r.library, r.name, REGIMES.index(r.regime)))

    def value(self, key, default=""):
        return self.context.get(key, default)

    def title(self, group):
        return self.value("title " + group, group)

    def group(self, group, size, regime="loop"):
        return [r for r in self.rows if r.group == group and r.size == size and
                r.role != "target" and r.regime == regime]

    def fastest(self, group, size, role, library=None, regime="loop"):
        rows = [r for r in self.group(group, size, regime)
                if r.role == role and (library is None or r.library == library)]
        return min(rows, key=lambda r: r.time, default=None)

    def ours(self, group, size, regime="loop"):
        return self.fastest(group, size, "ours", regime=regime)

    def floor(self, group, size, regime="loop"):
        return self.fastest(group, size, "floor", regime=regime)

    def regimes(self):
        return [g for g in REGIMES if any(r.regime == g for r in self.rows)]

    def panels(self, scaling=False):
        """The (group, size) pairs that have rows in the loop, in the page's order."""
        seen = []
        for r in self.rows:
            if r.regime == "loop" and r.group.startswith(SCALING) == scaling and \
                    (r.group, r.size) not in seen:
                seen.append((r.group, r.size))
        return seen

    def thread_counts(self):
        return [int(n) for n in self.value("scaling_threads").split()]


@dataclass
class Target:
    what: str
    size: str
    against: str
    bound: float
    at_most: bool
    why: str  # a key of WHY, "" for information
    ratio: float = None  # as `bound` reads it; None when a row was not measured
    info: bool = False  # shown for fairness, not a target
    floor: bool = False  # a floor's own ratio: what the memory system imposes

    @property
    def met(self):
        return self.ratio is not None and (
            self.ratio <= self.bound if self.at_most else self.ratio >= self.bound)


def compare(what, size, fast, slow, bound, at_most, why, against=None, info=False):
    """How many times `fast` beats `slow`, required to be at least (at most) `bound`."""
    against = against or (slow.name if slow and slow is not fast else "")
    ratio = slow.time / fast.time if fast and slow and fast.time > 0 else None
    return Target(what, size, against, bound, at_most, why, ratio, info)


def single_targets(r):
    out = []
    for group in ("brightness_pos", "brightness_neg"):
        for size in SIZES:
            ours, floor = r.ours(group, size), r.floor(group, size)
            out.append(compare(r.title(group) + ": time / memcpy's", size, floor, ours, 1.25,
                               True, "memcpy", floor.name if floor else ""))
            out.append(compare(r.title(group) + ": best peer's time / ours", size, ours,
                               r.fastest(group, size, "peer"), 1.3, False, "peer"))
    group = "blend_key"
    for size in SIZES:
        ours = r.ours(group, size)
        out.append(compare(r.title(group) + ": pixman's best / ours", size, ours,
                           r.fastest(group, size, "peer", "pixman"), 1.5, False, "pixman"))
        out.append(compare(r.title(group) + ": pixman, sprite converted before timing / ours",
                           size, ours, r.fastest(group, size, "prepared", "pixman"), 1.5, False,
                           "", info=True))
        out.append(compare(r.title(group) + ": OpenCV's best / ours", size, ours,
                           r.fastest(group, size, "peer", "OpenCV"), 4, False, "opencv-blend"))
    for group in ("rotate_nearest", "rotate_nearest_mask", "rotate_smooth", "rotate_smooth_mask"):
        for size in SIZES:
            ours = r.ours(group, size)
            out.append(compare(r.title(group) + ": best peer's time / ours", size, ours,
                               r.fastest(group, size, "peer"), 2.5, False, "peer"))
            ready = r.fastest(group, size, "prepared")
            if ready:
                out.append(compare(r.title(group) + ": pixman, source converted before timing "
                                   "/ ours", size, ours, ready, 2.5, False, "", info=True))
    # Cost per pixel at 4k over that at the demo's size; the floor's own ratio beside it shows
    # how much of it the memory system alone imposes.
    for group in dict.fromkeys(g for g, _ in r.panels()):
        for what, pick, floor in (("cost per pixel", r.ours, False),
                                  ("memcpy floor's cost per pixel", r.floor, True)):
            small, large = pick(group, "demo"), pick(group, "4k")
            t = Target(f"{r.title(group)}: {what}, 4k / demo", "4k / demo",
                       small.name + " at demo size" if small else "", 1.5, True,
                       "" if floor else "per-pixel", info=floor, floor=floor)
            if small and large and small.ns_per_pixel > 0:
                t.ratio = large.ns_per_pixel / small.ns_per_pixel
            if not floor or t.ratio is not None:
                out.append(t)
    return out


def threads_text(n):
    return "1 thread" if n == 1 else f"{n} threads"


def scaling_point(r, effect, n, regime="loop"):
    group, size = SCALING + effect, f"t{n}"
    return (r.ours(group, size, regime), r.fastest(group, size, "peer", "OpenCV", regime),
            r.floor(group, size, regime))


def scaling_targets(r):
    out, counts = [], r.thread_counts()
    for effect in SCALING_EFFECTS:
        what = r.title(effect)
        for n in counts:
            ours, opencv, floor = scaling_point(r, effect, n)
            if effect.startswith("brightness"):
                # Bound by memory: near the threaded copy at every count, and ahead of OpenCV's
                # add (which does not scale) once several threads copy.
                out.append(compare(what + ": time / threaded memcpy's", threads_text(n), floor,
                                   ours, 1.25, True, "scaling-memcpy", "memcpy_threads"))
                if n < 4:
                    continue
            out.append(compare(what + ": OpenCV's time / ours", threads_text(n), ours, opencv,
                               1.5, False, "scaling-opencv"))
        if effect.startswith("rotate") and 4 in counts:
            # Compute-bound: four threads at least three times as fast as one.
            out.append(compare(what + ": time on 1 thread / on 4", "4 threads",
                               scaling_point(r, effect, 4)[0], scaling_point(r, effect, 1)[0], 3,
                               False, "speed-up", "zem, 1 thread"))
    return out


def regime_targets(r):
    """The bounds that hold in every regime: the demo's size in the loop and fresh, 3840 × 2160
    fresh and cold at 1, 4 and all threads (the scaling rows)."""
    out, regimes = [], r.regimes()
    for regime in (g for g in ("loop", "fresh") if g in regimes):
        where = f"demo, {REGIME_TEXT[regime]}"
        for group in ("brightness_pos", "brightness_neg"):
            ours, floor = r.ours(group, "demo", regime), r.floor(group, "demo", regime)
            out.append(compare(r.title(group) + ": time / memcpy's", where, floor, ours, 1.1,
                               True, "memcpy", floor.name if floor else ""))
        group = "rotate_smooth"
        out.append(compare(r.title(group) + ": OpenCV's time / ours", where,
                           r.ours(group, "demo", regime),
                           r.fastest(group, "demo", "peer", "OpenCV", regime), 3.3, False, "peer"))
        for group in ("rotate_smooth_mask", "rotate_nearest"):
            out.append(compare(r.title(group) + ": best peer's time / ours", where,
                               r.ours(group, "demo", regime),
                               r.fastest(group, "demo", "peer", regime=regime), 4.5, False,
                               "peer"))
    counts = r.thread_counts() if r.value("scaling_threads") else []
    for regime in (g for g in ("fresh", "cold") if g in regimes):
        for n in (c for c in counts if c in (1, 4) or c == counts[-1]):
            where = f"{threads_text(n)}, {REGIME_TEXT[regime]}"
            ours, _, floor = scaling_point(r, "brightness_pos", n, regime)
            out.append(compare(r.title("brightness_pos") + ": time / threaded memcpy's", where,
                               floor, ours, 1.15, True, "scaling-memcpy", "memcpy_threads"))
            for effect, bound in (("rotate_smooth", 2.5), ("rotate_nearest", 4)):
                ours, opencv, _ = scaling_point(r, effect, n, regime)
                out.append(compare(r.title(effect) + ": OpenCV's time / ours", where, ours,
                                   opencv, bound, False, "scaling-opencv"))
        if 4 in counts:
            for effect in ("rotate_nearest", "rotate_smooth"):
                out.append(compare(r.title(effect) + ": time on 1 thread / on 4",
                                   f"4 threads, {REGIME_TEXT[regime]}",
                                   scaling_point(r, effect, 4, regime)[0],
                                   scaling_point(r, effect, 1, regime)[0], 3.3, False,
                                   "speed-up", "zem, 1 thread"))
    return out


def three(rows, scale=1.0, unit=""):
    """"a / b / c" of the rows' medians, blank where a regime did not run."""
    return " / ".join(f"{x.time / scale:.2f}" if x else "–" for x in rows) + unit


def ratios(slow, fast):
    return " / ".join(f"{a.time / b.time:.2f}" if a and b and b.time > 0 else "–"
                      for a, b in zip(slow, fast))


def regimes_section(r, chart):
    regimes = r.regimes()
    met, counted, table = target_table(regime_targets(r), "Where")
    names = " / ".join(REGIME_TEXT[g] for g in regimes)
    md = ["## Regimes: the loop, a fresh destination, cold caches", "",
          "Every row once more with the destination rewritten before each call (*fresh "
          "destination*, as the demo redraws its canvas) and, at 3840 × 2160, with the caches "
          "also cleared of the images (*cold caches*, a new picture from memory), in the same "
          "interleaved run; see \"How it is measured\". The memcpy floors are in the same "
          "regime as the rows they bound.", "", f"{met} of {counted} regime targets met.", ""]
    md += table + [""]
    if chart:
        md += [f"![Time against threads in each regime, one panel per effect]({chart})", ""]
    md += [f"### Single-threaded, {names}", "",
           "Medians in µs, in the order " + names + " (– where a regime does not run).", "",
           "| Effect | Size | ZemCBmp | best peer | best peer / ours | floor | ours / floor |",
           "|---|---|---:|---:|---:|---:|---:|"]
    for group, size in r.panels():
        ours = [r.ours(group, size, g) for g in regimes]
        peer = [r.fastest(group, size, "peer", regime=g) for g in regimes]
        floor = [r.floor(group, size, g) for g in regimes]
        name = next((p.name for p in peer if p), "")
        md.append(f"| {r.title(group)} | {size} | {three(ours)} | {three(peer)} `{name}` | "
                  f"{ratios(peer, ours)} | {three(floor)} | {ratios(ours, floor)} |")
    md.append("")
    if not r.value("scaling_threads"):
        return md
    md += [f"### 3840 × 2160 on threads, {names}", "",
           "Medians in ms, in the order " + names + "; OpenCV at the same thread count, the "
           "floor split over the same threads.", "",
           "| Effect | Threads | ZemCBmp | OpenCV (best) | OpenCV / ours | floor | ours / floor "
           "| speed-up over 1 thread |", "|---|---:|---:|---:|---:|---:|---:|---:|"]
    for effect in SCALING_EFFECTS:
        one = [scaling_point(r, effect, 1, g)[0] for g in regimes]
        for n in r.thread_counts():
            points = [scaling_point(r, effect, n, g) for g in regimes]
            ours, opencv, floor = ([p[k] for p in points] for k in range(3))
            if not any(ours):
                continue
            md.append(f"| {r.title(effect)} | {n} | {three(ours, 1000)} | {three(opencv, 1000)} | "
                      f"{ratios(opencv, ours)} | {three(floor, 1000)} | {ratios(ours, floor)} | "
                      f"{ratios(one, ours)} |")
    return md + [""]


def read_timing(specs):
    """--timing SYSTEM=PATH files of zem-timing: {system: [{row: median µs}, ...]}."""
    runs = {}
    for spec in specs:
        system, path = spec.split("=", 1)
        rows = {}
        with open(path, encoding="utf-8") as f:
            for line in f:
                parts = line.strip().split("\t")
                if len(parts) >= 2 and not line.startswith("#"):
                    rows[parts[0]] = float(parts[1])
        runs.setdefault(system, []).append(rows)
    return runs


WINDOWS_SYSTEMS = {"windows": "Windows x86-64", "windows32": "Windows x86 (32-bit)"}


def windows_section(runs):
    """The timing runs side by side: the x86-64 DLL is held to the Linux library (the target);
    the 32-bit one, where it ran, is shown beside it."""
    linux = runs.get("linux", [])
    systems = [w for w in WINDOWS_SYSTEMS if runs.get(w)]
    md = ["## The Windows DLL under Wine beside the Linux library", ""]
    if not linux or not systems:
        return md + ["Not run: " + ("no Windows build (MinGW-w64 and the libraries built for it, "
                                    "`scripts/install-deps --windows`)" if linux else
                                    "no timing results") + ".", ""]
    met = counted = 0
    lines = []
    for row in linux[0]:
        lin = [run[row] for run in linux if row in run]
        effect, size, threads, regime = (row.split("/") + ["", "", "", ""])[:4]
        cells = [effect, size, threads[1:], regime, " / ".join(f"{t:.2f}" for t in lin)]
        verdict = ""
        for system in systems:
            win = [run[row] for run in runs[system] if row in run]
            if not win:
                cells += ["", ""]
                continue
            ratio = min(win) / min(lin)
            cells += [" / ".join(f"{t:.2f}" for t in win), f"{ratio:.2f}"]
            if system == "windows":
                counted += 1
                met += ratio <= 1.1
                verdict = "met" if ratio <= 1.1 else "**not met**"
        lines.append("| " + " | ".join(cells + [verdict]) + " |")
    heading = ["Effect", "Size", "Threads", "Regime", "Linux (µs)"]
    for system in systems:
        heading += [f"{WINDOWS_SYSTEMS[system]} under Wine (µs)", f"{WINDOWS_SYSTEMS[system]} / Linux"]
    heading.append("x86-64 ≤ 1.1 ×")
    md += ["`zem-timing` (bench/timing.cpp): our own calls alone, through the shared library "
           "(`libZemCBmp.so.1` built as the packages are; `ZemCBmp.dll` built as the Windows "
           "zips are, run under Wine), on the benchmark's pictures, one process after the other "
           "on the same CPU, Linux and Windows in turn, twice each. Each figure is the median "
           "of one run (31 calls at 3840 × 2160, 310 at the demo's size), in µs; the ratio is "
           "the lower Windows median over the lower Linux one. Target: the x86-64 DLL at most "
           "1.1 × on every row. " + WHY["windows"], "",
           f"{met} of {counted} rows within 10 %.", "",
           "| " + " | ".join(heading) + " |",
           "|---|---|---:|---|" + "---:|" * (1 + 2 * len(systems)) + "---|"]
    return md + lines + [""]


def duration(us):
    if us >= 10000:
        return f"{us / 1000:.1f} ms"
    return f"{us:.0f} µs" if us >= 100 else f"{us:.1f} µs"


def ratio_text(a, b):
    return f"{a.time / b.time:.2f}" if a and b and b.time > 0 else ""


def target_table(targets, size_heading):
    met = sum(t.met for t in targets if not t.info)
    lines = [f"| Target | {size_heading} | Compared with | Ratio | Required | | Why this bound |",
             "|---|---|---|---:|---|---|---|"]
    whys = list(dict.fromkeys(t.why for t in targets if t.why in WHY))
    for t in targets:
        verdict = ("not measured" if t.ratio is None else "(floor)" if t.floor
                   else "met" if t.met else "**not met**")
        what = f"*{t.what}*" if t.info else t.what
        ratio = f"{t.ratio:.2f} ×" if t.ratio is not None else ""
        required = "" if t.floor else f"{'≤' if t.at_most else '≥'} {t.bound:g} ×"
        lines.append(f"| {what} | {t.size} | {t.against} | {ratio} | {required} | {verdict} | "
                     f"{WHY_NAMES.get(t.why, '(information)')} |")
    lines += [""] + [f"- *{WHY_NAMES[w]}*: {WHY[w]}" for w in whys]
    return met, sum(not t.info for t in targets), lines


def machine(r):
    disable = r.value("zem_disable")
    load = ", ".join(f"{x:.1f}" for x in r.load[:3])
    busy = r.load and r.load[0] >= 1
    return [
        "## Machine", "", "| | |", "|---|---|",
        f"| CPU | {r.value('cpu_model')} ({r.value('num_cpus')} logical CPUs reported, "
        f"{r.value('mhz_per_cpu')} MHz) |",
        f"| Load average at the start (1, 5, 15 min) | {load or 'not reported'}"
        + ("; not idle: other work ran beside the benchmark, so the times are noisier than on "
           "a quiet machine |" if busy else " |"),
        f"| ZemCBmp kernels (`zem_kernel_name()`) | {r.value('zem_kernel')}"
        + (f" (`ZEMCBMP_DISABLE=\"{disable}\"`)" if disable else "") + " |",
        f"| ZemCBmp targets this CPU runs | {r.value('zem_targets')} |",
        f"| Compiled, not runnable on this CPU | {r.value('zem_unrunnable')} |",
        f"| OpenCV | {r.value('opencv')} |",
        f"| pixman | {r.value('pixman')} |",
        f"| Compiler | {r.value('compiler')} |", ""]


def medians(r):
    md = ["## Medians", "", "\"Time / ours\" is the row's median time over ZemCBmp's: above 1, "
          "ZemCBmp is faster.", ""]
    notes = {"prepared": " (conversion before timing)",
             "different": " (another result, for information)"}
    for group, size in r.panels():
        ours = r.ours(group, size)
        md += [f"### {r.title(group)}, {r.value('size ' + size, size)}", "",
               "| Pipeline | What it does | Median | ns / pixel | Spread | Time / ours |",
               "|---|---|---:|---:|---:|---:|"]
        for row in r.group(group, size):
            name = f"{row.library} `{row.name}`"
            name = f"**{name}**" if row.role == "ours" else name
            threads = " threads!" if row.cpu > 1.1 * row.time else ""  # work on other threads
            md.append(f"| {name} | {row.label}{notes.get(row.role, '')} | {duration(row.time)}"
                      f"{threads} | {row.ns_per_pixel:.3f} | {100 * row.spread:.1f} % | "
                      f"{ratio_text(row, ours)} |")
        md.append("")
    return md


def scaling_section(r, chart):
    met, counted, table = target_table(scaling_targets(r), "Threads")
    md = ["## Scaling at 3840 × 2160", "",
          "ZemCBmp (`zem_set_threads(n)`) against OpenCV (`cv::setNumThreads(n)`, TBB) at the "
          "same thread count n, with memcpy of the bytes the call writes (the destination for "
          "brightness, the blended area for blend, the source into the rotated area for "
          "rotation), its rows split over the same n threads (`cv::parallel_for_`), as the "
          f"floor; {r.value('scaling_size')}. Medians of the same run and interleaving as the "
          f"rows above ({r.value('num_cpus')} logical CPUs reported). Each row sets both thread "
          "counts and wakes both pools once before it is timed, and sets them back to 1 "
          "afterwards.", "", f"{met} of {counted} scaling targets met.", ""]
    md += table + ["", f"![Time against threads, one panel per effect]({chart})", ""]
    one = {e: scaling_point(r, e, 1)[0] for e in SCALING_EFFECTS}
    for effect in SCALING_EFFECTS:
        floor = scaling_point(r, effect, 1)[2]
        md += [f"### {r.title(effect)}", "",
               f"Floor: {floor.baseline if floor else 'memcpy'}.", "",
               "| Threads | ZemCBmp | spread | CPU / wall | OpenCV (best) | floor | "
               "OpenCV / ours | ours / floor | speed-up over 1 thread |",
               "|---:|---:|---:|---:|---:|---:|---:|---:|---:|"]
        for n in r.thread_counts():
            ours, opencv, floor = scaling_point(r, effect, n)
            if not ours:
                continue
            md.append(f"| {n} | {ours.time / 1000:.2f} ms | {100 * ours.spread:.1f} % | "
                      f"{ours.cpu / ours.time:.1f} | "
                      + (f"{opencv.time / 1000:.2f} ms `{opencv.name}`" if opencv else "")
                      + " | " + (f"{floor.time / 1000:.2f} ms" if floor else "")
                      + f" | {ratio_text(opencv, ours)} | {ratio_text(ours, floor)} | "
                      f"{ratio_text(one[effect], ours)} |")
        md.append("")
    return md


NOISE = 1.05


def clearly_faster(lower, picked):
    """More than 5 % lower median CPU time and a gap beyond twice its standard error: a median
    of n repetitions with coefficient of variation c has a relative error of about 1.25 c / √n."""
    if lower.cpu * NOISE >= picked.cpu:
        return False
    n = max(1, min(lower.reps, picked.reps))
    error = 1.25 * math.hypot(lower.cpu_spread, picked.cpu_spread) / math.sqrt(n)
    return picked.cpu - lower.cpu > 2 * error * picked.cpu


def simd_targets(r):
    names, picked = r.value("zem_targets").split(), r.value("zem_kernel")
    md = ["## SIMD targets", "",
          "Each ZemCBmp row once more with the kernels pinned to one target (through the "
          "disabled set `ZEMCBMP_DISABLE` fills), in the same interleaved run; every target drew "
          "the same bytes before timing. Median process CPU time of one call (which, unlike wall "
          "time, a busy machine's descheduling does not inflate); the picked target "
          f"({picked}) must not be clearly slower than any target below it: by more than "
          f"{100 * (NOISE - 1):.0f} % and more than twice the gap's standard error.", "",
          "| Effect | Size | " + " | ".join(f"**{n}**" if n == picked else n for n in names)
          + " | Picked vs the lower ones |", "|---|---|" + "---:|" * len(names) + "---|"]
    slower = compared = 0
    pinned = [(g, s) for g, s in r.panels() if any(
        x.group == g and x.size == s and x.role == "target" for x in r.rows)]
    for group, size in pinned:
        rows = {x.name[4:]: x for x in r.rows
                if x.group == group and x.size == size and x.role == "target"}
        cells, best, faster = [], None, []
        for name in names:
            row = rows.get(name)
            cells.append("" if not row else f"**{duration(row.cpu)}**" if name == picked
                         else duration(row.cpu))
            if row and name == picked:
                best = row
            elif row and best and clearly_faster(row, best):
                faster.append(f"{name} {best.cpu / row.cpu:.2f} × faster")
        compared += best is not None
        slower += bool(best and faster)
        verdict = ("not run" if not best else f"**{', '.join(faster)}**" if faster
                   else "not slower")
        md.append(f"| {r.title(group)} | {size} | " + " | ".join(cells) + f" | {verdict} |")
    return md + ["", f"The picked target is clearly slower than a lower one in {slower} of "
                 f"{compared} rows.", ""]


METHOD = """## How it is measured

- One run of `zem-bench` (`bench/`) measures every row with Google Benchmark: {reps}
  repetitions of each, run in random order across all rows (so a busy spell of the machine
  spreads over every row), and the median of the wall time of one call. "Spread" is the
  coefficient of variation over the repetitions: how noisy the machine was. (Debian's Google
  Benchmark library calls itself a debug build; that concerns its bookkeeping between timed
  batches, not the timed calls, which are compiled into the benchmark itself.)
- Single-threaded outside the scaling section: OpenCV gets `cv::setNumThreads(1)` (this
  OpenCV is built on TBB, where 0 would leave TBB's default pool in place); pixman and
  ZemCBmp (at its default `zem_set_threads(1)`) work on the calling thread.
  Process CPU time is taken next to wall time, and a row whose CPU time exceeds its wall
  time by more than 10 % is marked "threads!".
- Three regimes, on the same images (so the checks of the same bytes hold in each). *Loop*:
  the call repeated back to back, the destination not reset in between (no pipeline's work
  depends on what it holds), so at 3840 × 2160 the source, the destination and each
  worker's rows stay in the caches from one call to the next. *Fresh destination*: the
  destination rewritten from its background before each call, outside the timing, as the
  demo redraws its canvas before each call. *Cold caches*: besides, 96 MiB of scratch
  written before each call, so that the call starts from memory, as with a new picture.
  Fresh and cold rows time each call by itself (a steady clock around the call); the loop
  rows time the whole loop. The demo's size is measured in the loop and fresh (its images
  fit the caches either way), 3840 × 2160 in all three. The memcpy floors run in the same
  regime as the rows they bound. The SIMD target rows run in the loop only. Temporary
  images of the peer pipelines are allocated once, before timing.
- Floors (grey): memcpy of the bytes a call writes, not the same work: a copy of the
  destination for brightness, a copy of the blended area (the sprite rows that land on the
  canvas) for blend, a copy of the source into the rotated area (its rows into the
  destination box) for rotation. Their cost per pixel at 3840 × 2160 over that at the
  demo's size is what the memory system alone imposes on the cost-per-pixel target.
- Pixels of work: brightness counts the destination's pixels, blend the sprite pixels that
  land on the canvas, rotation the source's pixels (the area the rotated source covers).
- The pictures are synthetic, drawn at each size: a landscape-like photo, a bird on a
  magenta key background (56 % key pixels, a rim one step off the key), a rotation source
  with its top corners cut out in magenta (23 %). Blend puts the sprite's centre on the
  canvas centre; rotation turns the source by 30° about the canvas centre.
- Before timing, every pipeline's image is compared with ours in B, G and R (X is not
  compared: OpenCV treats it as a fourth channel, pixman's x8r8g8b8 ignores it). Brightness
  and blend must agree within 2 on every pixel. Rotations must agree within 2 on at least
  99 % of the pixels outside the edge zone (sample points within 1.5 source pixels of the
  source's border or next to a key pixel), where OpenCV neither antialiases nor keeps the
  key out of the filter; the rest are nearest-pixel ties and the peers' fixed-point
  coordinates (pixman 16.16 fed centre-relative coordinates, OpenCV 1/1024 pixel with 1/32
  bilinear steps). A peer that fails stops the run; the differences are listed above.
- Peers: each row's text says what it does. Brightness below 0 with pixman, which cannot
  subtract, inverts with DIFFERENCE against white, adds and inverts back, which is exact;
  the usual OVER with translucent black multiplies instead and is shown for information.
  The key reaches pixman as alpha: the sprite or source is converted to premultiplied
  a8r8g8b8 (key pixels 0) inside the timed call, since ours takes the key at call time; the
  same pipeline with the conversion done before timing is shown as a separate row, not used
  for the targets. OpenCV's smooth rotation does not antialias the edges (and its masked
  variant mixes key colour into the border pixels), so it does less work than ours.
- ZemCBmp's rows run on the target `zem_kernel_name()` names: the best one the CPU has,
  unless `ZEMCBMP_DISABLE` says otherwise (`make bench ZEMCBMP_DISABLE=avx3`). The rows
  `zem_AVX3`, `zem_AVX2`, ... run the same call with the kernels pinned to one target each,
  interleaved with all the others, for the SIMD targets table.
- The benchmark is built as the Debian packages are: Debian's build flags with
  `hardening=+all` (`dpkg-buildflags`), build type None, and on top the library's own
  optimisation level per file, which every build but Debug gives it (see "Build flags").
"""

BOUNDS = """### What bounds the fresh and cold regimes

Measured on the same machine with the rows of 3840 × 2160 on one thread (medians, 3 × 5
repetitions, changing only what the preparation leaves in the caches):

| Preparation before each call | Smooth rotation | Nearest rotation |
|---|---:|---:|
| none (loop) | 2.17 ms | 0.93 ms |
| destination rewritten (fresh) | 3.98 ms | 1.86 ms |
| destination rewritten, then the source read once | 2.43 ms | 1.27 ms |
| destination rewritten, then the destination read once | 4.48 ms | 2.18 ms |

Rewriting the 32 MiB destination pushes the 8 MiB source out of the 32 MiB last-level cache;
reading the destination back pushes it out as well. Most of what a fresh or cold
call adds is the source coming back from memory: a rotated row crosses the source's rows
diagonally, which the hardware prefetcher does not follow, so each new line waits for memory.
The destination's own lines are the smaller part. Asking for the source lines ahead in
software (each row a share of the lines of the row eight rows ahead; each tile row a share of
the next strip's) took the fresh smooth call from 3.9 to 3.0–3.4 ms, but the loop from 2.1 to
2.4–2.5 ms, so it is not in the library; asking for the destination lines ahead, for writing,
made the fresh call slower (7 ms).
"""

FLAGS = """## Build flags

Every build of the library but Debug (make run's RelWithDebInfo, Release, the Debian
packages' flags, the Windows DLL's RelWithDebInfo, this benchmark) compiles each of its files
at the level the library's CMakeLists.txt gives it, after the build type's flags, so the
kernels that ship run at the speed measured here:

| Files | Level | Why (medians of one call, this CPU, two runs of each build side by side) |
|---|---|---|
| `rotate_hwy.cc` (rotation kernels) | `-O3` | smooth rotation 14–17 % faster than at `-O2`: 23.9 against 27.8 µs at the demo's size, 2.28 against 2.42–2.66 ms at 3840 × 2160, masked likewise; nearest the same at both |
| every other file of the library | `-O2` | no difference beyond noise: brightness 2.4 µs at both (demo), blend and nearest rotation within 3 % |

The rest of the code (the demo, the tests, this benchmark's peers) keeps its build type's
flags. The packages' hardening flags (`-fstack-protector-strong`, `_FORTIFY_SOURCE`) stay in
their build and in this benchmark; make run's and the Windows DLL's builds have the same
optimisation levels without them.

Brightness at `-O3`, 1.5 × slower than at `-O2` in an earlier run, is not slower for its
code: built both ways, the same rows measured 2.32 and 2.37 µs. What varies is the process:
six starts of each build of the timing run measured 2.2–2.5 µs in most starts and 3.0–3.5 µs
in some, for either build, and in one earlier run of this page brightness +64 took 1.47 ×
memcpy while brightness −64, the same code on other images in the same process, took 1.07 ×.
The time depends on where a process's images land in memory, not on the flags; a machine
without hardware counters (this one: a virtual machine) cannot show which cache conflict it
is.
"""


def page(r, chart, scaling_chart, regimes_chart=None, timing=None):
    met, counted, table = target_table(single_targets(r), "Size")
    md = ["# Benchmarks", "",
          "<!-- Generated by scripts/run-bench (make bench); change bench/report.py, not this "
          "file. -->", "",
          "Every ZemCBmp function against the best OpenCV and pixman pipelines doing the same "
          "work, and memcpy of the bytes each call writes as the floor, single-threaded, then "
          f"the scaling over threads at 3840 × 2160, in one run of {r.value('date')}.", ""]
    md += machine(r)
    md += ["## Targets", "", f"{met} of {counted} targets met. Ratios of medians from this run; "
           "rows in italics are for information, not targets.", ""] + table
    md += ["", f"![Time of each pipeline, one panel per effect and size]({chart})", ""]
    md += medians(r)
    if scaling_chart:
        md += scaling_section(r, scaling_chart)
    if len(r.regimes()) > 1:
        md += regimes_section(r, regimes_chart) + [BOUNDS]
    if timing is not None:
        md += windows_section(timing)
    md += simd_targets(r)
    md += ["## Checks before timing", "",
           "Largest difference of B, G, R from ZemCBmp's image (0–255).", "",
           "| Row | Difference |", "|---|---|"]
    md += [f"| `{k[6:]}` | {v} |" for k, v in sorted(r.context.items()) if k.startswith("check ")]
    reps = max(row.reps for row in r.rows)
    return "\n".join(md + ["", METHOD.format(reps=reps), FLAGS])


def time_axis(axis):
    """Labels a log axis of microseconds as times."""
    axis.set_major_formatter(FuncFormatter(
        lambda us, _: f"{us / 1000:g} ms" if us >= 1000 else f"{us:g} µs"))
    axis.set_minor_locator(NullLocator())


def decade_ticks(low, high):
    """Ticks at 1, 2 and 5 of each decade, fewer where the axis spans several decades."""
    decades = math.log10(high / low)
    steps = (1, 2, 5) if decades < 2.2 else (1, 3) if decades < 3.5 else (1,)
    ticks, d = [], 10 ** math.floor(math.log10(low))
    while d <= high * 1.01:
        ticks += [m * d for m in steps if low <= m * d <= high * 1.01]
        d *= 10
    return ticks


def bar_chart(r, path):
    panels = r.panels()
    groups = list(dict.fromkeys(g for g, _ in panels))
    sizes = [s for s in SIZES if any(s == x for _, x in panels)]
    # Each line of panels as tall as its longest panel, so every bar has the same height.
    heights = [max(len(r.group(g, s)) for s in sizes) * 0.32 + 0.6 for g in groups]
    fig = plt.figure(layout="constrained", figsize=(8 * len(sizes), 1.2 + sum(heights)))
    # The legend gets a row of its own under the title, spanning the columns.
    grid = fig.add_gridspec(len(groups) + 1, len(sizes), height_ratios=[0.4] + heights)
    key = fig.add_subplot(grid[0, :])
    key.set_axis_off()
    axes = [[fig.add_subplot(grid[i + 1, j]) for j in range(len(sizes))]
            for i in range(len(groups))]
    fig.suptitle("ZemCBmp against OpenCV and pixman: median time of one call, single-threaded\n"
                 "log scale, shorter is faster; n× = the row's time over ZemCBmp's",
                 fontsize=13)
    for i, group in enumerate(groups):
        for j, size in enumerate(sizes):
            ax, rows = axes[i][j], r.group(group, size)
            if not rows:
                ax.set_axis_off()
                continue
            ours = r.ours(group, size)
            low = min(x.time for x in rows) / 2
            high = max(x.time for x in rows) * 4  # room for the values right of the bars
            y = range(len(rows))
            colours = [COLOURS.get(x.library, "#555555") for x in rows]
            bars = ax.barh(y, [x.time - low for x in rows], left=low, color=colours, height=0.7)
            for bar, row in zip(bars, rows):
                if row.role in ("prepared", "different"):  # part done before timing, or other
                    bar.set_alpha(0.45)
                    bar.set_hatch("//")
                text = duration(row.time)
                if ours and row is not ours and ours.time > 0:
                    n = row.time / ours.time
                    text += f"  {n:.2f}×" if n < 1 else f"  {n:.1f}×"
                ax.text(row.time * 1.08, bar.get_y() + bar.get_height() / 2, text, va="center",
                        fontsize=8)
            ax.set_yticks(list(y), [textwrap.fill(f"{x.baseline} (memcpy)", 26)
                                    if x.role == "floor" else x.name for x in rows], fontsize=8)
            ax.set_ylim(len(rows) - 0.5, -0.5)
            ax.set_xscale("log")
            ax.set_xlim(low, high)
            ax.xaxis.set_major_locator(FixedLocator(decade_ticks(low, high)))
            time_axis(ax.xaxis)
            ax.tick_params(axis="x", labelsize=8)
            ax.grid(axis="x", color="#e4e4e4")
            ax.set_axisbelow(True)
            canvas = r.value("size " + size, size).split(",")[0].removeprefix("canvas ")
            ax.set_title(f"{r.title(group)}, {canvas}", fontsize=10, loc="left",
                         fontweight="bold")
    handles = [Patch(color=c, label=n) for n, c in COLOURS.items()]
    handles.append(Patch(facecolor=COLOURS["pixman"], alpha=0.45, hatch="//",
                         label="hatched: work partly done before timing, or another result"))
    key.legend(handles=handles, loc="center", ncol=len(handles), fontsize=9, frameon=False)
    fig.savefig(path, dpi=100)
    plt.close(fig)


def thread_axes(ax, counts, times, title):
    """Log axes of one call's time in ms against the thread counts, framing `times`."""
    ax.set_xscale("log", base=2)
    ax.set_xticks(counts, [str(n) for n in counts])
    ax.xaxis.set_minor_locator(NullLocator())
    ax.set_xlabel("threads")
    ax.set_yscale("log")
    low, high = min(times) / 1.3, max(times) * 1.3
    ax.set_ylim(low, high)
    ax.yaxis.set_major_locator(FixedLocator(decade_ticks(low, high)))
    ax.yaxis.set_major_formatter(FuncFormatter(lambda ms, _: f"{ms:g} ms"))
    ax.yaxis.set_minor_locator(NullLocator())
    ax.grid(color="#e4e4e4")
    ax.set_title(title, fontsize=11, loc="left", fontweight="bold")


def scaling_chart(r, path):
    counts = r.thread_counts()
    fig, axes = plt.subplots(2, 2, figsize=(12, 8.4), layout="constrained")
    fig.suptitle(f"Time of one call at 3840 × 2160 against threads ({r.value('cpu_model')}, "
                 f"{r.value('num_cpus')} logical CPUs)\nlog scales, lower is faster",
                 fontsize=13)
    for ax, effect in zip(axes.flat, SCALING_EFFECTS):
        points = [scaling_point(r, effect, n) for n in counts]
        floor = next((p[2] for p in points if p[2]), None)
        series = [("ZemCBmp", COLOURS["ZemCBmp"], 0, "o-"),
                  ("OpenCV (best)", COLOURS["OpenCV"], 1, "s-"),
                  (f"{floor.baseline if floor else 'memcpy'} (memcpy)", COLOURS["memcpy"], 2,
                   "^--")]
        times = []
        for name, colour, k, style in series:
            xs = [n for n, p in zip(counts, points) if p[k]]
            ts = [p[k].time / 1000 for p in points if p[k]]
            times += ts
            ax.plot(xs, ts, style, color=colour, label=name, linewidth=2, markersize=5)
        one = points[0][0]
        if one:  # what perfect scaling of ours would give
            ax.plot(counts, [one.time / 1000 / n for n in counts], ":", color=COLOURS["ZemCBmp"],
                    alpha=0.6, label="ZemCBmp, 1 thread's time / n")
            times.append(one.time / 1000 / counts[-1])
        if not times:  # the effect did not run (a filtered run): an empty log axis cannot draw
            ax.set_axis_off()
            continue
        thread_axes(ax, counts, times, r.title(effect))
        ax.legend(fontsize=8, frameon=False)
    fig.savefig(path, dpi=100)
    plt.close(fig)


SECTION = re.compile(r"^<!-- section:([\w.-]+) -->\n.*?^<!-- /section:\1 -->\n", re.M | re.S)


def kept_sections(path, owned=()):
    """The sections of an existing page that other tools write, each between
    `<!-- section:NAME -->` and `<!-- /section:NAME -->`, in their order: the page is rewritten
    around them, never without them. Sections named in `owned` are this generator's own."""
    try:
        with open(path, encoding="utf-8") as f:
            old = f.read()
    except FileNotFoundError:
        return []
    return [m.group(0) for m in SECTION.finditer(old) if m.group(1) not in owned]


def regimes_chart(r, path):
    counts, regimes = r.thread_counts(), r.regimes()
    fig, axes = plt.subplots(2, 2, figsize=(12, 8.4), layout="constrained")
    fig.suptitle("Time of one call at 3840 × 2160 against threads, in each regime "
                 f"({r.value('cpu_model')})\nsolid: loop, dashed: fresh destination, dotted: "
                 "cold caches; log scales, lower is faster", fontsize=13)
    styles = {"loop": "-", "fresh": "--", "cold": ":"}
    for ax, effect in zip(axes.flat, SCALING_EFFECTS):
        times = []
        for regime in regimes:
            points = [scaling_point(r, effect, n, regime) for n in counts]
            for k, (name, colour, marker) in enumerate((("ZemCBmp", COLOURS["ZemCBmp"], "o"),
                                                        ("OpenCV", COLOURS["OpenCV"], "s"),
                                                        ("memcpy", COLOURS["memcpy"], "^"))):
                xs = [n for n, p in zip(counts, points) if p[k]]
                ts = [p[k].time / 1000 for p in points if p[k]]
                times += ts
                if ts:
                    ax.plot(xs, ts, styles[regime] + marker, color=colour, markersize=4,
                            linewidth=2 if k == 0 else 1.5,
                            label=f"{name}, {REGIME_TEXT[regime]}")
        if not times:
            ax.set_axis_off()
            continue
        thread_axes(ax, counts, times, r.title(effect))
        ax.legend(fontsize=7, frameon=False, ncol=len(regimes))
    fig.savefig(path, dpi=100)
    plt.close(fig)


def main(argv):
    args, timing = [], []
    it = iter(argv[1:])
    for a in it:
        if a == "--timing":
            timing.append(next(it, ""))
        else:
            args.append(a)
    if len(args) != 3:
        sys.exit("usage: bench/report.py RESULTS.json PAGE.md CHART.png [--timing SYSTEM=TSV]...")
    r = Results(args[0])
    chart = args[2]
    root, ext = os.path.splitext(chart)
    scaling = root + "-scaling" + ext if r.panels(scaling=True) else None
    regimes = root + "-regimes" + ext if scaling and len(r.regimes()) > 1 else None
    kept = kept_sections(args[1])
    text = page(r, os.path.basename(chart), scaling and os.path.basename(scaling),
                regimes and os.path.basename(regimes),
                read_timing(timing) if timing else None) + "\n"
    with open(args[1], "w", encoding="utf-8") as f:
        f.write(text + "".join("\n" + k for k in kept))
    bar_chart(r, chart)
    if scaling:
        scaling_chart(r, scaling)
    if regimes:
        regimes_chart(r, regimes)


if __name__ == "__main__":
    main(sys.argv)
