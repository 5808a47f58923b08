// SPDX-License-Identifier: MIT
// Replaces the error report for the lifetime of the object and records what is reported.
#pragma once

#include <QString>
#include <QStringList>
#include <string>

#include "errorreport.h"

namespace zemtest {

class ErrorCapture {
public:
    ErrorCapture()
        : m_previous(platform::setErrorReporter(
              [this](const std::string &m) { messages << QString::fromStdString(m); })) {}
    ~ErrorCapture() { platform::setErrorReporter(std::move(m_previous)); }
    ErrorCapture(const ErrorCapture &) = delete;
    ErrorCapture &operator=(const ErrorCapture &) = delete;

    QStringList messages;

private:
    platform::ErrorReporter m_previous;
};

}  // namespace zemtest
