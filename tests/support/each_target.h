// SPDX-License-Identifier: MIT
// Runs a parameterised test once per target case (pinned_target.h): every SIMD target that is
// both compiled into the library and supported by this CPU, the scalar reference, and the
// generic variants; the test's name ends in the case's name (".../AVX2", ".../AVX2_generic").
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "pinned_target.h"

namespace zemtest {

class EachTarget : public ::testing::TestWithParam<TargetCase> {
protected:
    void SetUp() override { m_pinned = std::make_unique<PinnedTarget>(GetParam()); }
    void TearDown() override { m_pinned.reset(); }

private:
    std::unique_ptr<PinnedTarget> m_pinned;
};

inline void PrintTo(const TargetCase &c, std::ostream *os) { *os << c.name(); }

inline std::string targetName(const ::testing::TestParamInfo<TargetCase> &info) {
    return info.param.name();
}

}  // namespace zemtest

#define ZEM_INSTANTIATE_FOR_EACH_TARGET(suite)                                           \
    INSTANTIATE_TEST_SUITE_P(Target, suite, ::testing::ValuesIn(zemtest::targetCases()), \
                             zemtest::targetName)
