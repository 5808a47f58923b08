// SPDX-License-Identifier: MIT
// The bar chart of docs/benchmarks.png: one panel per group and size, our time against each
// peer's on the panel's own linear scale.
#pragma once

#include <QImage>

#include "results.h"

namespace report {

QImage chart(const Results &results);

}  // namespace report
