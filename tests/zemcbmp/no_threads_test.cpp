// SPDX-License-Identifier: MIT
// The web build has no threads: zem_set_threads says so instead of pretending, and a large call
// that would split its rows elsewhere gives the same bytes on the calling thread.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>

#include "guarded_image.h"
#include "zemcbmp.h"

TEST(NoThreads, CountAboveOneIsRefusedAndOthersFollowTheRules) {
    struct Case {
        const char *name;
        int32_t n;
        int32_t status;
    };
    const Case cases[] = {
        {"DefaultIsOne", 1, ZEM_OK},
        {"TwoIsRefused", 2, ZEM_E_NO_THREADS},
        {"TheLimitIsRefused", 256, ZEM_E_NO_THREADS},
        {"ZeroIsOnePerCpuOfOne", 0, ZEM_OK},
        {"NegativeIsStillANegativeCount", -1, ZEM_E_THREAD_COUNT},
        {"BackToOne", 1, ZEM_OK},
    };
    EXPECT_EQ(1, zem_threads());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.status, zem_set_threads(c.n));
        EXPECT_EQ(1, zem_threads());
    }
    EXPECT_STRNE("unknown status", zem_status_text(ZEM_E_NO_THREADS));
}

TEST(NoThreads, LargeCallsRunOnTheCallingThread) {
    zemtest::GuardedImage large(1600, 1200), copy(1600, 1200);
    std::mt19937 rng(3);
    large.fillRandom(rng);
    ASSERT_EQ(ZEM_OK, zem_set_threads(0));
    ASSERT_EQ(ZEM_OK, zem_brightness(copy.view(), large.view(), -40));
    ASSERT_EQ(ZEM_OK, zem_brightness(large.view(), large.view(), -40));
    EXPECT_EQ(0, std::memcmp(large.row(0), copy.row(0), 4 * 1600 * 1200))
        << "in place and into another image alike";
    EXPECT_EQ(1, zem_threads());
}
