// SPDX-License-Identifier: MIT
// fork() at the moment a process makes its first split call and its first handle call, from
// other threads: the child must be able to make both. Each round is a fresh process (a child
// of this one, which never calls either library) whose threads make those first calls while
// its main thread forks a grandchild at a random moment; the grandchild calls, and a hang
// ends it with SIGALRM.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "sanitizers.h"
#include "zemcbmp.h"
#include "zemgfx.h"

namespace {

// Above the split threshold of brightness on 4 threads.
constexpr int32_t kWidth = 1024, kHeight = 512;

// A split brightness and a bitmap made and destroyed: 0 when both work.
int splitAndHandleCalls(std::vector<uint8_t> &pixels) {
    const ZemImage image{pixels.data(), kWidth, kHeight, 4 * kWidth};
    if (zem_brightness(&image, &image, 3) != ZEM_OK) return 1;
    gfx_handle bitmap = 0;
    if (gfx_bitmap_create(8, 8, &bitmap) != GFX_OK) return 2;
    if (gfx_bitmap_destroy(bitmap) != GFX_OK) return 3;
    return 0;
}

// One round, in a process that has not called either library yet: threads make the first
// calls while the main thread forks after `delay` spins. Returns what became of the
// grandchild: 0 when it finished its calls.
[[noreturn]] void round(std::vector<uint8_t> &pixels, uint32_t delay) {
    alarm(20);  // the rounds' own threads never wait for the grandchild
    if (zem_set_threads(4) != ZEM_OK) _exit(10);
    std::atomic<bool> go{false};
    std::vector<std::thread> callers;
    std::vector<uint8_t> own[2] = {pixels, pixels};
    for (int i = 0; i < 4; ++i)
        callers.emplace_back([&, i] {
            while (!go.load(std::memory_order_acquire)) {
            }
            // Two threads start with a split call, two with a handle call.
            if (i < 2) {
                splitAndHandleCalls(own[i]);
            } else {
                gfx_handle bitmap = 0;
                if (gfx_bitmap_create(8, 8, &bitmap) == GFX_OK) gfx_bitmap_destroy(bitmap);
            }
        });
    go.store(true, std::memory_order_release);
    for (uint32_t i = 0; i < delay; ++i) asm volatile("" ::: "memory");
    const pid_t child = fork();
    if (child == 0) {
        alarm(5);
        _exit(splitAndHandleCalls(pixels));
    }
    for (auto &t : callers) t.join();
    if (child < 0) _exit(11);
    int status = 0;
    if (waitpid(child, &status, 0) != child) _exit(12);
    if (WIFSIGNALED(status)) _exit(WTERMSIG(status) == SIGALRM ? 20 : 21);
    _exit(WEXITSTATUS(status));
}

TEST(ForkRace, ChildOfAForkDuringTheFirstCallsCanCall) {
    // Both runtimes keep locks of their own that a child of a busy parent can inherit held.
    if (zemtest::kSanitizer) GTEST_SKIP() << "a sanitizer's runtime is not fork-safe here";
    std::vector<uint8_t> pixels(size_t(4) * kWidth * kHeight, 0x40);
    std::mt19937 rng(30);
    // Spins of the main thread before it forks, spread over the moments when the other
    // threads start their first calls.
    std::uniform_int_distribution<uint32_t> delay(0, 20000);
    constexpr int kRounds = 150;
    int hung = 0, failed = 0;
    std::string first;
    int r = 0;
    for (; r < kRounds && hung + failed < 5; ++r) {  // a few failures say enough
        const uint32_t d = delay(rng);
        const pid_t process = fork();
        ASSERT_NE(-1, process);
        if (process == 0) round(pixels, d);
        int status = 0;
        ASSERT_EQ(process, waitpid(process, &status, 0));
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
        if (code == 0) continue;
        (code == 20 ? hung : failed)++;
        if (first.empty())
            first = "round " + std::to_string(r) + " (delay " + std::to_string(d) + "): code " +
                    std::to_string(code);
    }
    EXPECT_EQ(0, hung) << "children that hung, of " << r << "; first: " << first;
    EXPECT_EQ(0, failed) << "rounds that failed otherwise; first: " << first;
}

}  // namespace
