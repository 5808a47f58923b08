// SPDX-License-Identifier: MIT
// Low memory: with every allocation failing from the n-th on, for each n a call reaches, the
// library neither ends the process nor reports anything but the truth. Calls that split over
// workers fall back to fewer threads with the same bytes; the handle entry points report
// ZEM_E_NO_MEMORY, not a bad handle, when the table cannot lease a bitmap. The allocator is
// this program's own operator new, which the libraries' allocations reach too.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "guarded_image.h"
#include "model.h"
#include "sanitizers.h"
#include "workers.h"
#include "zemcbmp.h"
#include "zemgfx.h"

namespace {

using zemtest::kSanitizer;

std::atomic<long> g_allocations{0};
std::atomic<long> g_failFrom{-1};  // the first allocation that fails, every later one too; −1: none

void *allocate(std::size_t size, std::size_t alignment) noexcept {
    const long n = g_allocations.fetch_add(1, std::memory_order_relaxed);
    const long failFrom = g_failFrom.load(std::memory_order_relaxed);
    if (failFrom >= 0 && n >= failFrom) return nullptr;
    if (size == 0) size = 1;
    if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
    void *p = nullptr;
    return posix_memalign(&p, alignment, size) == 0 ? p : nullptr;
}

void *allocateOrThrow(std::size_t size, std::size_t alignment) {
    void *p = allocate(size, alignment);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

// From now on the allocations from the n-th (0: the next) fail, until disarm().
void failFrom(long n) {
    g_allocations.store(0);
    g_failFrom.store(n);
}
// Whether an allocation failed since failFrom.
bool disarm() {
    const long failFrom = g_failFrom.exchange(-1);
    return g_allocations.load() > failFrom;
}

}  // namespace

void *operator new(std::size_t size) { return allocateOrThrow(size, 0); }
void *operator new[](std::size_t size) { return allocateOrThrow(size, 0); }
void *operator new(std::size_t size, std::align_val_t a) {
    return allocateOrThrow(size, std::size_t(a));
}
void *operator new[](std::size_t size, std::align_val_t a) {
    return allocateOrThrow(size, std::size_t(a));
}
void *operator new(std::size_t size, const std::nothrow_t &) noexcept { return allocate(size, 0); }
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept {
    return allocate(size, 0);
}
void *operator new(std::size_t size, std::align_val_t a, const std::nothrow_t &) noexcept {
    return allocate(size, std::size_t(a));
}
void *operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t &) noexcept {
    return allocate(size, std::size_t(a));
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }
void operator delete(void *p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void *p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void *p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete(void *p, std::align_val_t, const std::nothrow_t &) noexcept { std::free(p); }
void operator delete[](void *p, std::align_val_t, const std::nothrow_t &) noexcept { std::free(p); }

namespace {

using zemtest::GuardedImage;

// What a child's exit status says.
std::string childResult(int status) {
    if (WIFSIGNALED(status)) return std::string("killed by ") + strsignal(WTERMSIG(status));
    return "exit status " + std::to_string(WEXITSTATUS(status));
}

// Runs body in a child process, so that each run starts with no pool and no worker; the
// child's exit status is body's. 20 s at most.
template <class Body>
int inChild(Body body) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        alarm(20);
        _exit(body());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return status;
}

// One call of each effect on images small enough for the test, each split into many bands.
struct Scene {
    GuardedImage canvas{61, 37, 8}, sprite{23, 17, 4};
    std::vector<uint8_t> start, want;

    Scene() {
        std::mt19937 rng(3);
        canvas.fillRandom(rng);
        sprite.fillRandom(rng);
        start = zemtest::spanBytes(canvas.image());
    }
    // The three calls in turn on the canvas; ZEM_OK or the first failure.
    int32_t draw() const {
        int32_t status = zem_brightness(canvas.view(), canvas.view(), 40);
        if (status == ZEM_OK)
            status = zem_blend_in(canvas.view(), 9, 7, sprite.view(), 0xFF00FF, 140, 1);
        if (status == ZEM_OK)
            status = zem_rotate(canvas.view(), 30, 18, sprite.view(), 0xFF00FF, 21.5, 3);
        return status;
    }
    void restart() const { std::memcpy(canvas.image().pixels, start.data(), start.size()); }
    bool drawnRight() const { return zemtest::spanBytes(canvas.image()) == want; }
};

class LowMemory : public ::testing::Test {
protected:
    void SetUp() override {
        // The one-thread bytes, made here, where no pool is ever made.
        ASSERT_EQ(ZEM_OK, m_scene.draw());
        m_scene.want = zemtest::spanBytes(m_scene.canvas.image());
        m_scene.restart();
    }
    void TearDown() override { disarm(); }

    Scene m_scene;
};

// Exit statuses of the children.
enum Outcome {
    kAllocationFailed = 0,  // and the call did the right thing
    kNeverReached = 1,      // no allocation failed: the call made fewer
    kWrongStatus = 2,
    kWrongBytes = 3,
    kSetThreads = 4,  // zem_set_threads failed
    kNoLimit = 5,     // setrlimit failed
};

TEST_F(LowMemory, SplitCallsFallBackToFewerThreadsWithTheSameBytes) {
    int runs = 0;
    for (long n = 0; n < 1000; ++n) {
        const int status = inChild([&] {
            zem::workers::overrideMinimumWork(1);
            if (zem_set_threads(5) != ZEM_OK) return int(kSetThreads);
            failFrom(n);
            const int32_t drawn = m_scene.draw();
            // Lowering the count stops workers, and must not need memory either.
            const int32_t lowered = zem_set_threads(2);
            const bool reached = disarm();
            if (drawn != ZEM_OK) return int(kWrongStatus);
            if (!m_scene.drawnRight()) return int(kWrongBytes);
            if (lowered != ZEM_OK || zem_set_threads(1) != ZEM_OK) return int(kSetThreads);
            return int(reached ? kAllocationFailed : kNeverReached);
        });
        ASSERT_TRUE(WIFEXITED(status))
            << "allocations failing from " << n << ": the child was " << childResult(status);
        ASSERT_NE(int(kWrongStatus), WEXITSTATUS(status)) << "allocations failing from " << n;
        ASSERT_NE(int(kWrongBytes), WEXITSTATUS(status)) << "allocations failing from " << n;
        ASSERT_NE(int(kSetThreads), WEXITSTATUS(status)) << "allocations failing from " << n;
        ++runs;
        if (WEXITSTATUS(status) == kNeverReached) break;
    }
    // The pool's state, a worker, its thread: a few allocations at least were made to fail.
    EXPECT_GE(runs, 3);
}

// Address space for little more than what the process has: no thread stack can be mapped, and
// the copy of an overlapping source cannot be made either.
TEST_F(LowMemory, NoAddressSpaceForThreadsOrCopies) {
    if (kSanitizer) GTEST_SKIP() << "a sanitizer's runtime needs its own address space";
    GuardedImage large(1500, 1000);
    std::memset(large.image().pixels, 0x40, zemtest::spanBytes(large.image()).size());
    const ZemImage from{large.image().pixels, 1400, 1000, large.image().stride};
    const ZemImage shifted{large.image().pixels + 4, 1400, 1000, large.image().stride};
    const int status = inChild([&] {
        zem::workers::overrideMinimumWork(1);
        if (zem_set_threads(8) != ZEM_OK) return int(kSetThreads);
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (2 << 20);
        const rlimit rl{limit, limit};
        if (setrlimit(RLIMIT_AS, &rl) != 0) return int(kNoLimit);
        if (m_scene.draw() != ZEM_OK) return int(kWrongStatus);
        if (!m_scene.drawnRight()) return int(kWrongBytes);
        // The overlapping source needs a copy of 5.6 MB: refused, and nothing written.
        if (zem_brightness(&shifted, &from, 9) != ZEM_E_NO_MEMORY) return int(kWrongStatus);
        for (int32_t y = 0; y < large.image().height; ++y)
            for (int32_t x = 0; x < large.image().width; ++x)
                if (large.pixel(x, y) != 0x40404040u) return int(kWrongBytes);
        return int(kNeverReached);
    });
    ASSERT_TRUE(WIFEXITED(status)) << "the child was " << childResult(status);
    EXPECT_EQ(int(kNeverReached), WEXITSTATUS(status))
        << "2: wrong status, 3: wrong bytes, 4: the count was refused, 5: no limit";
}

// The handle entry points on live handles while the table cannot lease: ZEM_E_NO_MEMORY and
// nothing written, for each lease a call takes; then the call succeeds.
TEST(LowMemoryHandles, LeasesThatCannotBeMadeAreNoMemoryNotABadHandle) {
    gfx_handle canvas = 0, photo = 0, dc = 0;
    ASSERT_EQ(GFX_OK, gfx_bitmap_create(40, 30, &canvas));
    ASSERT_EQ(GFX_OK, gfx_bitmap_create(40, 30, &photo));
    ASSERT_EQ(GFX_OK, gfx_dc_create(&dc));
    ASSERT_EQ(GFX_OK, gfx_dc_select(dc, canvas, nullptr));
    struct Call {
        const char *name;
        int32_t (*run)(gfx_handle dc, gfx_handle canvas, gfx_handle photo);
    };
    const Call calls[] = {
        {"ZemBrightness", [](gfx_handle d, gfx_handle c,
                             gfx_handle p) { return ZemBrightness(d, c, d, p, 0, 30, 0); }},
        {"ZemBlendIn", [](gfx_handle d, gfx_handle,
                          gfx_handle p) { return ZemBlendIn(d, 3, 4, d, p, 0, 99, 0); }},
        {"ZemRotate", [](gfx_handle d, gfx_handle,
                         gfx_handle p) { return ZemRotate(d, 20, 15, d, p, 0, 30.0, 2); }},
    };
    auto bytes = [](gfx_handle bitmap) {
        gfx_bitmap_view view{};
        gfx_lease *lease = nullptr;
        EXPECT_EQ(GFX_OK, gfx_bitmap_acquire(bitmap, &view, &lease));
        std::vector<uint8_t> out(view.pixels, view.pixels + size_t(view.height) * view.stride);
        gfx_release(lease);
        return out;
    };
    {
        // A photo that differs from the black canvas, so that every call changes it.
        gfx_bitmap_view view{};
        gfx_lease *lease = nullptr;
        ASSERT_EQ(GFX_OK, gfx_bitmap_acquire(photo, &view, &lease));
        std::memset(view.pixels, 0x80, size_t(view.height) * view.stride);
        gfx_release(lease);
    }
    for (const Call &call : calls) {
        SCOPED_TRACE(call.name);
        long n = 0;
        for (;; ++n) {
            const std::vector<uint8_t> before = bytes(canvas);
            failFrom(n);
            const int32_t status = call.run(dc, canvas, photo);
            const bool reached = disarm();
            if (!reached) {
                EXPECT_EQ(ZEM_OK, status);
                EXPECT_NE(before, bytes(canvas)) << "the call drew nothing";
                break;
            }
            EXPECT_EQ(ZEM_E_NO_MEMORY, status) << "allocations failing from " << n;
            EXPECT_EQ(before, bytes(canvas)) << "allocations failing from " << n;
            ASSERT_LT(n, 10) << "more allocations than leases";
        }
        EXPECT_EQ(2, n) << "a lease for each bitmap";
    }
    EXPECT_EQ(GFX_OK, gfx_dc_destroy(dc));
    EXPECT_EQ(GFX_OK, gfx_bitmap_destroy(photo));
    EXPECT_EQ(GFX_OK, gfx_bitmap_destroy(canvas));
}

}  // namespace
