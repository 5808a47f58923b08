// SPDX-License-Identifier: MIT
// Every binding test starts unbound, with the error report caught instead of ending the
// program, and leaves the default search and no bound library behind.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "bindingseam.h"
#include "errorreport.h"

class BindingTest : public ::testing::Test {
protected:
    void SetUp() override {
        effects::testing::resetBindings();
        m_previous = platform::setErrorReporter([this](const std::string &message) {
            std::lock_guard lock(m_mutex);
            m_reports.push_back(message);
        });
    }
    void TearDown() override {
        platform::setErrorReporter(m_previous);
        effects::testing::setLibraryDirectory(std::string());
        effects::testing::resetBindings();
    }

    std::vector<std::string> reports() {
        std::lock_guard lock(m_mutex);
        return m_reports;
    }

private:
    platform::ErrorReporter m_previous;
    std::mutex m_mutex;
    std::vector<std::string> m_reports;
};
