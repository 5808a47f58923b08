// SPDX-License-Identifier: MIT
#include "formtext.h"

#include <QLocale>
#include <QString>
#include <cmath>

#include "ticks.h"

namespace pages {

int32_t roundHalfEven(double value) {
    if (std::isnan(value)) return 0;
    if (value >= double(INT32_MAX)) return INT32_MAX;
    if (value <= double(INT32_MIN)) return INT32_MIN;
    // nearbyint rounds in the current mode, which is round-to-nearest-even unless changed.
    return int32_t(std::nearbyint(value));
}

uint32_t elapsedSince(int32_t startTick) { return platform::GetTickCount() - uint32_t(startTick); }

QString durationCaption(uint32_t milliseconds, bool withUnit) {
    QString text = QString::number(milliseconds);
    if (withUnit) text += QStringLiteral(" ms");
    return text;
}

QString angleCaption(int16_t tenths) {
    // The shortest form of tenths / 10 has one decimal at most; only the separator follows
    // the locale (signs and digits stay as written in English).
    QString number = QString::number(tenths / 10.0, 'g', QLocale::FloatingPointShortest);
    number.replace(QLatin1Char('.'), QLocale().decimalPoint());
    return QStringLiteral("Angle: ") + number + QChar(0x00B0);
}

}  // namespace pages
