// SPDX-License-Identifier: MIT
// fork() while other threads are inside the table, holding its lock for reading or for
// writing: the child can use the table at once, and its copy of the objects is intact.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "sanitizers.h"
#include "zemgfx.h"

namespace {

using zemtest::kSanitizer;

// What the child does: every kind of call, on a new object and on one it inherited.
int childUsesTheTable(gfx_handle inherited) {
    gfx_handle dc = 0, bitmap = 0;
    if (gfx_dc_create(&dc) != GFX_OK || gfx_bitmap_create(4, 4, &bitmap) != GFX_OK) return 1;
    if (gfx_dc_select(dc, inherited, nullptr) != GFX_OK) return 2;
    gfx_bitmap_view view{};
    gfx_lease *lease = nullptr;
    if (gfx_dc_acquire(dc, &view, &lease) != GFX_OK || view.width != 8) return 3;
    for (int32_t i = 0; i < view.height * view.stride; ++i)
        if (view.pixels[i] != 0x5A) return 4;
    gfx_release(lease);
    if (gfx_dc_destroy(dc) != GFX_OK || gfx_bitmap_destroy(bitmap) != GFX_OK) return 5;
    return 0;
}

TEST(Fork, ChildUsesTheTableWhateverTheParentsThreadsHeld) {
    // Both runtimes keep locks of their own that a fork() child of a busy parent can inherit
    // held; their own threads would hang the child, not the table.
    if (kSanitizer) GTEST_SKIP() << "a sanitizer's runtime is not fork-safe here";
    gfx_handle inherited = 0;
    ASSERT_EQ(GFX_OK, gfx_bitmap_create(8, 8, &inherited));
    {
        gfx_bitmap_view view{};
        gfx_lease *lease = nullptr;
        ASSERT_EQ(GFX_OK, gfx_bitmap_acquire(inherited, &view, &lease));
        std::memset(view.pixels, 0x5A, size_t(view.height) * view.stride);
        gfx_release(lease);
    }
    // Writers (create, destroy) and readers (acquire) in tight loops: the lock is held, one
    // way or the other, most of the time.
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&] {
            while (!stop.load()) {
                gfx_handle dc = 0;
                if (gfx_dc_create(&dc) == GFX_OK) gfx_dc_destroy(dc);
            }
        });
        threads.emplace_back([&] {
            while (!stop.load()) {
                gfx_bitmap_view view{};
                gfx_lease *lease = nullptr;
                if (gfx_bitmap_acquire(inherited, &view, &lease) == GFX_OK) gfx_release(lease);
            }
        });
    }
    std::string failures;
    for (int round = 0; round < 20 && failures.empty(); ++round) {
        const pid_t child = fork();
        ASSERT_NE(-1, child);
        if (child == 0) {
            alarm(5);  // a deadlock ends the child with SIGALRM
            _exit(childUsesTheTable(inherited));
        }
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        if (WIFSIGNALED(status))
            failures =
                "child " + std::to_string(round) + " killed by " + strsignal(WTERMSIG(status));
        else if (WEXITSTATUS(status) != 0)
            failures = "child " + std::to_string(round) + " failed step " +
                       std::to_string(WEXITSTATUS(status));
    }
    stop = true;
    for (auto &t : threads) t.join();
    EXPECT_EQ("", failures);
    EXPECT_EQ(GFX_OK, gfx_bitmap_destroy(inherited));
}

}  // namespace
