// SPDX-License-Identifier: MIT
#include "numberformat.h"

#include <QLocale>
#include <QString>

namespace platform {

// Qt's default locale: the user's, unless the program set another (QLocale::setDefault).
std::string decimalSeparator() { return QLocale().decimalPoint().toStdString(); }

}  // namespace platform
