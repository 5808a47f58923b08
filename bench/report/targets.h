// SPDX-License-Identifier: MIT
// The library's speed targets, as ratios of medians from one run.
#pragma once

#include <QList>
#include <QString>

#include "results.h"

namespace report {

struct Target {
    QString what;            // "brightness +64 against memcpy"
    QString size;            // "demo", "4k" or "4k / demo"
    QString against;         // the row compared with, e.g. "pixman_convert_over"
    QString required;        // "≤ 1.25" or "≥ 1.3"
    double ratio = 0;        // as `required` reads it
    bool available = false;  // both rows were measured
    bool met = false;
    bool informational = false;  // shown for fairness, not a target
    bool bound = false;          // a floor's own ratio: what the memory system imposes
};

QList<Target> evaluate(const Results &results);

// A target on two rows: ratio = slow / fast, how many times `fast` beats `slow`, required to be
// at least `bound` (at most, with atMost); not available unless both rows were measured.
Target compare(const QString &what, const QString &size, const Row *fast, const Row *slow,
               double bound, bool atMost, const QString &against);

}  // namespace report
