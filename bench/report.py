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
# Where the targets were set: the issues that asked for the benchmark and for the threads.
SINGLE_SOURCE = "issue 2"
SCALING_SOURCE = "issue 12"


@dataclass
class Row:
    group: str  # "rotate_smooth_mask"
    size: str  # "demo", "4k" or, for scaling rows, "t4"
    name: str  # "pixman_convert_transform"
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
            key = tuple(parts[:3])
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
            r.library, r.name))

    def value(self, key, default=""):
        return self.context.get(key, default)

    def title(self, group):
        return self.value("title " + group, group)

    def group(self, group, size):
        return [r for r in self.rows if r.group == group and r.size == size and r.role != "target"]

    def fastest(self, group, size, role, library=None):
        rows = [r for r in self.group(group, size)
                if r.role == role and (library is None or r.library == library)]
        return min(rows, key=lambda r: r.time, default=None)

    def ours(self, group, size):
        return self.fastest(group, size, "ours")

    def floor(self, group, size):
        return self.fastest(group, size, "floor")

    def panels(self, scaling=False):
        """The (group, size) pairs that have rows, in the page's order."""
        seen = []
        for r in self.rows:
            if r.group.startswith(SCALING) == scaling and (r.group, r.size) not in seen:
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
    source: str
    ratio: float = None  # as `bound` reads it; None when a row was not measured
    info: bool = False  # shown for fairness, not a target
    floor: bool = False  # a floor's own ratio: what the memory system imposes

    @property
    def met(self):
        return self.ratio is not None and (
            self.ratio <= self.bound if self.at_most else self.ratio >= self.bound)


def compare(what, size, fast, slow, bound, at_most, source, against=None, info=False):
    """How many times `fast` beats `slow`, required to be at least (at most) `bound`."""
    against = against or (slow.name if slow and slow is not fast else "")
    ratio = slow.time / fast.time if fast and slow and fast.time > 0 else None
    return Target(what, size, against, bound, at_most, source, ratio, info)


def single_targets(r):
    out = []
    for group in ("brightness_pos", "brightness_neg"):
        for size in SIZES:
            ours, floor = r.ours(group, size), r.floor(group, size)
            out.append(compare(r.title(group) + ": time / memcpy's", size, floor, ours, 1.25,
                               True, SINGLE_SOURCE, floor.name if floor else ""))
            out.append(compare(r.title(group) + ": best peer's time / ours", size, ours,
                               r.fastest(group, size, "peer"), 1.3, False, SINGLE_SOURCE))
    group = "blend_key"
    for size in SIZES:
        ours = r.ours(group, size)
        out.append(compare(r.title(group) + ": pixman's best / ours", size, ours,
                           r.fastest(group, size, "peer", "pixman"), 1.5, False, SINGLE_SOURCE))
        out.append(compare(r.title(group) + ": pixman, sprite converted before timing / ours",
                           size, ours, r.fastest(group, size, "prepared", "pixman"), 1.5, False,
                           "", info=True))
        out.append(compare(r.title(group) + ": OpenCV's best / ours", size, ours,
                           r.fastest(group, size, "peer", "OpenCV"), 4, False, SINGLE_SOURCE))
    for group in ("rotate_nearest", "rotate_nearest_mask", "rotate_smooth", "rotate_smooth_mask"):
        for size in SIZES:
            ours = r.ours(group, size)
            out.append(compare(r.title(group) + ": best peer's time / ours", size, ours,
                               r.fastest(group, size, "peer"), 2.5, False, SINGLE_SOURCE))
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
                       "" if floor else SINGLE_SOURCE, info=floor, floor=floor)
            if small and large and small.ns_per_pixel > 0:
                t.ratio = large.ns_per_pixel / small.ns_per_pixel
            if not floor or t.ratio is not None:
                out.append(t)
    return out


def threads_text(n):
    return "1 thread" if n == 1 else f"{n} threads"


def scaling_point(r, effect, n):
    group, size = SCALING + effect, f"t{n}"
    return r.ours(group, size), r.fastest(group, size, "peer", "OpenCV"), r.floor(group, size)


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
                                   ours, 1.25, True, SCALING_SOURCE, "memcpy_threads"))
                if n < 4:
                    continue
            out.append(compare(what + ": OpenCV's time / ours", threads_text(n), ours, opencv,
                               1.5, False, SCALING_SOURCE))
        if effect.startswith("rotate") and 4 in counts:
            # Compute-bound: four threads at least three times as fast as one.
            out.append(compare(what + ": time on 1 thread / on 4", "4 threads",
                               scaling_point(r, effect, 4)[0], scaling_point(r, effect, 1)[0], 3,
                               False, SCALING_SOURCE, "zem, 1 thread"))
    return out


def duration(us):
    if us >= 10000:
        return f"{us / 1000:.1f} ms"
    return f"{us:.0f} µs" if us >= 100 else f"{us:.1f} µs"


def ratio_text(a, b):
    return f"{a.time / b.time:.2f}" if a and b and b.time > 0 else ""


def target_table(targets, size_heading):
    met = sum(t.met for t in targets if not t.info)
    lines = [f"| Target | {size_heading} | Compared with | Ratio | Required | | From |",
             "|---|---|---|---:|---|---|---|"]
    for t in targets:
        verdict = ("not measured" if t.ratio is None else "(floor)" if t.floor
                   else "met" if t.met else "**not met**")
        what = f"*{t.what}*" if t.info else t.what
        ratio = f"{t.ratio:.2f} ×" if t.ratio is not None else ""
        required = "" if t.floor else f"{'≤' if t.at_most else '≥'} {t.bound:g} ×"
        lines.append(f"| {what} | {t.size} | {t.against} | {ratio} | {required} | {verdict} | "
                     f"{t.source or '(information)'} |")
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
  batches, not the timed loop, which is compiled into the Release benchmark.)
- Single-threaded outside the scaling section: OpenCV gets `cv::setNumThreads(1)` (this
  OpenCV is built on TBB, where 0 would leave TBB's default pool in place); pixman and
  ZemCBmp (at its default `zem_set_threads(1)`) work on the calling thread.
  Process CPU time is taken next to wall time, and a row whose CPU time exceeds its wall
  time by more than 10 % is marked "threads!".
- The inputs are in memory before timing, as in the demo. The destination is not reset
  inside the timed loop: no pipeline's work depends on what the destination holds
  (brightness rewrites it; blend and rotation draw over it). Temporary images of the peer
  pipelines are allocated once, before timing.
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
- The targets' column "From" names the issue that set each one: {single} the
  single-threaded targets (the library against its peers, and the cost per pixel), {scaling}
  those of the scaling section.
"""


def page(r, chart, scaling_chart):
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
    md += simd_targets(r)
    md += ["## Checks before timing", "",
           "Largest difference of B, G, R from ZemCBmp's image (0–255).", "",
           "| Row | Difference |", "|---|---|"]
    md += [f"| `{k[6:]}` | {v} |" for k, v in sorted(r.context.items()) if k.startswith("check ")]
    reps = max(row.reps for row in r.rows)
    return "\n".join(md + ["", METHOD.format(reps=reps, single=SINGLE_SOURCE,
                                             scaling=SCALING_SOURCE)])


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
        ax.set_title(r.title(effect), fontsize=11, loc="left", fontweight="bold")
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


def main(argv):
    if len(argv) != 4:
        sys.exit("usage: bench/report.py RESULTS.json PAGE.md CHART.png")
    r = Results(argv[1])
    chart = argv[3]
    root, ext = os.path.splitext(chart)
    scaling = root + "-scaling" + ext if r.panels(scaling=True) else None
    kept = kept_sections(argv[2])
    text = page(r, os.path.basename(chart), scaling and os.path.basename(scaling)) + "\n"
    with open(argv[2], "w", encoding="utf-8") as f:
        f.write(text + "".join("\n" + k for k in kept))
    bar_chart(r, chart)
    if scaling:
        scaling_chart(r, scaling)


if __name__ == "__main__":
    main(sys.argv)
