// SPDX-License-Identifier: MIT
// Binding at first call, against a missing library and against one that lacks ZemRotate.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "binding_fixture.h"
#include "effects.h"
#include "loader.h"
#include "system.h"

namespace {

using effects_test::EmptyDirectory;
using effects_test::isLoaded;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Drives the three effects calls against a directory without the library and against one whose
// library has two of the three functions, and checks what they return and what gets reported. Each
// test first points the search at a directory, then makes a call, since the first call is what
// loads the library and looks up functions. The fixture collects the reports and unbinds before
// and after each test, so none inherits a loaded library. Return values tell the outcomes apart:
// 11 and 22 come from the partial library's functions, kNotBound from the binding itself.
const std::string kPartialDirectory = effects_test::nativeDirectory(PARTIAL_LIBRARY_DIR);
const std::string kPartialLibrary = effects_test::libraryIn(PARTIAL_LIBRARY_DIR);

// What the partial library recorded, read through its own exports while the binding holds it.
struct PartialLibrary {
    PartialLibrary()
        : m_calls(static_cast<std::atomic<int32_t> *>(
              effects_test::loadedSymbol(kPartialLibrary, "stand_in_calls"))),
          m_lastCall(static_cast<const char *>(
              effects_test::loadedSymbol(kPartialLibrary, "stand_in_last_call"))) {}
    // Both pointers are looked up once, at construction, and are null if the library isn't loaded
    // or has no export of that name. calls() and lastCall() dereference them unchecked, so assert
    // this first.
    bool loaded() const { return m_calls != nullptr && m_lastCall != nullptr; }
    int32_t calls() const { return m_calls->load(); }
    std::string lastCall() const { return m_lastCall; }

private:
    std::atomic<int32_t> *m_calls;
    const char *m_lastCall;
};

using MissingLibrary = BindingTest;

TEST_F(MissingLibrary, IsReportedOnceAtTheFirstCall) {
    EmptyDirectory empty;
    ASSERT_TRUE(empty.isValid());
    effects::testing::setLibraryDirectory(empty.path());
    // Choosing a directory neither searches nor reports; only the call below does.
    EXPECT_THAT(reports(), IsEmpty());

    EXPECT_EQ(effects::ZemBrightness(1, 2, 3, 4, 0, 10, 0), effects::kNotBound);
    // ASSERT rather than EXPECT, because the next lines index the first report.
    ASSERT_EQ(reports().size(), 1);
    EXPECT_THAT(reports()[0], HasSubstr(effects::loader::kLibrary));
    EXPECT_THAT(reports()[0], HasSubstr(empty.path())) << "names where it looked";

    // The other functions and later calls fail quietly: the program would have ended already.
    EXPECT_EQ(effects::ZemBlendIn(1, 0, 0, 2, 3, 0xFF00FF, 128, 1), effects::kNotBound);
    EXPECT_EQ(effects::ZemRotate(1, 0, 0, 2, 3, 0xFF00FF, 30.0, 3), effects::kNotBound);
    EXPECT_EQ(effects::ZemBrightness(1, 2, 3, 4, 0, 10, 0), effects::kNotBound);
    EXPECT_EQ(reports().size(), 1);
}

TEST_F(MissingLibrary, ConcurrentFirstCallsReportOnce) {
    EmptyDirectory empty;
    ASSERT_TRUE(empty.isValid());
    effects::testing::setLibraryDirectory(empty.path());
    constexpr int kThreads = 8;
    // Holds each thread until all eight have arrived, so their first calls overlap instead of
    // running one after another.
    std::latch start(kThreads);
    std::atomic<int> notBound{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            // Even threads call one function and odd threads the other, four each, so the single
            // report must hold across functions as well as threads.
            const int32_t s = t % 2 == 0 ? effects::ZemBrightness(1, 2, 3, 4, 0, t, 0)
                                         : effects::ZemBlendIn(1, t, t, 2, 3, 0xFF00FF, 9, 0);
            // The comparison adds 0 or 1, so the total reaches kThreads only if every call failed
            // to bind.
            notBound += s == effects::kNotBound;
        });
    for (auto &th : threads) th.join();
    EXPECT_EQ(notBound.load(), kThreads);
    EXPECT_EQ(reports().size(), 1);
}

using PartialLibraryBinding = BindingTest;

TEST_F(PartialLibraryBinding, LoadsOnlyAtTheFirstCall) {
    effects::testing::setLibraryDirectory(kPartialDirectory);
    // The probe itself loads nothing, so it can't cause the state that the check after the call
    // looks for.
    EXPECT_FALSE(isLoaded(kPartialLibrary));
    EXPECT_EQ(effects::ZemBlendIn(1, 2, 3, 4, 5, 0xFF00FF, 6, 1), 22);
    EXPECT_TRUE(isLoaded(kPartialLibrary));
    EXPECT_THAT(reports(), IsEmpty());
}

TEST_F(PartialLibraryBinding, PassesEveryArgumentThrough) {
    effects::testing::setLibraryDirectory(kPartialDirectory);
    // Values at the edges of their types: 65537 needs more than 16 bits, and the two large handles
    // would print as negative if they were treated as signed.
    EXPECT_EQ(effects::ZemBrightness(0x10001, 4294967295u, 3, 0x80000000u, 0, -255, 0), 11);
    PartialLibrary partial;
    ASSERT_TRUE(partial.loaded());
    EXPECT_EQ(partial.lastCall(), "ZemBrightness(65537,4294967295,3,2147483648,0,-255,0)");
    // The lowest int32 is written as a subtraction because 2147483648 alone doesn't fit an int.
    EXPECT_EQ(effects::ZemBlendIn(7, -2147483647 - 1, 2147483647, 8, 9, 0xFF00FF, 255, 1), 22);
    EXPECT_EQ(partial.lastCall(), "ZemBlendIn(7,-2147483648,2147483647,8,9,0xFF00FF,255,1)");
    EXPECT_EQ(partial.calls(), 2);
    EXPECT_THAT(reports(), IsEmpty());
}

TEST_F(PartialLibraryBinding, MissingFunctionIsReportedAtItsFirstCall) {
    effects::testing::setLibraryDirectory(kPartialDirectory);
    // A missing export doesn't stop the others from binding, and it goes unreported until it is
    // called.
    EXPECT_EQ(effects::ZemBrightness(1, 2, 3, 4, 0, 5, 0), 11);
    EXPECT_THAT(reports(), IsEmpty());

    EXPECT_EQ(effects::ZemRotate(1, 160, 120, 2, 3, 0xFF00FF, 30.0, 3), effects::kNotBound);
    ASSERT_EQ(reports().size(), 1);
    EXPECT_THAT(reports()[0], HasSubstr("ZemRotate"));
    EXPECT_THAT(reports()[0], HasSubstr(effects::loader::kLibrary));

    // Reported once; the functions that exist keep working.
    EXPECT_EQ(effects::ZemRotate(1, 160, 120, 2, 3, 0xFF00FF, -12.5, 0), effects::kNotBound);
    EXPECT_EQ(effects::ZemBlendIn(1, 0, 0, 2, 3, 0xFF00FF, 1, 0), 22);
    EXPECT_EQ(reports().size(), 1);
    PartialLibrary partial;
    ASSERT_TRUE(partial.loaded());
    EXPECT_EQ(partial.calls(), 2);  // ZemRotate never reached anything
}

TEST_F(PartialLibraryBinding, ConcurrentFirstCallsBindOnce) {
    effects::testing::setLibraryDirectory(kPartialDirectory);
    constexpr int kThreads = 8;
    constexpr int kCalls = 200;
    std::latch start(kThreads);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int i = 0; i < kCalls; ++i) {
                // Staggers the functions by thread: at i = 0, threads 0, 3 and 6 start with
                // ZemBrightness, 1, 4 and 7 with ZemBlendIn, and 2 and 5 with ZemRotate, so all
                // three are first called under contention.
                switch ((t + i) % 3) {
                    case 0:
                        wrong += effects::ZemBrightness(1, 2, 3, 4, 0, i, 0) != 11;
                        break;
                    case 1:
                        wrong += effects::ZemBlendIn(1, i, t, 2, 3, 0xFF00FF, 7, 1) != 22;
                        break;
                    default:
                        wrong += effects::ZemRotate(1, i, t, 2, 3, 0xFF00FF, 1.0, 1) !=
                                 effects::kNotBound;
                }
            }
        });
    // Joining first means that no call is still running when the totals and reports are read.
    for (auto &th : threads) th.join();
    EXPECT_EQ(wrong.load(), 0);
    ASSERT_EQ(reports().size(), 1);
    EXPECT_THAT(reports()[0], HasSubstr("ZemRotate"));
    PartialLibrary partial;
    ASSERT_TRUE(partial.loaded());
    int expectedCalls = 0;
    // Remainder 2 is the ZemRotate case, which has no function to reach. It takes 533 of the 1600
    // calls, leaving 1067.
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kCalls; ++i) expectedCalls += (t + i) % 3 != 2;
    EXPECT_EQ(partial.calls(), expectedCalls);
}

TEST_F(PartialLibraryBinding, ResetBindsAgainFromTheNewDirectory) {
    EmptyDirectory empty;
    ASSERT_TRUE(empty.isValid());
    effects::testing::setLibraryDirectory(kPartialDirectory);
    EXPECT_EQ(effects::ZemBrightness(1, 2, 3, 4, 0, 5, 0), 11);
    // A new directory applies to the next binding only.
    effects::testing::setLibraryDirectory(empty.path());
    EXPECT_EQ(effects::ZemBrightness(1, 2, 3, 4, 0, 5, 0), 11);
    // Drops the binding but keeps the directory chosen above, so the next call searches the empty
    // one and makes the test's only report.
    effects::testing::resetBindings();
    EXPECT_EQ(effects::ZemBrightness(1, 2, 3, 4, 0, 5, 0), effects::kNotBound);
    EXPECT_EQ(reports().size(), 1);
}

}  // namespace
