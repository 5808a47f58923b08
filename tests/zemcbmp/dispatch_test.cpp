// SPDX-License-Identifier: MIT
// The words of ZEMCBMP_DISABLE, the dispatch policy (which target does which work), and
// pinning a target through the same disabled set.
#include "dispatch.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "each_target.h"
#include "hwy/highway.h"
#include "rotate.h"
#include "zemcbmp.h"

namespace {

// The targets that the single word "avx3" switches off together.
constexpr int64_t kAvx512 = HWY_AVX3 | HWY_AVX3_DL;
constexpr int64_t kEverySve = HWY_SVE | HWY_SVE2 | HWY_SVE_256 | HWY_SVE2_128;

struct ListCase {
    const char *name;
    const char *list;
    // The expected mask of Highway target bits; a set bit means that target is disabled.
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
    {"UnknownWordsIgnored", "bogus sse4 avx5", HWY_SSE4},
    {"NoPrefixOrSuffixMatch", "avx avx22 sse ssse sse4.", 0},
    {"Avx512Spellings", "AVX512 avx-512", kAvx512},
    {"Avx3DlIsTheLaterAvx512TargetOnly", "avx3_dl AVX3-DL", HWY_AVX3_DL},
    {"Sse4Spellings", "sse4.1,SSE4.2", HWY_SSE4},
    {"Sve2IsTheSve2TargetsOnly", "sve2", HWY_SVE2 | HWY_SVE2_128},
    {"ScalarAndAllLeaveOnlyTheReference", "scalar", ~zem::kReferenceTarget},
    {"AllLeavesOnlyTheReference", "all", ~zem::kReferenceTarget},
    {"TabIsNotASeparator", "avx2\tsse4", 0},
    {"ArmWords", "neon,sve", HWY_NEON | kEverySve},
    {"SimdLeavesOnlyTheReference", "simd", ~zem::kReferenceTarget},
};

class DisableList : public ::testing::TestWithParam<ListCase> {};

TEST_P(DisableList, NamesTheTargets) {
    EXPECT_EQ(GetParam().disabled, zem::parseDisabledTargets(GetParam().list));
}

std::string g_unknown;  // the words passed to collectUnknown, each followed by '|'
// The word comes as a pointer and a length, so nothing here relies on a terminator after it.
void collectUnknown(const char *word, size_t length) { g_unknown.append(word, length) += '|'; }

TEST(DisableList, PassesEachUnknownWordOnAndNoKnownOne) {
    // The global keeps its text between runs in one process, for example under --gtest_repeat.
    g_unknown.clear();
    EXPECT_EQ(HWY_AVX2 | HWY_SSE4,
              zem::parseDisabledTargets(" avx2,bogus  sse4 avx,,AVX-512x ", &collectUnknown));
    // The unknown words arrive in list order, spelled as written, and the doubled separators add
    // no empty words.
    EXPECT_EQ("bogus|avx|AVX-512x|", g_unknown);
}

INSTANTIATE_TEST_SUITE_P(Words, DisableList, ::testing::ValuesIn(kListCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The report quotes what the environment held; no byte of it reaches the terminal raw.
TEST(DisableList, QuotesUnknownWordsWithEveryUnprintableByteEscaped) {
    const std::string x64(64, 'x');
    const struct {
        const char *name;
        std::string word, quoted;
    } cases[] = {
        {"plain", "bogus", R"("bogus")"},
        {"empty", "", R"("")"},
        {"escape sequences", "\x1b[2J\x1b]0;t\x07", R"("\x1b[2J\x1b]0;t\x07")"},
        {"tab, newline, CR, DEL", "a\tb\nc\rd\x7f", R"("a\x09b\x0ac\x0dd\x7f")"},
        {"NUL inside", std::string("a\0b", 3), R"("a\x00b")"},
        {"quote and backslash", "say\"\\", R"("say\"\\")"},
        {"UTF-8 and C1 bytes", "\xc3\xa9\xc2\x9b", R"("\xc3\xa9\xc2\x9b")"},
        {"64 bytes whole", x64, '"' + x64 + '"'},
        {"longer, cut at 64", x64.substr(1) + "\x01tail", '"' + x64.substr(1) + R"(\x01"...)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.quoted, zem::quotedWord(c.word.data(), c.word.size())) << c.name;
}

TEST(Dispatch, DisablingEverySimdTargetRunsTheReference) {
    // The disabled set is shared by the whole process. The checks are EXPECTs, so the line that
    // restores the environment's choice is reached even when one fails; otherwise later tests
    // would run on the reference.
    zem::setDisabledTargets(~zem::kReferenceTarget);
    // The reference does not appear in this mask, so 0 means that no SIMD target is left.
    EXPECT_EQ(0, zem::enabledTargets());
    EXPECT_STREQ("SCALAR", zem_kernel_name());
    zem::setDisabledTargets(zem::environmentDisabledTargets());
}

TEST(Dispatch, DisablingTheBestTargetFallsToTheNextOne) {
    const auto targets = zem::runnableTargets();
    ASSERT_GE(targets.size(), 1u);
    EXPECT_EQ(zem::kReferenceTarget, targets.back());
    // Skipping is harmless here because the disabled set has not been changed yet.
    if (targets.size() < 2) GTEST_SKIP() << "no SIMD target runs here";
    zem::setDisabledTargets(targets[0]);
    // The list runs from best to last resort, so with its first entry disabled the second must be
    // in use.
    EXPECT_STREQ(zem::targetName(targets[1]), zem_kernel_name());
    zem::setDisabledTargets(zem::environmentDisabledTargets());
}

TEST(Dispatch, PinningEndsWithTheEnvironmentsChoice) {
    const std::string before = zem_kernel_name();
    const zem::BlendRowFn own = zem::dispatched_blend_row().row;
    {
        const zemtest::PinnedTarget pinned({zem::kReferenceTarget, true});
        EXPECT_STREQ("SCALAR", zem_kernel_name());
    }
    EXPECT_EQ(before, zem_kernel_name());
    EXPECT_EQ(own, zem::dispatched_blend_row().row);
}

// Each runnable target, pinned, is the one whose code runs; they come best first, one bit
// each, and end with the reference. A target this CPU lacks, left as the only one enabled,
// runs the reference rather than its own code (which would fault here).
TEST(Dispatch, RunnableTargetsRunAndTheOthersNever) {
    const std::vector<int64_t> targets = zem::runnableTargets();
    ASSERT_FALSE(targets.empty());
    EXPECT_EQ(zem::kReferenceTarget, targets.back());
    for (size_t i = 0; i < targets.size(); ++i) {
        EXPECT_EQ(0, targets[i] & (targets[i] - 1)) << "not one target: " << targets[i];
        if (i > 0) {
            EXPECT_LT(targets[i - 1], targets[i]) << "not best first";
        }
        const zemtest::PinnedTarget pinned({targets[i]});
        EXPECT_EQ(targets[i], zem::dispatched_blend_row().target);
        EXPECT_STREQ(zem::targetName(targets[i]), zem_kernel_name());
    }
    for (const int64_t t : zem::unrunnableTargets()) {
        EXPECT_EQ(0, t & zem::enabledTargets()) << zem::targetName(t);
        const zemtest::PinnedTarget pinned({t});
        EXPECT_EQ(zem::kReferenceTarget, zem::dispatched_blend_row().target) << zem::targetName(t);
        EXPECT_STREQ("SCALAR", zem_kernel_name());
    }
}

// The tuning table as data: one row a target, hand-overs only to lower targets, and settings
// that hold the measured sizes on the side they were measured.
TEST(Tuning, TableIsConsistent) {
    const auto rows = zem::tunings();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(zem::kReferenceTarget, rows.back().target);
    EXPECT_FALSE(rows.back().ownPaths);
    for (size_t i = 0; i < rows.size(); ++i) {
        const zem::Tuning &t = rows[i];
        SCOPED_TRACE(zem::targetName(t.target));
        EXPECT_EQ(0, t.target & (t.target - 1));
        for (size_t j = 0; j < i; ++j) EXPECT_NE(rows[j].target, t.target) << "two rows";
        EXPECT_EQ(&t, &zem::tuning(t.target));
        for (const int64_t instead : t.handOver) {
            if (instead == 0) continue;
            EXPECT_EQ(0, instead & (instead - 1));
            EXPECT_GT(instead, t.target) << "hands work to a better target";
            EXPECT_NE(zem::kReferenceTarget, instead) << "the reference is no hand-over";
        }
        EXPECT_GE(t.tileWidth, 0);
        // The demo's 160 × 120 source counts as in cache, a 1920 × 1080 one not.
        EXPECT_GE(t.inCacheBytes, 4u * 160 * 120);
        EXPECT_LT(t.inCacheBytes, 4u * 1920 * 1080);
        // Brightness of 1920 × 1080 measured faster through the caches, 2560 × 1440 around them.
        EXPECT_GT(t.streamBytes, 4u * 1920 * 1080);
        EXPECT_LE(t.streamBytes, 4u * 2560 * 1440);
        // Calls split, but not the demo's: its 320 × 240 canvas stays on one thread.
        for (const uint64_t work : t.splitWork) {
            EXPECT_GT(work, 0u);
            EXPECT_GT(2 * work, 320u * 240);
        }
    }
    // A target without a row of its own is tuned as the reference is.
    EXPECT_EQ(&rows.back(), &zem::tuning(int64_t(1) << 62));
}

// A row's ownPaths says whether the target's kernels really have branches of their own: with
// them turned off the lookup gives other code exactly where the row says so.
TEST(Tuning, OwnPathsAreTheKernelsOwnBranches) {
    for (const int64_t target : zem::runnableTargets()) {
        SCOPED_TRACE(zem::targetName(target));
        const zemtest::PinnedTarget pinned({target});
        const zem::BlendRowFn blend = zem::dispatched_blend_row().row;
        const zem::rotate::RowKernel smooth = zem::rotate::dispatched_kernels().smooth.row;
        zem::setGenericPathsOnly(true);
        const bool differs = blend != zem::dispatched_blend_row().row ||
                             smooth != zem::rotate::dispatched_kernels().smooth.row;
        zem::setGenericPathsOnly(false);
        EXPECT_EQ(zem::tuning(target).ownPaths, differs);
    }
}

// The policy on made-up sets of enabled targets, so that AVX3's hand-overs are checked on
// machines without AVX3 too.
constexpr int64_t kX86 = HWY_AVX3 | HWY_AVX2 | HWY_SSE4 | HWY_SSSE3;

struct PolicyCase {
    const char *name;
    zem::Work work;
    // May hold targets this CPU lacks, since the policy is only asked for an answer and no kernel
    // runs.
    int64_t enabled;
    int64_t target;
};

void PrintTo(const PolicyCase &c, std::ostream *os) { *os << c.name; }

constexpr PolicyCase kPolicyCases[] = {
    {"Avx3HandsBrightnessToAvx2", zem::Work::Brightness, kX86, HWY_AVX2},
    {"Avx3KeepsBrightnessWithAvx2Disabled", zem::Work::Brightness, kX86 & ~HWY_AVX2, HWY_AVX3},
    {"Avx3HandsSmoothInCacheToAvx2", zem::Work::RotateSmoothInCache, kX86, HWY_AVX2},
    {"Avx3KeepsSmoothInCacheWithAvx2Disabled", zem::Work::RotateSmoothInCache, HWY_AVX3 | HWY_SSE4,
     HWY_AVX3},
    {"Avx3KeepsLargerSmoothSources", zem::Work::RotateSmooth, kX86, HWY_AVX3},
    {"Avx3KeepsBlend", zem::Work::Blend, kX86, HWY_AVX3},
    {"Avx3KeepsNearest", zem::Work::RotateNearest, kX86, HWY_AVX3},
    {"Avx3DlKeepsBrightness", zem::Work::Brightness, HWY_AVX3_DL | kX86, HWY_AVX3_DL},
    {"Avx3DlKeepsSmoothInCache", zem::Work::RotateSmoothInCache, HWY_AVX3_DL | kX86, HWY_AVX3_DL},
    {"Avx2KeepsBrightness", zem::Work::Brightness, kX86 & ~HWY_AVX3, HWY_AVX2},
    {"Sse4IsTheBestWithoutAvx", zem::Work::RotateSmoothInCache, HWY_SSE4 | HWY_SSSE3, HWY_SSE4},
    {"NothingEnabledIsTheReference", zem::Work::Brightness, 0, 0},
};

class DispatchPolicy : public ::testing::TestWithParam<PolicyCase> {};

TEST_P(DispatchPolicy, PicksTheTargetForTheWork) {
    const PolicyCase &c = GetParam();
    // The std::string on one side makes this a comparison of text; two plain char pointers would
    // be compared by address.
    EXPECT_EQ(zem::targetName(c.target),
              std::string(zem::targetName(zem::targetFor(c.work, c.enabled))));
}

INSTANTIATE_TEST_SUITE_P(Cases, DispatchPolicy, ::testing::ValuesIn(kPolicyCases),
                         [](const auto &info) { return std::string(info.param.name); });

// What ZEMCBMP_DISABLE names runs for no work, whatever else is enabled.
TEST(DispatchPolicy, NoWorkRunsADisabledTarget) {
    constexpr zem::Work kWork[] = {zem::Work::Brightness, zem::Work::Blend,
                                   zem::Work::RotateNearest, zem::Work::RotateSmooth,
                                   zem::Work::RotateSmoothInCache};
    for (const char *list : {"avx2", "avx3", "avx3_dl", "avx3 avx2", "sse4", "avx512,sse4.1"}) {
        const int64_t disabled = zem::parseDisabledTargets(list);
        const int64_t enabled = (HWY_AVX3_DL | kX86) & ~disabled;
        for (const zem::Work work : kWork) {
            const int64_t target = zem::targetFor(work, enabled);
            EXPECT_NE(0, target & enabled) << list << ": work " << int(work);
        }
    }
}

}  // namespace
