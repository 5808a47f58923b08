// SPDX-License-Identifier: MIT
// docs/benchmarks.md from the results.
#pragma once

#include <QString>

#include "results.h"

namespace report {

// The whole page; `chartFile` is the chart's file name, relative to the page.
QString markdown(const Results &results, const QString &chartFile);

}  // namespace report
