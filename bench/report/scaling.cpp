// SPDX-License-Identifier: MIT
#include "scaling.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "chartfonts.h"

namespace report {
namespace {

// Turns the rows measured at several thread counts into targets, a Markdown section and a chart.
// point() ties them together: from an effect and a count it forms the group, such as
// "scaling_blend_key", and the size, such as "t4", and fetches our row, OpenCV's best and the
// memcpy floor. Targets, tables and chart all walk kEffects and the counts listed in the context,
// so a row outside those lists is not shown. Rows that were not measured are null pointers, which
// each user has to allow for.
const QString kPrefix = QStringLiteral("scaling_");

// The effects in the order of the page; the rest of a group's name after the prefix.
const QStringList kEffects = {QStringLiteral("brightness_pos"), QStringLiteral("blend_key"),
                              QStringLiteral("rotate_nearest"), QStringLiteral("rotate_smooth")};

// Reads a list such as "1 2 4 16" and keeps its order. The chart takes the last entry as the right
// end of its axis and the logarithm of each, so the counts must be positive and ascending.
QList<int> threadCounts(const Results &r) {
    QList<int> counts;
    for (const QString &n : r.contextValue(QStringLiteral("scaling_threads"))
                                .split(QLatin1Char(' '), Qt::SkipEmptyParts))
        counts.append(n.toInt());
    return counts;
}

// Scaling rows carry the thread count in the size part of their name, so 4 threads are looked up
// as "t4".
QString sizeOf(int threads) { return QStringLiteral("t%1").arg(threads); }

// Looks the title up without the "scaling_" prefix, so an effect has the same heading here as in
// the single-threaded tables.
QString title(const Results &r, const QString &effect) {
    const QString t = r.contextValue(QStringLiteral("title ") + effect);
    return t.isEmpty() ? effect : t;
}

QString ms(double microseconds) { return QString::number(microseconds / 1000, 'f', 2); }

QString threadsText(int n) {
    return n == 1 ? QStringLiteral("1 thread") : QStringLiteral("%1 threads").arg(n);
}

// The three rows of one effect at one count.
struct Point {
    // The pointers lead into the Results' own rows and are null where nothing was measured. The
    // chart selects among them through pointers to members.
    const Row *ours = nullptr, *opencv = nullptr, *floor = nullptr;
};

// Only OpenCV's rows are considered as peers. The fastest is chosen anew for each count, so
// different pipelines can stand for OpenCV at different counts.
Point point(const Results &r, const QString &effect, int threads) {
    const QString group = kPrefix + effect, size = sizeOf(threads);
    return {r.ours(group, size), r.fastest(group, size, Role::Peer, QStringLiteral("OpenCV")),
            r.floor(group, size)};
}

}  // namespace

bool isScaling(const QString &group) { return group.startsWith(kPrefix); }

// Inserts before the last dot, so "benchmarks.png" becomes "benchmarks-scaling.png"; without a dot
// the suffix goes at the end. It accepts a bare file name as well as a path, and the page and
// main() rely on both giving the same file name.
QString scalingChartName(const QString &chartFile) {
    QString name = chartFile;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return name.insert(dot < 0 ? name.size() : dot, QStringLiteral("-scaling"));
}

// Decides for the page and for main() alike whether the scaling section and its chart exist.
bool hasScaling(const Results &r) {
    return std::any_of(r.rows().begin(), r.rows().end(),
                       [](const Row &row) { return isScaling(row.group); });
}

// Each label names its quotient, and the row passed first to compare() is the one below the line.
// With counts 1, 2, 4 and 16, brightness yields six entries (four against the floor, two against
// OpenCV), blend four and each rotation five, 20 in all.
QList<Target> evaluateScaling(const Results &r) {
    QList<Target> out;
    const QList<int> counts = threadCounts(r);
    for (const QString &effect : kEffects) {
        const QString what = title(r, effect);
        const bool brightness = effect.startsWith(QLatin1String("brightness"));
        for (const int n : counts) {
            const Point p = point(r, effect, n);
            // The OpenCV row can be missing, so its name is read only when the pointer is set.
            const QString against = p.opencv ? p.opencv->name : QString();
            if (brightness) {
                // Bound by memory: near the copy at every count, and ahead of OpenCV's add
                // (which does not scale) once several threads copy.
                out.append(compare(what + QStringLiteral(": time / threaded memcpy's"),
                                   threadsText(n), p.floor, p.ours, 1.25, true,
                                   QStringLiteral("memcpy_threads")));
                // With one or two threads brightness is held to the copy alone; the comparison
                // with OpenCV starts at four.
                if (n >= 4)
                    out.append(compare(what + QStringLiteral(": OpenCV's time / ours"),
                                       threadsText(n), p.ours, p.opencv, 1.5, false, against));
            } else {
                out.append(compare(what + QStringLiteral(": OpenCV's time / ours"), threadsText(n),
                                   p.ours, p.opencv, 1.5, false, against));
            }
        }
        // The speed-up target is fixed to four threads, so it is added only when that count was
        // part of the run.
        if (effect.startsWith(QLatin1String("rotate")) && counts.contains(4)) {
            // Compute-bound: four threads at least three times as fast as one.
            out.append(compare(what + QStringLiteral(": time on 1 thread / on 4"),
                               QStringLiteral("4 threads"), point(r, effect, 4).ours,
                               point(r, effect, 1).ours, 3, false,
                               QStringLiteral("zem, 1 thread")));
        }
    }
    return out;
}

// Returns the section as one string without a final newline; the caller adds the blank line after
// it. `chartFile` must already be the scaling chart's name, as it goes into the link unchanged.
QString scalingMarkdown(const Results &r, const QString &chartFile) {
    const QList<int> counts = threadCounts(r);
    QStringList md;
    md << QStringLiteral("## Scaling at 3840 × 2160") << QString()
       << QStringLiteral(
              "ZemCBmp (`zem_set_threads(n)`) against OpenCV (`cv::setNumThreads(n)`, TBB) at "
              "the same thread count n, and memcpy of the 3840 × 2160 destination with its "
              "rows split over the same n threads (`cv::parallel_for_`) as the floor; %1. "
              "Medians of the same run and interleaving as the rows above (%2 logical CPUs "
              "reported). Each row sets both thread counts and wakes both pools once before "
              "it is timed, and sets them back to 1 afterwards.")
              .arg(r.contextValue(QStringLiteral("scaling_size")),
                   r.contextValue(QStringLiteral("num_cpus")))
       << QString();

    const QList<Target> targets = evaluateScaling(r);
    int met = 0;
    // Every scaling target counts towards the total. One that was not measured cannot count as
    // met, even if its flag were set.
    for (const Target &t : targets) met += t.available && t.met;
    md << QStringLiteral("%1 of %2 scaling targets met.").arg(met).arg(targets.size()) << QString()
       << QStringLiteral("| Target | Threads | Compared with | Ratio | Required | |")
       << QStringLiteral("|---|---|---|---:|---|---|");
    for (const Target &t : targets) {
        const QString verdict = !t.available ? QStringLiteral("not measured")
                                : t.met      ? QStringLiteral("met")
                                             : QStringLiteral("**not met**");
        md << QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 |")
                  .arg(t.what, t.size, t.against,
                       t.available ? QString::number(t.ratio, 'f', 2) + QString::fromUtf8(" ×")
                                   : QString(),
                       t.required + QString::fromUtf8(" ×"), verdict);
    }
    md << QString()
       << QStringLiteral("![Time against threads, one panel per effect](%1)").arg(chartFile)
       << QString();

    for (const QString &effect : kEffects) {
        // The baseline for the last column. Without a one-thread row of ours that column stays
        // empty, while the others are still filled.
        const Point one = point(r, effect, 1);
        md << QStringLiteral("### %1").arg(title(r, effect)) << QString()
           << QStringLiteral(
                  "| Threads | ZemCBmp | spread | CPU / wall | OpenCV (best) | memcpy floor | "
                  "OpenCV / ours | ours / floor | speed-up over 1 thread |")
           << QStringLiteral("|---:|---:|---:|---:|---:|---:|---:|---:|---:|");
        for (const int n : counts) {
            const Point p = point(r, effect, n);
            // Our row is dereferenced below for time, spread and CPU time, so a count without it
            // gets no line, even if OpenCV or the floor was measured.
            if (!p.ours) continue;
            // Divides the first row's time by the second's, giving an empty cell when either is
            // missing or the divisor is 0. For the speed-up, 8000 µs on one thread and 2500 µs on
            // four give 3.20.
            auto ratio = [](const Row *a, const Row *b) {
                return a && b && b->time > 0 ? QString::number(a->time / b->time, 'f', 2)
                                             : QString();
            };
            // CPU over wall time shows how many threads were busy on average: 7.6 ms of CPU time
            // in 2.0 ms is 3.8. All nine values go in by one arg() call, so text already inserted
            // is not searched for places again.
            md << QStringLiteral("| %1 | %2 ms | %3 % | %4 | %5 | %6 | %7 | %8 | %9 |")
                      .arg(
                          QString::number(n), ms(p.ours->time),
                          QString::number(100 * p.ours->spread, 'f', 1),
                          QString::number(p.ours->cpuTime / p.ours->time, 'f', 1),
                          p.opencv
                              ? QStringLiteral("%1 ms `%2`").arg(ms(p.opencv->time), p.opencv->name)
                              : QString(),
                          p.floor ? ms(p.floor->time) + QStringLiteral(" ms") : QString(),
                          ratio(p.opencv, p.ours), ratio(p.ours, p.floor), ratio(one.ours, p.ours));
        }
        md << QString();
    }
    return md.join(QLatin1Char('\n'));
}

// Draws one panel per effect, two to a row, under a shared title and legend. The image size
// follows from the constants: four effects give 2 × 16 + 2 × 560 = 1152 pixels across and 2 × 16 +
// 50 + 2 × 330 = 742 down.
QImage scalingChart(const Results &r) {
    constexpr int kPanelWidth = 560, kPanelHeight = 330, kMargin = 16, kHeader = 50;
    constexpr int kLeft = 60, kRight = 20, kTop = 30, kBottom = 40;  // inside a panel
    const QList<int> counts = threadCounts(r);
    // Adding one before halving rounds up, so an odd number of effects would still get a row for
    // its last panel.
    const int columns = 2, rows = int(kEffects.size() + 1) / 2;
    QImage image(2 * kMargin + columns * kPanelWidth, 2 * kMargin + kHeader + rows * kPanelHeight,
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    // Without counts the axis has no end, and counts.back() below must not be called on an empty
    // list, so the blank image is returned.
    if (counts.isEmpty()) return image;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The names bind by position and therefore must follow the order of the fields in ChartFonts.
    const auto [font, bold, heading] = chartFonts(p.font());
    p.setFont(heading);
    p.drawText(QRect(kMargin, kMargin, image.width() - 2 * kMargin, 22),
               Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Time of one call at 3840 × 2160 against threads (%1)")
                   .arg(r.contextValue(QStringLiteral("cpu_model"))));

    struct Series {
        QString name;
        QColor colour;
        // A pointer to a member of Point, so one loop can draw all three lines by choosing which
        // row to read at each count.
        const Row *Point::*row;
    };
    const Series series[] = {
        {QStringLiteral("ZemCBmp"), QColor(0x21, 0x66, 0xac), &Point::ours},
        {QStringLiteral("OpenCV (best)"), QColor(0xd6, 0x60, 0x4d), &Point::opencv},
        {QStringLiteral("memcpy floor"), QColor(0x88, 0x88, 0x88), &Point::floor}};
    p.setFont(font);
    // Left edge of the next legend entry. Each one takes 18 pixels for swatch and gap, the
    // measured width of its text and 22 more, so a text 60 pixels wide moves the next entry by
    // 100.
    int lx = kMargin;
    for (const Series &s : series) {
        p.fillRect(QRect(lx, kMargin + 32, 14, 10), s.colour);
        const int tw = QFontMetrics(font).horizontalAdvance(s.name);
        p.setPen(Qt::black);
        p.drawText(QRect(lx + 18, kMargin + 26, tw + 4, 20), Qt::AlignLeft | Qt::AlignVCenter,
                   s.name);
        lx += 18 + tw + 22;
    }

    // Threads on a log-2 axis: 1, 2, 4 and all cores evenly where they double.
    const double maxLog = std::log2(double(counts.back()));
    for (qsizetype e = 0; e < kEffects.size(); ++e) {
        // Panels fill row by row: index 3 lands in the second column of the second row, at x = 16
        // + 560 = 576 and y = 16 + 50 + 330 = 396.
        const int px = kMargin + int(e % columns) * kPanelWidth;
        const int py = kMargin + kHeader + int(e / columns) * kPanelHeight;
        const QRect plot(px + kLeft, py + kTop, kPanelWidth - kLeft - kRight,
                         kPanelHeight - kTop - kBottom);
        // The vertical scale belongs to this panel alone and covers all three lines, so heights
        // cannot be compared between panels.
        double longest = 0;
        for (const int n : counts) {
            const Point pt = point(r, kEffects[e], n);
            for (const Series &s : series)
                if (const Row *row = pt.*(s.row)) longest = std::max(longest, row->time);
        }
        // An effect without measured times leaves its panel blank. This also keeps the division by
        // `longest` in y() defined.
        if (longest <= 0) continue;
        // With counts up to 16 maxLog is 4, so 4 threads sit at 2 / 4 of the width, 240 of 480
        // pixels. If 1 is the only count, maxLog is 0 and the point is placed at the left edge.
        auto x = [&](int n) {
            return plot.left() + (maxLog > 0 ? std::log2(double(n)) / maxLog : 0) * plot.width();
        };
        // Pixel rows grow downwards, so the time is subtracted from the bottom edge. Zero lies on
        // that edge: with a longest time of 8 ms, 2 ms is drawn 65 of the 260 pixels above it.
        auto y = [&](double us) { return plot.bottom() - us / longest * plot.height(); };

        p.setFont(bold);
        p.setPen(Qt::black);
        p.drawText(QRect(px, py, kPanelWidth, kTop - 6), Qt::AlignLeft | Qt::AlignBottom,
                   title(r, kEffects[e]));
        p.setFont(font);
        p.setPen(QColor(0xcc, 0xcc, 0xcc));
        p.drawRect(plot);
        // Starts at 1 because the frame's lower edge already marks zero. The lines split the
        // longest time into quarters, so their labels are seldom round numbers.
        for (int i = 1; i <= 4; ++i) {  // time grid, in ms
            const double us = longest * i / 4;
            p.setPen(QColor(0xe4, 0xe4, 0xe4));
            p.drawLine(QPointF(plot.left(), y(us)), QPointF(plot.right(), y(us)));
            p.setPen(Qt::black);
            p.drawText(QRectF(px, y(us) - 8, kLeft - 6, 16), Qt::AlignRight | Qt::AlignVCenter,
                       QString::number(us / 1000, 'f', 1) + QStringLiteral(" ms"));
        }
        // Labels stand at the measured counts only, each centred in a box of 60 pixels around its
        // position on the axis.
        for (const int n : counts) {
            p.setPen(Qt::black);
            p.drawText(QRectF(x(n) - 30, plot.bottom() + 4, 60, 16), Qt::AlignCenter,
                       QString::number(n));
        }
        p.drawText(QRect(plot.left(), plot.bottom() + 20, plot.width(), 16), Qt::AlignCenter,
                   QStringLiteral("threads"));
        for (const Series &s : series) {
            QPainterPath path;
            bool first = true;
            for (const int n : counts) {
                const Row *row = point(r, kEffects[e], n).*(s.row);
                // A count without a row gets no dot, and the line runs straight from the point
                // before it to the next one present.
                if (!row) continue;
                const QPointF at(x(n), y(row->time));
                // The path has to be opened at the first point that exists, which need not be the
                // first count; a lineTo() on an empty path would start from the image's origin.
                if (first)
                    path.moveTo(at);
                else
                    path.lineTo(at);
                first = false;
                // Dots are filled without an outline and drawn at once, while the line is only
                // collected, so it is painted over them afterwards.
                p.setPen(Qt::NoPen);
                p.setBrush(s.colour);
                p.drawEllipse(at, 3.5, 3.5);
            }
            // The brush must be cleared before the path is drawn, because drawPath() would
            // otherwise fill the area the line encloses.
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(s.colour, 2));
            p.drawPath(path);
        }
    }
    return image;
}

}  // namespace report
