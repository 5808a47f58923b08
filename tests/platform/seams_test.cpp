// SPDX-License-Identifier: MIT
// The tick counter and the error report, and the seams through which tests replace them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "errorreport.h"
#include "ticks.h"

namespace {

using namespace std::chrono_literals;
using std::chrono::steady_clock;

int64_t millisecondsBetween(steady_clock::time_point from, steady_clock::time_point to) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

}  // namespace

// Read as fast as it can be for a while, the counter never steps back, and it advances by the
// milliseconds the steady clock measures around it: at least those of the inner interval, at
// most those of the outer one (each within 1 for the readings' truncation).
TEST(Ticks, CountTheSteadyClocksMillisecondsWithoutGoingBack) {
    const steady_clock::time_point outerStart = steady_clock::now();
    const uint32_t first = platform::GetTickCount();
    const steady_clock::time_point innerStart = steady_clock::now();
    uint32_t last = first;
    while (steady_clock::now() - innerStart < 30ms) {
        const uint32_t tick = platform::GetTickCount();
        ASSERT_LT(uint32_t(tick - last), 1000u) << "stepped back from " << last << " to " << tick;
        last = tick;
    }
    const steady_clock::time_point innerEnd = steady_clock::now();
    const uint32_t end = platform::GetTickCount();
    const steady_clock::time_point outerEnd = steady_clock::now();
    const auto counted = int64_t(uint32_t(end - first));  // modulo 2^32, like the pages read it
    EXPECT_GE(counted, millisecondsBetween(innerStart, innerEnd) - 1);
    EXPECT_LE(counted, millisecondsBetween(outerStart, outerEnd) + 1);
}

TEST(Ticks, ReplacedSourceGivesItsReadingsUntilRestored) {
    std::vector<uint32_t> readings{0xFFFFFFF0u, 0x7FFFFFFFu, 0x80000005u};
    size_t next = 0;
    const platform::TickSource previous =
        platform::setTickSource([&] { return readings.at(next++); });
    EXPECT_FALSE(previous) << "another test left its source installed";
    EXPECT_EQ(platform::GetTickCount(), 0xFFFFFFF0u);
    EXPECT_EQ(platform::GetTickCount(), 0x7FFFFFFFu);
    EXPECT_EQ(platform::GetTickCount(), 0x80000005u);

    EXPECT_TRUE(platform::setTickSource({}));
    const uint32_t restored = platform::GetTickCount();
    std::this_thread::sleep_for(5ms);
    EXPECT_GE(uint32_t(platform::GetTickCount() - restored), 4u) << "the clock runs again";
    EXPECT_EQ(next, 3u);
}

TEST(ErrorReport, ReplacedReporterIsCalledAndTheProgramGoesOn) {
    std::vector<std::string> messages;
    EXPECT_FALSE(platform::setErrorReporter([&](const std::string &m) { messages.push_back(m); }));
    platform::reportError("libZemCBmp.so.1 not found");
    EXPECT_EQ(messages, std::vector<std::string>{"libZemCBmp.so.1 not found"});
    EXPECT_TRUE(platform::setErrorReporter({}));
}

TEST(ErrorReportDeathTest, DefaultWritesTheErrorAndEndsWithStatusOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(platform::reportError("no ZemRotate"), ::testing::ExitedWithCode(1),
                "zemcbmp-demo: no ZemRotate");
}

// The default report under a QApplication on each kind of platform. Only a display someone can
// see gets the box (closed here as the user would); without one the report must not wait.
struct PlatformCase {
    const char *name;
    const char *platform;
    bool showsBox;
};

void PrintTo(const PlatformCase &c, std::ostream *os) { *os << c.platform; }

class PlatformErrorReportDeathTest : public ::testing::TestWithParam<PlatformCase> {};

TEST_P(PlatformErrorReportDeathTest, WritesTheErrorAndEndsWithStatusOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const PlatformCase &c = GetParam();
    if (c.showsBox && qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X display; CTest runs it under xvfb-run";
    const auto run = [&c] {
        qputenv("QT_QPA_PLATFORM", c.platform);
        int argc = 1;
        char name[] = "seams_test";
        char *argv[] = {name, nullptr};
        QApplication app(argc, argv);
        // Once a box is up, say what it shows and close it.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                std::fprintf(stderr, "box: %s\n", qPrintable(box->text()));
                box->accept();
            }
        });
        poll.start(10);
        platform::reportError("no ZemBlendIn");
    };
    using ::testing::HasSubstr;
    using ::testing::Not;
    if (c.showsBox)
        EXPECT_EXIT(run(), ::testing::ExitedWithCode(1),
                    ::testing::ContainsRegex("zemcbmp-demo: no ZemBlendIn.*box: no ZemBlendIn"));
    else
        EXPECT_EXIT(
            run(), ::testing::ExitedWithCode(1),
            ::testing::AllOf(HasSubstr("zemcbmp-demo: no ZemBlendIn"), Not(HasSubstr("box:"))));
}

INSTANTIATE_TEST_SUITE_P(, PlatformErrorReportDeathTest,
                         ::testing::Values(PlatformCase{"Offscreen", "offscreen", false},
                                           PlatformCase{"Minimal", "minimal", false},
                                           PlatformCase{"Display", "xcb", true}),
                         [](const auto &info) { return std::string(info.param.name); });
