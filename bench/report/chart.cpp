// SPDX-License-Identifier: MIT
#include "chart.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QStringList>
#include <algorithm>

#include "chartfonts.h"
#include "scaling.h"

namespace report {
namespace {

// Paints the benchmark results as one image: a grid with a line per group and a column per size,
// where each panel holds one horizontal bar per row. Groups and sizes are collected first, then
// line heights, since the image size must be known before painting; heading, legend and panels
// follow. Bars are scaled within their panel, so lengths in different panels cannot be compared.
constexpr int kPanelWidth = 660;
constexpr int kNameWidth = 220;   // row names, left of the bars
constexpr int kValueWidth = 130;  // times, right of the bars
constexpr int kBarHeight = 16;
constexpr int kBarGap = 5;
constexpr int kTitleHeight = 26;
constexpr int kPanelGap = 18;
constexpr int kMargin = 16;

// The role is tested before the library, and any library other than OpenCV falls through to green.
// Alpha is applied last, so a pale bar keeps its library's hue. The legend in chart repeats these
// values and must change with them.
QColor colour(const Row &row) {
    QColor c;
    if (row.role == Role::Ours)
        c = QColor(0x21, 0x66, 0xac);
    else if (row.role == Role::Floor)
        c = QColor(0x88, 0x88, 0x88);
    else if (row.library() == QLatin1String("OpenCV"))
        c = QColor(0xd6, 0x60, 0x4d);
    else
        c = QColor(0x3b, 0x9a, 0x3b);
    if (row.role == Role::Prepared || row.role == Role::Different) c.setAlpha(110);
    return c;
}

// Takes microseconds. 12.34 gives "12.3 µs", 250 gives "250 µs", and the switch to milliseconds
// comes at 10000, shown as "10.0 ms".
QString duration(double us) {
    if (us >= 10000) return QString::number(us / 1000, 'f', 1) + QStringLiteral(" ms");
    return QString::number(us, 'f', us >= 100 ? 0 : 1) + QString::fromUtf8(" µs");
}

}  // namespace

QImage chart(const Results &r) {
    QStringList groups, sizes;
    for (const Row &row : r.rows()) {
        if (isScaling(row.group)) continue;  // their own chart
        if (!groups.contains(row.group)) groups.append(row.group);
        if (!sizes.contains(row.size)) sizes.append(row.size);
    }
    auto rowsOf = [&](const QString &group, const QString &size) { return r.group(group, size); };
    QList<int> heights;  // per group: the tallest panel of its line
    for (const QString &group : groups) {
        // The fullest panel sets the height for the whole line, so the next group starts level in
        // every column. Six rows need 26 + 6 × 21 = 152 pixels.
        qsizetype most = 0;
        for (const QString &size : sizes) most = std::max(most, rowsOf(group, size).size());
        heights.append(kTitleHeight + int(most) * (kBarHeight + kBarGap));
    }
    const int headerHeight = 54;
    int height = 2 * kMargin + headerHeight;
    for (int h : heights) height += h + kPanelGap;
    const int width = 2 * kMargin + int(sizes.size()) * kPanelWidth;

    // The format has no alpha channel, so the pale colours blend into the white fill, which also
    // replaces the uninitialised pixels of a new QImage.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const auto [font, bold, heading] = chartFonts(p.font());

    p.setFont(heading);
    p.setPen(Qt::black);
    p.drawText(QRect(kMargin, kMargin, width - 2 * kMargin, 22), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("ZemCBmp against OpenCV and pixman: median time of one call, "
                              "shorter is faster; n× = time over ZemCBmp's (%1)")
                   .arg(r.contextValue(QStringLiteral("cpu_model"))));
    p.setFont(font);
    // Legend.
    const QList<QPair<QString, QColor>> legend = {
        {QStringLiteral("ZemCBmp"), QColor(0x21, 0x66, 0xac)},
        {QStringLiteral("OpenCV"), QColor(0xd6, 0x60, 0x4d)},
        {QStringLiteral("pixman"), QColor(0x3b, 0x9a, 0x3b)},
        {QStringLiteral("memcpy"), QColor(0x88, 0x88, 0x88)},
        {QStringLiteral("pale: work partly done before timing, or another result"),
         QColor(0x3b, 0x9a, 0x3b, 110)}};
    int lx = kMargin;
    for (const auto &[text, c] : legend) {
        p.fillRect(QRect(lx, kMargin + 30, 14, 12), c);
        p.setPen(Qt::black);
        const int tw = QFontMetrics(font).horizontalAdvance(text);
        p.drawText(QRect(lx + 18, kMargin + 26, tw + 4, 20), Qt::AlignLeft | Qt::AlignVCenter,
                   text);
        // Moves past the swatch and its gap (18), the measured text, and 22 pixels of space before
        // the next entry.
        lx += 18 + tw + 22;
    }

    int y = kMargin + headerHeight;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        for (qsizetype s = 0; s < sizes.size(); ++s) {
            const int x = kMargin + int(s) * kPanelWidth;
            const QList<const Row *> rows = rowsOf(groups[g], sizes[s]);
            // A group without results for this size leaves its cell blank; the other columns keep
            // their places.
            if (rows.isEmpty()) continue;
            const Row *ours = r.ours(groups[g], sizes[s]);
            const QString title = r.contextValue(QStringLiteral("title ") + groups[g]);
            // "canvas 320 × 240, sprite ...": the canvas is enough for a panel title.
            const QString size =
                r.contextValue(QStringLiteral("size ") + sizes[s]).section(QLatin1Char(','), 0, 0);
            p.setFont(bold);
            p.setPen(Qt::black);
            // The two-argument arg replaces both markers in one pass, so a "%2" inside a title
            // stays as text. Empty context values fall back to the raw group and size.
            p.drawText(QRect(x, y, kPanelWidth - 10, kTitleHeight - 6),
                       Qt::AlignLeft | Qt::AlignBottom,
                       QStringLiteral("%1 — %2").arg(title.isEmpty() ? groups[g] : title,
                                                     size.isEmpty() ? sizes[s] : size));
            p.setFont(font);
            double longest = 0;
            for (const Row *row : rows) longest = std::max(longest, row->time);
            // 660 - 220 - 130 - 10 leaves 300 pixels for the longest bar, with room for its label
            // after it.
            const int barSpace = kPanelWidth - kNameWidth - kValueWidth - 10;
            int by = y + kTitleHeight;
            for (const Row *row : rows) {
                p.setPen(Qt::black);
                p.drawText(QRect(x, by, kNameWidth - 6, kBarHeight),
                           Qt::AlignRight | Qt::AlignVCenter, row->name);
                // Rounded to the nearest pixel, but at least 1 so that a tiny time stays visible.
                // A time of 10 against a longest of 40 gives 75 pixels. The test on longest avoids
                // dividing by zero.
                const int length =
                    longest > 0 ? std::max(1, int(barSpace * row->time / longest + 0.5)) : 1;
                p.fillRect(QRect(x + kNameWidth, by, length, kBarHeight), colour(*row));
                QString value = duration(row->time);
                // The ratio needs a reference row with a non-zero time and is left off that row
                // itself. Against 20 µs, 50 µs shows 2.5× and 15 µs shows 0.75×; the second
                // decimal keeps ratios below one distinguishable.
                if (ours && row != ours && ours->time > 0)
                    value += QString::fromUtf8("  %1×").arg(row->time / ours->time, 0, 'f',
                                                            row->time < ours->time ? 2 : 1);
                p.drawText(QRect(x + kNameWidth + length + 5, by, kValueWidth, kBarHeight),
                           Qt::AlignLeft | Qt::AlignVCenter, value);
                by += kBarHeight + kBarGap;
            }
        }
        y += heights[int(g)] + kPanelGap;
    }
    return image;
}

}  // namespace report
