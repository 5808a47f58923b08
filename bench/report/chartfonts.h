// SPDX-License-Identifier: MIT
// The fonts both report charts draw with, derived from the painter's default font.
#pragma once

#include <QFont>

namespace report {

struct ChartFonts {
    QFont text;     // labels and legend, 12 px
    QFont bold;     // panel titles
    QFont heading;  // the chart's title, 16 px bold
};

inline ChartFonts chartFonts(QFont base) {
    base.setPixelSize(12);
    QFont bold = base;
    bold.setBold(true);
    QFont heading = bold;
    heading.setPixelSize(16);
    return {base, bold, heading};
}

}  // namespace report
