// SPDX-License-Identifier: MIT
#include "markdown.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

#include "scaling.h"
#include "targets.h"

namespace report {
namespace {

// Builds the Markdown benchmark page as a list of lines that markdown() joins with newlines at the
// end. Values come from the Results passed in, which are only read: context entries supply the
// machine facts and titles, rows supply the timings, and evaluate() supplies the verdicts. The
// small helpers turn microseconds, sizes, groups and roles into cell text, while simdTargets()
// builds one whole section from the pinned rows. Sections are added in page order, and an empty
// string after each block leaves the blank line that ends a Markdown table or paragraph.
QString number(double v, int precision = 2) { return QString::number(v, 'f', precision); }

// Fewer decimals are kept as the value grows, so cells stay about equally precise: 42.31 gives
// "42.3 µs", 250.4 gives "250 µs" and 12300 gives "12.3 ms". The unit is chosen before rounding,
// so 99.96 still takes the last branch and prints "100.0 µs".
QString duration(double microseconds) {
    if (microseconds >= 10000) return number(microseconds / 1000, 1) + QStringLiteral(" ms");
    if (microseconds >= 100) return number(microseconds, 0) + QString::fromUtf8(" µs");
    return number(microseconds, 1) + QString::fromUtf8(" µs");
}

// The readable title is looked up in the context under "size " plus the key, for example "size
// 4k". When the results carry no such entry, the raw key itself is shown.
QString sizeTitle(const Results &r, const QString &size) {
    const QString t = r.contextValue(QStringLiteral("size ") + size);
    return t.isEmpty() ? size : t;
}

// Works like sizeTitle() with "title " as the key prefix, so a group without a title in the
// results still gets a usable heading.
QString groupTitle(const Results &r, const QString &group) {
    const QString t = r.contextValue(QStringLiteral("title ") + group);
    return t.isEmpty() ? group : t;
}

// A row used more CPU than wall time: something ran on another thread.
bool multiThreaded(const Row &row) { return row.cpuTime > 1.1 * row.time; }

// The note is appended straight to the row's label, hence the leading space. Ours, Peer, Floor and
// Target rows get an empty string.
QString roleNote(Role role) {
    switch (role) {
        case Role::Prepared:
            return QStringLiteral(" (conversion before timing)");
        case Role::Different:
            return QStringLiteral(" (another result, for information)");
        default:
            return {};
    }
}

// A lower target counts as faster than the picked one when its median CPU time is more than
// 5 % lower and the gap exceeds twice its standard error: a median of n repetitions with
// coefficient of variation c has a relative standard error of about 1.25 c / sqrt(n).
constexpr double kNoise = 1.05;
bool clearlyFaster(const Row &lower, const Row &picked) {
    if (lower.cpuTime * kNoise >= picked.cpuTime) return false;
    // The smaller repetition count gives the larger, more cautious error. The floor of 1 keeps the
    // division below defined for a row whose repetitions stayed at 0 because no median was read.
    const double n = std::max(1, std::min(lower.repetitions, picked.repetitions));
    // The two relative spreads are combined as independent errors, by the root of the sum of their
    // squares.
    const double error = 1.25 * std::hypot(lower.cpuSpread, picked.cpuSpread) / std::sqrt(n);
    return picked.cpuTime - lower.cpuTime > 2 * error * picked.cpuTime;
}

// Our call pinned to each target, side by side: the picked target must be as fast as every
// target below it.
QStringList simdTargets(const Results &r) {
    // The table's columns follow this list, and Results::targets() walks the same context entry,
    // so header and cells come in the same order.
    const QStringList names =
        r.contextValue(QStringLiteral("zem_targets")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Must be spelled as in the target list: it is compared with the names for the bold header
    // and, after "zem_", with the row names to find the picked row.
    const QString picked = r.contextValue(QStringLiteral("zem_kernel"));
    QStringList md;
    // The percentage in the text is computed from kNoise, so it follows the constant that
    // clearlyFaster() uses: 100 × (1.05 − 1) prints as 5.
    md << QStringLiteral("## SIMD targets") << QString()
       << QStringLiteral(
              "Each ZemCBmp row once more with the kernels pinned to one target (through the "
              "disabled set `ZEMCBMP_DISABLE` fills), in the same interleaved run; every target "
              "drew the same bytes before timing. Median process CPU time of one call (which, "
              "unlike "
              "wall time, a busy machine's descheduling does not inflate); the picked target (%1) "
              "must not be clearly slower than any target below it: by more than %2 % and more "
              "than "
              "twice the gap's standard error.")
              .arg(picked)
              .arg(number(100 * (kNoise - 1), 0))
       << QString();
    // Header and separator grow together, one cell each per target, because Markdown renderers
    // accept a table only when both have the same number of columns.
    QString header = QStringLiteral("| Effect | Size |"), rule = QStringLiteral("|---|---|");
    for (const QString &name : names) {
        header +=
            QStringLiteral(" %1 |").arg(name == picked ? QStringLiteral("**%1**").arg(name) : name);
        rule += QStringLiteral("---:|");
    }
    md << header + QStringLiteral(" Picked vs the lower ones |") << rule + QStringLiteral("---|");
    // Groups and sizes are collected in order of first appearance. Results::load() has already
    // sorted the rows, so this is the page's order.
    QStringList groups, sizes;
    for (const Row &row : r.rows()) {
        if (row.role != Role::Target) continue;
        if (!groups.contains(row.group)) groups.append(row.group);
        if (!sizes.contains(row.size)) sizes.append(row.size);
    }
    // Only table lines where the picked target was measured count as compared; the others show
    // "not run" and affect neither number.
    int slower = 0, compared = 0;
    for (const QString &group : groups) {
        for (const QString &size : sizes) {
            const QList<const Row *> rows = r.targets(group, size);
            // The loops try each group with each size, including pairs that were never measured;
            // those produce no table line.
            if (rows.isEmpty()) continue;
            QString line = QStringLiteral("| %1 | %2 |").arg(groupTitle(r, group), size);
            // Stays null until the loop reaches the picked target. As the rows come best first,
            // only targets after it, the lower ones, are tested against it; a higher target is
            // printed but not judged. With AVX2 picked, for instance, an AVX3 row before it gets
            // its cell and no comparison.
            const Row *best = nullptr;
            QStringList faster;
            for (const Row *row : rows) {
                const bool isPicked = row->name == QStringLiteral("zem_") + picked;
                line += QStringLiteral(" %1 |").arg(
                    isPicked ? QStringLiteral("**%1**").arg(duration(row->cpuTime))
                             : duration(row->cpuTime));
                if (isPicked) {
                    best = row;
                } else if (best && clearlyFaster(*row, *best)) {
                    // mid(4) cuts off "zem_", so the cell names the bare target. The factor is
                    // picked time over lower time: 100 µs against 80 µs reads "1.25 × faster".
                    faster << QStringLiteral("%1 %2 × faster")
                                  .arg(row->name.mid(4), number(best->cpuTime / row->cpuTime));
                }
            }
            if (best) {
                ++compared;
                // Adds one at most per table line, however many lower targets beat the picked one.
                slower += !faster.isEmpty();
            }
            line += QStringLiteral(" %1 |").arg(
                !best              ? QStringLiteral("not run")
                : faster.isEmpty() ? QStringLiteral("not slower")
                                   : QStringLiteral("**%1**").arg(faster.join(", ")));
            md << line;
        }
    }
    md << QString()
       << QStringLiteral("The picked target is clearly slower than a lower one in %1 of %2 rows.")
              .arg(slower)
              .arg(compared)
       << QString();
    return md;
}

// Fixed text in a raw string, so quotes and backquotes need no escaping. %REPS% is its one
// placeholder, filled in at the end of markdown(). The other figures are typed in and do not
// follow the code: the 10 % behind "threads!" repeats the factor 1.1 in multiThreaded(), so the
// two have to be changed together.
const char kMethod[] = R"(## How it is measured

- One run of `zem-bench` (`bench/`) measures every row with Google Benchmark: %REPS%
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
- Floors (grey): memcpy of the bytes a call must move, not the same work: the destination
  for brightness, the covered sprite rows onto the canvas for blend, the source's rows into
  the destination box for rotation. Their cost per pixel at 3840 × 2160 over that at the
  demo's size is what the memory system alone imposes on the scaling target.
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
  bilinear steps). A peer that
  fails stops the run; the differences are listed below.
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
)";

}  // namespace

// Assembles the sections from top to bottom. `chartFile` goes into the image link unchanged, and
// the scaling chart's name is derived from it, so both images must lie where the page's relative
// links can find them. Context entries that are absent come back as empty strings and leave empty
// cells.
QString markdown(const Results &r, const QString &chartFile) {
    QStringList md;
    md << QStringLiteral("# Benchmarks") << QString()
       << QStringLiteral(
              "<!-- Generated by scripts/run-bench (make bench); change bench/report, "
              "not this file. -->")
       << QString()
       << QStringLiteral(
              "Every ZemCBmp function against the best OpenCV and pixman pipelines "
              "doing the same work, and memcpy of the destination as the floor, "
              "single-threaded, then the scaling over threads at 3840 × 2160, in one run "
              "of %1.")
              .arg(r.contextValue(QStringLiteral("date")))
       << QString();

    // The kernel row mentions `ZEMCBMP_DISABLE` only when the results recorded a value for it.
    // Where one arg() call takes several strings it fills the places in one pass, so a percent
    // sign with a digit inside a value is not taken for another place.
    md << QStringLiteral("## Machine") << QString() << QStringLiteral("| | |")
       << QStringLiteral("|---|---|")
       << QStringLiteral("| CPU | %1 (%2 logical CPUs reported, %3 MHz) |")
              .arg(r.contextValue(QStringLiteral("cpu_model")),
                   r.contextValue(QStringLiteral("num_cpus")),
                   r.contextValue(QStringLiteral("mhz_per_cpu")))
       << QStringLiteral("| ZemCBmp kernels (`zem_kernel_name()`) | %1%2 |")
              .arg(r.contextValue(QStringLiteral("zem_kernel")),
                   r.contextValue(QStringLiteral("zem_disable")).isEmpty()
                       ? QString()
                       : QStringLiteral(" (`ZEMCBMP_DISABLE=\"%1\"`)")
                             .arg(r.contextValue(QStringLiteral("zem_disable"))))
       << QStringLiteral("| ZemCBmp targets this CPU runs | %1 |")
              .arg(r.contextValue(QStringLiteral("zem_targets")))
       << QStringLiteral("| Compiled, not runnable on this CPU | %1 |")
              .arg(r.contextValue(QStringLiteral("zem_unrunnable")))
       << QStringLiteral("| OpenCV | %1 |").arg(r.contextValue(QStringLiteral("opencv")))
       << QStringLiteral("| pixman | %1 |").arg(r.contextValue(QStringLiteral("pixman")))
       << QStringLiteral("| Compiler | %1 |").arg(r.contextValue(QStringLiteral("compiler")))
       << QString();

    // Evaluated once and used twice: first for the summary count, which has to stand above the
    // table, then for the table itself.
    const QList<Target> targets = evaluate(r);
    int met = 0, counted = 0;
    for (const Target &t : targets) {
        // Informational entries appear in the table in italics but are left out of both numbers of
        // "met of counted".
        if (t.informational) continue;
        ++counted;
        // An unmeasured target still raises the total but never the number met, so absent rows
        // cannot make the summary look better.
        met += t.available && t.met;
    }
    md << QStringLiteral("## Targets") << QString()
       << QStringLiteral(
              "%1 of %2 targets met. Ratios of medians from this run; rows in "
              "italics are for information, not targets.")
              .arg(met)
              .arg(counted)
       << QString() << QStringLiteral("| Target | Size | Compared with | Ratio | Required | |")
       << QStringLiteral("|---|---|---|---:|---|---|");
    for (const Target &t : targets) {
        // The order of the tests matters. Availability comes first, because without a measurement
        // there is no ratio to judge; the floor comes next, so such an entry shows "(floor)"
        // whatever its met flag says.
        const QString verdict = !t.available ? QStringLiteral("not measured")
                                : t.bound    ? QStringLiteral("(floor)")
                                : t.met      ? QStringLiteral("met")
                                             : QStringLiteral("**not met**");
        const QString what = t.informational ? QStringLiteral("*%1*").arg(t.what) : t.what;
        // An unmeasured target leaves its ratio cell empty, and a floor entry leaves the required
        // cell empty. The cells themselves stay, which keeps the columns aligned.
        md << QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 |")
                  .arg(what, t.size, t.against,
                       t.available ? number(t.ratio) + QString::fromUtf8(" ×") : QString(),
                       t.bound ? QString() : t.required + QString::fromUtf8(" ×"), verdict);
    }
    md << QString()
       << QStringLiteral("![Time of each pipeline, one group per panel](%1)").arg(chartFile)
       << QString();

    md << QStringLiteral("## Medians") << QString()
       << QStringLiteral(
              "\"Time / ours\" is the row's median time over ZemCBmp's: above 1, "
              "ZemCBmp is faster.")
       << QString();
    // Pinned target rows are not filtered out here. They can add a group or size to the lists, but
    // group() below leaves them out, and a pair with nothing else in it is skipped.
    QStringList groups, sizes;
    for (const Row &row : r.rows()) {
        if (isScaling(row.group)) continue;  // their own section
        if (!groups.contains(row.group)) groups.append(row.group);
        if (!sizes.contains(row.size)) sizes.append(row.size);
    }
    for (const QString &group : groups) {
        for (const QString &size : sizes) {
            const QList<const Row *> rows = r.group(group, size);
            if (rows.isEmpty()) continue;
            // Null when this group and size have no row of ours; the rows are then still listed,
            // with the last column empty.
            const Row *ours = r.ours(group, size);
            md << QStringLiteral("### %1, %2").arg(groupTitle(r, group), sizeTitle(r, size))
               << QString()
               << QStringLiteral(
                      "| Pipeline | What it does | Median | ns / pixel | Spread | "
                      "Time / ours |")
               << QStringLiteral("|---|---|---:|---:|---:|---:|");
            for (const Row *row : rows) {
                // The pipeline's name is set as code. For our own row, the library and the name
                // are wrapped in bold together.
                QString name = QStringLiteral("%1 `%2`").arg(row->library(), row->name);
                if (row->role == Role::Ours) name = QStringLiteral("**%1**").arg(name);
                // A peer at 300 µs against our 200 µs gives 1.50, and our own row gives 1.00. The
                // guard covers both a missing row and a time left at 0 because no median was read.
                QString ratio = ours && ours->time > 0 ? number(row->time / ours->time) : QString();
                // This table shows wall time, whereas the SIMD table shows CPU time. The spread is
                // stored as a fraction, so 0.034 is printed as 3.4 %.
                md << QStringLiteral("| %1 | %2%3 | %4%5 | %6 | %7 % | %8 |")
                          .arg(name, row->label, roleNote(row->role), duration(row->time),
                               multiThreaded(*row) ? QStringLiteral(" threads!") : QString(),
                               number(row->nsPerPixel(), 3), number(100 * row->spread, 1), ratio);
            }
            md << QString();
        }
    }

    // main() writes the scaling chart under the same hasScaling() condition and names it with the
    // same scalingChartName(), so the link here and the saved file agree. Changing one side alone
    // would break the image.
    if (hasScaling(r)) md << scalingMarkdown(r, scalingChartName(chartFile)) << QString();
    // Appends the returned list line by line; its last entry is already the blank line that
    // separates the next section.
    md << simdTargets(r);

    md << QStringLiteral("## Checks before timing") << QString()
       << QStringLiteral("Largest difference of B, G, R from ZemCBmp's image (0–255).") << QString()
       << QStringLiteral("| Row | Difference |") << QStringLiteral("|---|---|");
    // Check results travel in the context under keys beginning with "check ". The map iterates in
    // key order, so the table is sorted by row name, and the prefix is cut off for display.
    const QString checkPrefix = QStringLiteral("check ");
    for (auto it = r.context().begin(); it != r.context().end(); ++it)
        if (it.key().startsWith(checkPrefix))
            md << QStringLiteral("| `%1` | %2 |").arg(it.key().mid(checkPrefix.size()), it.value());
    md << QString();

    // Takes the largest count over the rows, because a row without a median entry keeps 0
    // repetitions.
    int reps = 0;
    for (const Row &row : r.rows()) reps = std::max(reps, row.repetitions);
    // The constant contains characters outside ASCII, such as × and °, so it has to be decoded as
    // UTF-8 before the placeholder is replaced.
    md << QString::fromUtf8(kMethod).replace(QStringLiteral("%REPS%"), QString::number(reps));
    return md.join(QLatin1Char('\n'));
}

}  // namespace report
