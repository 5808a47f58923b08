// SPDX-License-Identifier: MIT
// The scaling section: rows "scaling_<effect>/t<threads>/<pipeline>", ZemCBmp and OpenCV at the
// same thread count with the threaded memcpy floor, their targets, table and chart.
#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include "results.h"
#include "targets.h"

namespace report {

// Whether a group holds scaling rows (the other sections leave them out).
bool isScaling(const QString &group);

// Whether the results have scaling rows at all.
bool hasScaling(const Results &results);

QList<Target> evaluateScaling(const Results &results);

// The section of the page, with `chartFile` (relative to the page) as its chart.
QString scalingMarkdown(const Results &results, const QString &chartFile);

// Time against threads, one panel per effect.
QImage scalingChart(const Results &results);

// The scaling chart's file beside the main chart: "benchmarks.png" -> "benchmarks-scaling.png".
QString scalingChartName(const QString &chartFile);

}  // namespace report
