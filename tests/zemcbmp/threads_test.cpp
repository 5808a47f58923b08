// SPDX-License-Identifier: MIT
// Threads: the count's rules, when workers start and stop, every effect giving the same bytes
// at 1, 2, 3 and 7 threads on images that split unevenly (guard pages around every image),
// concurrent callers while the count changes, fork() and unloading the shared library.
#include <gtest/gtest.h>
#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "dispatch.h"
#include "guarded_image.h"
#include "model.h"
#include "sanitizers.h"
#include "thread_census.h"
#include "workers.h"
#include "zemcbmp.h"

namespace {

using zemtest::kAddressSanitizer;
using zemtest::kThreadSanitizer;

using zemtest::GuardedImage;

constexpr int32_t kCounts[] = {1, 2, 3, 7};

int workers() { return zemtest::workerThreads(); }

// The workers once their number has settled at `expected`, or after two seconds. A joined
// thread leaves /proc/self/task a moment after pthread_join returns (the kernel reaps it after
// waking the joiner), so a count that has just been lowered may still show it.
int workersSettledAt(int expected) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int n = workers();
    while (n != expected && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        n = workers();
    }
    return n;
}

// The workers once at most `most` are left, or after two seconds.
int workersSettledAtMost(int most) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int n = workers();
    while (n > most && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        n = workers();
    }
    return n;
}

// A brightness image that the library's own rule splits over `threads` threads: at least that
// many times the least work a thread must get.
std::unique_ptr<GuardedImage> splitsOver(int32_t threads) {
    const uint64_t perThread =
        zem::tuning(zem::dispatched_brightness_row().target).splitWork[int(zem::Work::Brightness)];
    constexpr int32_t kWidth = 2048;
    const auto height = int32_t((perThread * uint64_t(threads) + kWidth - 1) / kWidth);
    return std::make_unique<GuardedImage>(kWidth, height);
}

// Every test leaves the library as it found it: one thread, the effects' own thresholds.
class Threads : public ::testing::Test {
protected:
    void TearDown() override {
        zem::workers::overrideMinimumWork(0);
        zem_set_threads(1);
    }
};

TEST_F(Threads, CountFollowsTheRulesOfZemSetThreads) {
    const int32_t cpus = zemtest::usableCpus();
    ASSERT_GT(cpus, 0);
    struct Case {
        const char *name;
        int32_t n;
        int32_t status, threads;
    };
    const Case cases[] = {
        {"DefaultIsOne", 1, ZEM_OK, 1},
        {"Three", 3, ZEM_OK, 3},
        {"ZeroIsOnePerCpu", 0, ZEM_OK, cpus},
        {"NegativeIsRefusedAndKeepsTheCount", -1, ZEM_E_THREAD_COUNT, cpus},
        {"Int32MinIsRefused", INT32_MIN, ZEM_E_THREAD_COUNT, cpus},
        {"Limit", 256, ZEM_OK, 256},
        {"AboveTheLimitActsAsTheLimit", 100000, ZEM_OK, 256},
        {"BackToOne", 1, ZEM_OK, 1},
    };
    EXPECT_EQ(1, zem_threads()) << "the default";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.status, zem_set_threads(c.n));
        EXPECT_EQ(c.threads, zem_threads());
    }
}

// Workers start at the first call that splits, as many as the count asks for, and go when the
// count is lowered; small calls never start one.
TEST_F(Threads, WorkersStartOnlyForLargeCallsAndStopWhenTheCountIsLowered) {
    // The demo's canvas and pictures.
    GuardedImage canvas(320, 240), sprite(174, 120), photo(160, 120);
    const std::unique_ptr<GuardedImage> large = splitsOver(7), halfAsLarge = splitsOver(3);
    std::mt19937 rng(5);
    for (GuardedImage *img : {&canvas, &sprite, &photo}) img->fillRandom(rng);

    ASSERT_EQ(ZEM_OK, zem_brightness(large->view(), large->view(), 9));
    EXPECT_EQ(0, workers()) << "one thread by default";

    ASSERT_EQ(ZEM_OK, zem_set_threads(7));
    EXPECT_EQ(0, workers()) << "setting the count starts nothing";
    ASSERT_EQ(ZEM_OK, zem_brightness(canvas.view(), canvas.view(), 9));
    ASSERT_EQ(ZEM_OK, zem_blend_in(canvas.view(), 73, 60, sprite.view(), 0xFF00FF, 128, 1));
    for (const int32_t flags : {0, 3})
        ASSERT_EQ(ZEM_OK, zem_rotate(canvas.view(), 160, 120, photo.view(), 0xFF00FF, 30, flags));
    EXPECT_EQ(0, workers()) << "the demo's sizes stay on the calling thread";

    // The pool grows to the threads the size repays, within the count.
    ASSERT_EQ(ZEM_OK, zem_brightness(halfAsLarge->view(), halfAsLarge->view(), 9));
    EXPECT_EQ(2, workers());
    ASSERT_EQ(ZEM_OK, zem_brightness(large->view(), large->view(), 9));
    EXPECT_EQ(6, workers());
    ASSERT_EQ(ZEM_OK, zem_set_threads(3));
    EXPECT_EQ(2, workersSettledAt(2));
    ASSERT_EQ(ZEM_OK, zem_set_threads(1));
    EXPECT_EQ(0, workersSettledAt(0));
}

// Each thread starts with its own seat's tasks and then takes the others' leftovers: every task
// must run exactly once, whether the pool has as many workers as the call asks for, more (seats
// shared), fewer (seats nobody sits at), or fewer tasks than threads, call after call while the
// workers from the last one are still awake.
TEST_F(Threads, EveryTaskRunsOnceWhateverThePoolHolds) {
    struct Case {
        int32_t count, threads, tasks;
    };
    constexpr Case kCases[] = {
        {4, 4, 16}, {4, 4, 17}, {4, 4, 3},  {7, 7, 28}, {7, 3, 13},
        {2, 5, 19}, {3, 7, 2},  {5, 5, 64}, {8, 2, 2},
    };
    for (const Case &c : kCases) {
        ASSERT_EQ(ZEM_OK, zem_set_threads(c.count));
        for (int round = 0; round < 20; ++round) {
            std::vector<std::atomic<int32_t>> runs(size_t(c.tasks));
            zem::workers::run(
                c.threads, c.tasks,
                [](void *p, int32_t i) {
                    (*static_cast<std::vector<std::atomic<int32_t>> *>(p))[size_t(i)]++;
                },
                &runs);
            for (int32_t i = 0; i < c.tasks; ++i)
                ASSERT_EQ(1, runs[size_t(i)].load())
                    << "task " << i << " of " << c.tasks << " on " << c.threads
                    << " threads, count " << c.count << ", round " << round;
        }
    }
}

// Source and destination of one call: separate images, one image (in place), or a source that
// is a view one row and one pixel into the destination's memory.
enum class Layout { Separate, Same, Overlapping };

struct Shape {
    int32_t dstWidth, dstHeight, dstPad;
    int32_t srcWidth, srcHeight, srcPad;
    Layout layout;
};

using Call = std::function<int32_t(const ZemImage &dst, const ZemImage &src)>;

void restore(const GuardedImage &img, const std::vector<uint8_t> &bytes) {
    if (!bytes.empty()) std::memcpy(img.image().pixels, bytes.data(), bytes.size());
}

// Runs `call` from the same start at every count of kCounts and expects the bytes of the
// one-thread run each time, the source unchanged and the row padding intact.
void expectSameBytesAtEveryCount(const Shape &s, const Call &call, uint32_t seed) {
    std::mt19937 rng(seed);
    GuardedImage a(s.dstWidth, s.dstHeight, s.dstPad);
    a.fillRandom(rng);
    std::unique_ptr<GuardedImage> b;
    ZemImage src = a.image();
    if (s.layout == Layout::Separate) {
        b = std::make_unique<GuardedImage>(s.srcWidth, s.srcHeight, s.srcPad);
        b->fillRandom(rng);
        src = b->image();
    } else if (s.layout == Layout::Overlapping) {
        ASSERT_LT(s.srcWidth, s.dstWidth);
        ASSERT_LT(s.srcHeight, s.dstHeight);
        src = ZemImage{a.row(1) + 4, s.srcWidth, s.srcHeight, a.image().stride};
    }
    const std::vector<uint8_t> startA = zemtest::spanBytes(a.image());
    const std::vector<uint8_t> startB = b ? zemtest::spanBytes(b->image()) : std::vector<uint8_t>{};

    std::vector<uint8_t> single;
    for (const int32_t n : kCounts) {
        SCOPED_TRACE(std::to_string(n) + " threads");
        restore(a, startA);
        ASSERT_EQ(ZEM_OK, zem_set_threads(n));
        ASSERT_EQ(ZEM_OK, call(a.image(), src));
        std::vector<uint8_t> got = zemtest::spanBytes(a.image());
        if (n == 1) {
            ASSERT_NE(startA, got) << "the call must draw something";
            single = std::move(got);
        } else {
            ASSERT_TRUE(single == got) << "differs from the one-thread result";
        }
        if (b) {
            ASSERT_TRUE(startB == zemtest::spanBytes(b->image())) << "the source changed";
        }
        ASSERT_TRUE(a.paddingIntact());
    }
}

// The colour 0x00BBGGRR of an image's first pixel, as a key that the mask acts on.
uint32_t firstPixelAsKey(const ZemImage &img) {
    const uint8_t *p = img.pixels;
    return uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16;
}

// Tiny images split like large ones once every pixel counts as enough work for a thread.
class ThreadsSplitTinyImages : public Threads {
protected:
    void SetUp() override { zem::workers::overrideMinimumWork(1); }
};

struct BrightnessCase {
    const char *name;
    Shape shape;
    int32_t level;
};

// Gapless images run as one long row, split into bands of 16 pixels: 481 pixels leave a
// short last band. Padded images split by rows; some have fewer rows than threads.
const BrightnessCase kBrightnessCases[] = {
    {"GaplessOddPixelCount", {37, 13, 0, 37, 13, 0, Layout::Separate}, 60},
    {"GaplessInPlace", {1001, 3, 0, 1001, 3, 0, Layout::Same}, -90},
    {"PaddedRows", {37, 13, 12, 37, 13, 4, Layout::Separate}, 255},
    {"PaddedInPlace", {67, 29, 8, 67, 29, 8, Layout::Same}, -1},
    {"OneColumnTall", {1, 31, 4, 1, 31, 0, Layout::Separate}, 17},
    {"FewerRowsThanThreads", {70, 2, 4, 70, 2, 4, Layout::Separate}, 33},
    {"SourceOverlapsDestination", {40, 19, 0, 39, 18, 0, Layout::Overlapping}, 80},
};

TEST_F(ThreadsSplitTinyImages, BrightnessGivesTheSameBytesAtEveryCount) {
    uint32_t seed = 1;
    for (const BrightnessCase &c : kBrightnessCases) {
        SCOPED_TRACE(c.name);
        expectSameBytesAtEveryCount(
            c.shape,
            [&](const ZemImage &dst, const ZemImage &src) {
                // Brightness needs equal sizes: an overlapping source gets a destination of
                // its size at the top-left of the memory.
                const ZemImage to{dst.pixels, src.width, src.height, dst.stride};
                return zem_brightness(&to, &src, c.level);
            },
            seed++);
    }
}

struct BlendCase {
    const char *name;
    Shape shape;
    int32_t x, y;
    uint8_t alpha;
    int32_t useMask;
};

const BlendCase kBlendCases[] = {
    {"InsideMasked", {71, 53, 4, 40, 29, 8, Layout::Separate}, 5, 7, 128, 1},
    {"ClippedAtTheTopLeft", {71, 53, 0, 40, 29, 0, Layout::Separate}, -9, -4, 200, 1},
    {"ClippedAtTheBottomRight", {71, 53, 12, 40, 29, 4, Layout::Separate}, 50, 40, 255, 0},
    {"OneRowDestination", {300, 1, 0, 40, 29, 0, Layout::Separate}, 3, -10, 77, 0},
    {"FewerRowsThanThreads", {64, 2, 8, 64, 9, 0, Layout::Separate}, 0, -1, 1, 1},
    {"SourceOverlapsDestination", {61, 47, 4, 50, 40, 0, Layout::Overlapping}, 3, 2, 128, 1},
};

TEST_F(ThreadsSplitTinyImages, BlendGivesTheSameBytesAtEveryCount) {
    uint32_t seed = 100;
    for (const BlendCase &c : kBlendCases) {
        SCOPED_TRACE(c.name);
        expectSameBytesAtEveryCount(
            c.shape,
            [&](const ZemImage &dst, const ZemImage &src) {
                return zem_blend_in(&dst, c.x, c.y, &src, firstPixelAsKey(src), c.alpha, c.useMask);
            },
            seed++);
    }
}

struct RotateCase {
    const char *name;
    Shape shape;
    int32_t cx, cy;
    double degrees;
    int32_t flags;
};

const RotateCase kRotateCases[] = {
    {"SmoothMasked", {61, 47, 4, 40, 29, 8, Layout::Separate}, 30, 23, 30, 3},
    {"NearestClippedAtTheTopLeft", {53, 41, 0, 37, 31, 0, Layout::Separate}, 3, 2, 17.5, 0},
    {"SmoothClippedAtTheBottomRight", {53, 41, 12, 37, 31, 4, Layout::Separate}, 50, 39, -75, 2},
    {"QuarterTurn", {45, 50, 0, 31, 20, 0, Layout::Separate}, 22, 25, 90, 3},
    {"TallAndNarrow", {9, 97, 4, 5, 80, 0, Layout::Separate}, 4, 48, 8, 2},
    {"OneRowDestination", {200, 1, 0, 40, 29, 0, Layout::Separate}, 100, 0, 45, 3},
    {"SourceOverlapsDestination", {61, 47, 4, 50, 40, 0, Layout::Overlapping}, 30, 23, 45, 2},
};

TEST_F(ThreadsSplitTinyImages, RotationGivesTheSameBytesAtEveryCount) {
    uint32_t seed = 200;
    for (const RotateCase &c : kRotateCases) {
        SCOPED_TRACE(c.name);
        expectSameBytesAtEveryCount(
            c.shape,
            [&](const ZemImage &dst, const ZemImage &src) {
                return zem_rotate(&dst, c.cx, c.cy, &src, firstPixelAsKey(src), c.degrees, c.flags);
            },
            seed++);
    }
}

// Above the effects' own thresholds, with the bands they choose themselves.
TEST_F(Threads, LargeImagesGiveTheSameBytesAtEveryCount) {
    SCOPED_TRACE("brightness, gapless");
    expectSameBytesAtEveryCount(
        {1000, 700, 0, 1000, 700, 0, Layout::Separate},
        [](const ZemImage &dst, const ZemImage &src) { return zem_brightness(&dst, &src, 44); }, 1);
    SCOPED_TRACE("brightness, padded");
    expectSameBytesAtEveryCount(
        {999, 701, 4, 999, 701, 0, Layout::Separate},
        [](const ZemImage &dst, const ZemImage &src) { return zem_brightness(&dst, &src, -44); },
        2);
    SCOPED_TRACE("blend");
    expectSameBytesAtEveryCount(
        {1000, 700, 4, 901, 651, 0, Layout::Separate},
        [](const ZemImage &dst, const ZemImage &src) {
            return zem_blend_in(&dst, 50, 30, &src, 0, 128, 0);
        },
        3);
    SCOPED_TRACE("rotation");
    expectSameBytesAtEveryCount(
        {900, 701, 0, 500, 401, 8, Layout::Separate},
        [](const ZemImage &dst, const ZemImage &src) {
            return zem_rotate(&dst, 450, 350, &src, 0, 30, 2);
        },
        4);
}

// Several threads call at once on their own images while another keeps changing the count;
// every result must still be the one-thread result. Run under ThreadSanitizer in CI.
TEST_F(ThreadsSplitTinyImages, ConcurrentCallersWhileTheCountChanges) {
    zem::workers::overrideMinimumWork(64);
    constexpr int kCallers = 4, kRounds = 30;
    struct Work {
        GuardedImage dst{97, 61, 4}, src{80, 50, 8};
        std::vector<uint8_t> start, want;
        int effect;
    };
    std::vector<std::unique_ptr<Work>> works;
    auto call = [](const Work &w) {
        switch (w.effect) {
            case 0:
                return zem_rotate(w.dst.view(), 48, 30, w.src.view(), 0, 33, 2);
            case 1:
                return zem_blend_in(w.dst.view(), 7, 5, w.src.view(), 0, 99, 0);
            default: {
                const ZemImage part{w.dst.image().pixels, 80, 50, w.dst.image().stride};
                return zem_brightness(&part, w.src.view(), 21);
            }
        }
    };
    for (int i = 0; i < kCallers; ++i) {
        auto w = std::make_unique<Work>();
        std::mt19937 rng(uint32_t(i) + 1);
        w->dst.fillRandom(rng);
        w->src.fillRandom(rng);
        w->effect = i % 3;
        w->start = zemtest::spanBytes(w->dst.image());
        ASSERT_EQ(ZEM_OK, call(*w));
        w->want = zemtest::spanBytes(w->dst.image());
        works.push_back(std::move(w));
    }

    std::atomic<bool> done{false};
    std::thread changer([&] {
        const int32_t counts[] = {2, 3, 7, 0, 1, 5};
        for (int i = 0; !done.load(); ++i) {
            zem_set_threads(counts[i % 6]);
            std::this_thread::yield();
        }
    });
    std::atomic<int> failures{0};
    std::vector<std::thread> callers;
    for (int i = 0; i < kCallers; ++i) {
        callers.emplace_back([&, w = works[size_t(i)].get()] {
            for (int round = 0; round < kRounds; ++round) {
                restore(w->dst, w->start);
                if (call(*w) != ZEM_OK || zemtest::spanBytes(w->dst.image()) != w->want)
                    failures.fetch_add(1);
            }
        });
    }
    for (auto &t : callers) t.join();
    done = true;
    changer.join();
    EXPECT_EQ(0, failures.load());
}

// Calls that read a high count before it was lowered must not grow the pool back: once
// zem_set_threads(k) has returned and the calls in progress have ended, at most k − 1
// workers are left, however the calls and the change interleave.
TEST_F(ThreadsSplitTinyImages, LoweringTheCountHoldsAgainstCallsInProgress) {
    constexpr int kCallers = 8, kRounds = 12;
    std::vector<std::unique_ptr<GuardedImage>> images;
    for (int i = 0; i < kCallers; ++i) images.push_back(std::make_unique<GuardedImage>(64, 40, 4));
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int32_t high = round % 2 ? 64 : 7, low = 1 + round % 3;
        ASSERT_EQ(ZEM_OK, zem_set_threads(high));
        std::atomic<bool> stop{false};
        std::atomic<int> calls{0};
        std::vector<std::thread> callers;
        for (int i = 0; i < kCallers; ++i)
            callers.emplace_back([&, img = images[size_t(i)].get()] {
                while (!stop.load()) {
                    zem_brightness(img->view(), img->view(), 1);
                    calls.fetch_add(1);
                }
            });
        while (calls.load() < 4 * kCallers) std::this_thread::yield();
        ASSERT_EQ(ZEM_OK, zem_set_threads(low));
        stop = true;
        for (auto &t : callers) t.join();
        EXPECT_LE(workersSettledAtMost(low - 1), low - 1)
            << "after lowering " << high << " to " << low;
    }
}

// Callers share one pool: however many call at once, no more workers run than the count
// asks for besides the callers themselves.
TEST_F(ThreadsSplitTinyImages, ConcurrentCallersShareTheWorkers) {
    constexpr int kCallers = 5;
    ASSERT_EQ(ZEM_OK, zem_set_threads(3));
    std::vector<std::unique_ptr<GuardedImage>> images;
    for (int i = 0; i < kCallers; ++i) {
        images.push_back(std::make_unique<GuardedImage>(120, 90, 4));
        std::mt19937 rng(uint32_t(i) + 20);
        images.back()->fillRandom(rng);
    }
    std::atomic<bool> done{false};
    int most = 0;
    std::thread watcher([&] {
        while (!done.load()) most = std::max(most, workers());
    });
    std::vector<std::thread> callers;
    for (int i = 0; i < kCallers; ++i)
        callers.emplace_back([img = images[size_t(i)].get()] {
            for (int round = 0; round < 40; ++round) zem_brightness(img->view(), img->view(), 1);
        });
    for (auto &t : callers) t.join();
    done = true;
    watcher.join();
    EXPECT_EQ(2, workers());
    EXPECT_LE(most, 2);
}

#if !defined(_WIN32)
// A child forked while workers exist has none of them; its large calls must still complete
// with the same bytes, on workers of its own.
TEST_F(ThreadsSplitTinyImages, ForkedChildCallsComplete) {
    if (kThreadSanitizer) GTEST_SKIP() << "ThreadSanitizer does not follow threads across fork";
    // AddressSanitizer's stack depot lock is not taken across fork(): a worker still starting
    // up (its runtime records an allocation stack) when the parent forks leaves it held in
    // the child, whose own new workers then spin on it for ever (up to 1 run in 5 here).
    if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer's runtime is not fork-safe here";
    GuardedImage dst(90, 70, 4), src(60, 50);
    std::mt19937 rng(11);
    dst.fillRandom(rng);
    src.fillRandom(rng);
    const std::vector<uint8_t> start = zemtest::spanBytes(dst.image());
    ASSERT_EQ(ZEM_OK, zem_rotate(dst.view(), 45, 35, src.view(), 0, 20, 2));
    const std::vector<uint8_t> want = zemtest::spanBytes(dst.image());

    ASSERT_EQ(ZEM_OK, zem_set_threads(4));
    restore(dst, start);
    ASSERT_EQ(ZEM_OK, zem_rotate(dst.view(), 45, 35, src.view(), 0, 20, 2));  // workers start
    ASSERT_EQ(want, zemtest::spanBytes(dst.image()));

    const pid_t child = fork();
    ASSERT_NE(-1, child);
    if (child == 0) {
        alarm(20);  // a hang fails the test instead of stalling it
        int code = 0;
        for (int round = 0; round < 3 && code == 0; ++round) {
            restore(dst, start);
            if (zem_rotate(dst.view(), 45, 35, src.view(), 0, 20, 2) != ZEM_OK) code = 1;
            if (zemtest::spanBytes(dst.image()) != want) code = 2;
        }
        if (code == 0 && zem_set_threads(1) != ZEM_OK) code = 3;
        _exit(code);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status)) << "the child was killed by signal " << WTERMSIG(status);
    EXPECT_EQ(0, WEXITSTATUS(status));
}

// The shared library unloaded with workers asleep: they are joined first (a worker left
// behind would run code that is gone), and a second load starts afresh.
TEST_F(Threads, UnloadingTheLibraryStopsItsWorkers) {
    using SetThreads = int32_t (*)(int32_t);
    using Brightness = int32_t (*)(const ZemImage *, const ZemImage *, int32_t);
    const std::unique_ptr<GuardedImage> large = splitsOver(4);
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE("load " + std::to_string(load + 1));
        void *library = dlopen(ZEM_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(nullptr, library) << dlerror();
        auto setThreads = reinterpret_cast<SetThreads>(dlsym(library, "zem_set_threads"));
        auto brightness = reinterpret_cast<Brightness>(dlsym(library, "zem_brightness"));
        ASSERT_TRUE(setThreads && brightness);
        ASSERT_EQ(ZEM_OK, setThreads(4));
        ASSERT_EQ(ZEM_OK, brightness(large->view(), large->view(), 3));
        EXPECT_EQ(3, workers());
        ASSERT_EQ(0, dlclose(library));
        EXPECT_EQ(nullptr, dlopen(ZEM_LIBRARY_FILE, RTLD_NOW | RTLD_NOLOAD)) << "still loaded";
        EXPECT_EQ(0, workersSettledAt(0));
    }
}

#else

// FreeLibrary with workers asleep returns at once (joining them under the loader lock would
// hang) and leaves the DLL loaded, its workers alive; once a zem_set_threads(1) has stopped
// them, FreeLibrary unloads it. A second load starts afresh.
TEST_F(Threads, FreeLibraryLeavesTheDllLoadedUntilItsWorkersStop) {
    using SetThreads = int32_t (*)(int32_t);
    using Brightness = int32_t (*)(const ZemImage *, const ZemImage *, int32_t);
    const std::unique_ptr<GuardedImage> large = splitsOver(4);
    auto load = [] {
        return LoadLibraryExW(L"ZemCBmp.dll", nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR);
    };
    auto function = [](HMODULE library, const char *name) {
        return reinterpret_cast<void *>(GetProcAddress(library, name));
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("load " + std::to_string(round + 1));
        HMODULE library = load();
        ASSERT_NE(nullptr, library) << GetLastError();
        auto setThreads = reinterpret_cast<SetThreads>(function(library, "zem_set_threads"));
        auto brightness = reinterpret_cast<Brightness>(function(library, "zem_brightness"));
        ASSERT_TRUE(setThreads && brightness);
        ASSERT_EQ(ZEM_OK, setThreads(4));
        ASSERT_EQ(ZEM_OK, brightness(large->view(), large->view(), 3));
        EXPECT_EQ(3, workers());
        ASSERT_TRUE(FreeLibrary(library));
        EXPECT_EQ(library, GetModuleHandleW(L"ZemCBmp.dll")) << "unloaded under its workers";
        EXPECT_EQ(3, workers());

        // The program takes it back to stop the workers, then lets it go.
        ASSERT_EQ(library, load());
        ASSERT_EQ(ZEM_OK, setThreads(1));
        EXPECT_EQ(0, workersSettledAt(0));
        ASSERT_TRUE(FreeLibrary(library));
        EXPECT_EQ(nullptr, GetModuleHandleW(L"ZemCBmp.dll")) << "still loaded";
    }
}

// FreeLibrary with workers alive, and no call after it: the DLL stays loaded while they live,
// and the last of them unloads it when it ends, idle, on its own thread
// (FreeLibraryAndExitThread), never inside a call of the program.
TEST_F(Threads, AFreedDllIsUnloadedByItsLastWorker) {
    using SetThreads = int32_t (*)(int32_t);
    using Brightness = int32_t (*)(const ZemImage *, const ZemImage *, int32_t);
    const std::unique_ptr<GuardedImage> large = splitsOver(4);
    HMODULE library = LoadLibraryExW(L"ZemCBmp.dll", nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR);
    ASSERT_NE(nullptr, library) << GetLastError();
    auto setThreads = reinterpret_cast<SetThreads>(
        reinterpret_cast<void *>(GetProcAddress(library, "zem_set_threads")));
    auto brightness = reinterpret_cast<Brightness>(
        reinterpret_cast<void *>(GetProcAddress(library, "zem_brightness")));
    ASSERT_TRUE(setThreads && brightness);
    ASSERT_EQ(ZEM_OK, setThreads(4));
    ASSERT_EQ(ZEM_OK, brightness(large->view(), large->view(), 3));
    EXPECT_EQ(3, workers());
    ASSERT_TRUE(FreeLibrary(library));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (GetModuleHandleW(L"ZemCBmp.dll") != nullptr &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(nullptr, GetModuleHandleW(L"ZemCBmp.dll")) << "still loaded after 15 s";
    EXPECT_EQ(0, workersSettledAt(0));
}

#endif

}  // namespace
