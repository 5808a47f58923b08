// SPDX-License-Identifier: MIT
// Runs a parameterised test once per SIMD target that is both compiled into the library and
// supported by this CPU; the test's name ends in the target's name (".../AVX2").
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "hwy/highway.h"

namespace zemtest {

class EachTarget : public ::testing::TestWithParam<int64_t> {
protected:
    void SetUp() override { hwy::SetSupportedTargetsForTest(GetParam()); }
    void TearDown() override { hwy::SetSupportedTargetsForTest(0); }
};

inline std::string targetName(const ::testing::TestParamInfo<int64_t> &info) {
    return hwy::TargetName(info.param);
}

}  // namespace zemtest

#define ZEM_INSTANTIATE_FOR_EACH_TARGET(suite)                                         \
    INSTANTIATE_TEST_SUITE_P(Target, suite,                                            \
                             ::testing::ValuesIn(hwy::SupportedAndGeneratedTargets()), \
                             zemtest::targetName)
