// SPDX-License-Identifier: MIT
// The words of ZEMCBMP_DISABLE, and pinning a target through the same disabled set.
#include "dispatch.h"

#include <gtest/gtest.h>

#include <ostream>

#include "each_target.h"
#include "hwy/highway.h"
#include "zemcbmp.h"

namespace {

constexpr int64_t kAvx512 = HWY_AVX3 | HWY_AVX3_DL;
constexpr int64_t kEverySve = HWY_SVE | HWY_SVE2 | HWY_SVE_256 | HWY_SVE2_128;

struct ListCase {
    const char *name;
    const char *list;
    int64_t disabled;
};

void PrintTo(const ListCase &c, std::ostream *os) { *os << c.name; }

constexpr ListCase kListCases[] = {
    {"Null", nullptr, 0},
    {"Empty", "", 0},
    {"OnlySeparators", " ,, ", 0},
    {"OneWord", "avx2", HWY_AVX2},
    {"Avx3IsEveryAvx512Target", "avx3", kAvx512},
    {"SpacesAndCommas", "avx3 avx2,sse4", kAvx512 | HWY_AVX2 | HWY_SSE4},
    {"RepeatedAndPaddedSeparators", " ,ssse3,, sse4 ,", HWY_SSSE3 | HWY_SSE4},
    {"AnyCase", "AvX2 SSSE3", HWY_AVX2 | HWY_SSSE3},
    {"UnknownWordsIgnored", "avx512 bogus sse4", HWY_SSE4},
    {"NoPrefixOrSuffixMatch", "avx avx22 sse ssse", 0},
    {"TabIsNotASeparator", "avx2\tsse4", 0},
    {"ArmWords", "neon,sve", HWY_NEON | kEverySve},
    {"SimdLeavesOnlyTheReference", "simd", ~zem::kReferenceTarget},
};

class DisableList : public ::testing::TestWithParam<ListCase> {};

TEST_P(DisableList, NamesTheTargets) {
    EXPECT_EQ(GetParam().disabled, zem::parseDisabledTargets(GetParam().list));
}

INSTANTIATE_TEST_SUITE_P(Words, DisableList, ::testing::ValuesIn(kListCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Dispatch, DisablingEverySimdTargetRunsTheReference) {
    zem::setDisabledTargets(~zem::kReferenceTarget);
    EXPECT_EQ(0, zem::enabledTargets());
    EXPECT_STREQ("SCALAR", zem_kernel_name());
    zem::setDisabledTargets(zem::environmentDisabledTargets());
}

TEST(Dispatch, DisablingTheBestTargetFallsToTheNextOne) {
    const auto targets = zem::runnableTargets();
    ASSERT_GE(targets.size(), 1u);
    EXPECT_EQ(zem::kReferenceTarget, targets.back());
    if (targets.size() < 2) GTEST_SKIP() << "no SIMD target runs here";
    zem::setDisabledTargets(targets[0]);
    EXPECT_STREQ(zem::targetName(targets[1]), zem_kernel_name());
    zem::setDisabledTargets(zem::environmentDisabledTargets());
}

TEST(Dispatch, PinningEndsWithTheEnvironmentsChoice) {
    const std::string before = zem_kernel_name();
    {
        const zemtest::PinnedTarget pinned({zem::kReferenceTarget, true});
        EXPECT_STREQ("SCALAR", zem_kernel_name());
        EXPECT_TRUE(zem::genericPathsOnly());
    }
    EXPECT_EQ(before, zem_kernel_name());
    EXPECT_FALSE(zem::genericPathsOnly());
}

TEST(Dispatch, CompiledTargetsAreEitherRunOrListedAsNotRunnable) {
    int64_t seen = 0;
    for (const int64_t t : zem::runnableTargets()) seen |= t;
    for (const int64_t t : zem::unrunnableTargets()) {
        EXPECT_EQ(0, seen & t) << zem::targetName(t) << " both runs and does not";
        seen |= t;
    }
    EXPECT_EQ(HWY_TARGETS & ~zem::kReferenceTarget, seen & ~zem::kReferenceTarget);
}

}  // namespace
