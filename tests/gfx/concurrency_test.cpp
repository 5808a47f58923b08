// SPDX-License-Identifier: MIT
// The table used from several threads at once: handles stay unique, a resolved handle always
// yields the object it was made for, and leases keep memory alive while others destroy.
// Run under AddressSanitizer (asan preset) or ThreadSanitizer to see the memory side.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <random>
#include <thread>
#include <unordered_map>
#include <vector>

#include "zemgfx.h"

namespace {

constexpr int kThreads = 8;

// Every byte a freshly created bitmap holds, as no thread below writes to shared bitmaps.
bool isOpaqueBlack(const gfx_bitmap_view &v) {
    for (int64_t i = 0; i < int64_t(v.stride) * v.height; ++i)
        if (v.pixels[i] != (i % 4 == 3 ? 0xFF : 0x00)) return false;
    return true;
}

TEST(Concurrency, CreateAcquireDestroyStorm) {
    constexpr int kRounds = 4000;
    std::vector<std::vector<gfx_handle>> made(kThreads);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &made, &failures] {
            std::mt19937 rng(t);
            std::vector<std::pair<gfx_handle, int32_t>> alive;  // a few at once per thread
            for (int i = 0; i < kRounds; ++i) {
                const int32_t width = 1 + int32_t(rng() % 24);
                gfx_handle h = 0;
                if (gfx_bitmap_create(width, 3, &h) != GFX_OK) {
                    ++failures;
                    continue;
                }
                made[t].push_back(h);
                alive.emplace_back(h, width);
                if (alive.size() < 4) continue;
                const size_t k = rng() % alive.size();
                const auto [victim, victimWidth] = alive[k];
                alive.erase(alive.begin() + ptrdiff_t(k));
                gfx_bitmap_view view;
                gfx_lease *lease = nullptr;
                if (gfx_bitmap_acquire(victim, &view, &lease) != GFX_OK ||
                    view.width != victimWidth || view.height != 3) {
                    ++failures;
                } else {
                    // This thread's own bitmap: writing is race-free.
                    std::fill_n(view.pixels, size_t(view.stride) * view.height, uint8_t(t));
                    if (view.pixels[0] != uint8_t(t)) ++failures;
                }
                if (gfx_bitmap_destroy(victim) != GFX_OK) ++failures;
                if (lease != nullptr && view.pixels[4 * victimWidth * 3 - 1] != uint8_t(t))
                    ++failures;  // still readable after the destroy
                gfx_release(lease);
            }
            for (const auto &[h, w] : alive)
                if (gfx_bitmap_destroy(h) != GFX_OK) ++failures;
        });
    }
    for (auto &th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);

    std::vector<gfx_handle> all;
    for (const auto &m : made) all.insert(all.end(), m.begin(), m.end());
    EXPECT_EQ(all.size(), size_t(kThreads) * kRounds);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "a handle came back";
    EXPECT_EQ(std::count(all.begin(), all.end(), 0u), 0);
}

// Threads replace, resolve and select a shared set of bitmaps and DCs. Each bitmap's width is
// registered before its handle is published, so resolving a handle to any other object (a
// newer one in the same slot) shows up as a width mismatch.
TEST(Concurrency, SharedHandlesUnderDestroy) {
    constexpr int kShared = 6;
    constexpr int kRounds = 3000;
    std::array<std::atomic<gfx_handle>, kShared> bitmaps{};
    std::array<gfx_handle, kShared> dcs{};
    std::mutex registryMutex;
    std::unordered_map<gfx_handle, int32_t> widthOf;
    std::atomic<int> failures{0}, resolved{0}, stale{0};

    auto makeBitmap = [&](int32_t width) {
        gfx_handle h = 0;
        if (gfx_bitmap_create(width, 2, &h) != GFX_OK) return gfx_handle(0);
        std::lock_guard lock(registryMutex);
        if (!widthOf.emplace(h, width).second) ++failures;
        return h;
    };
    auto expectedWidth = [&](gfx_handle h) {
        std::lock_guard lock(registryMutex);
        auto it = widthOf.find(h);
        return it == widthOf.end() ? -1 : it->second;
    };
    for (int i = 0; i < kShared; ++i) {
        bitmaps[i] = makeBitmap(1 + i);
        ASSERT_EQ(gfx_dc_create(&dcs[i]), GFX_OK);
    }

    auto replacer = [&](int t) {
        std::mt19937 rng(100 + t);
        for (int i = 0; i < kRounds; ++i) {
            const gfx_handle fresh = makeBitmap(1 + int32_t(rng() % 40));
            if (fresh == 0) ++failures;
            const gfx_handle old = bitmaps[rng() % kShared].exchange(fresh);
            if (old != 0 && gfx_bitmap_destroy(old) != GFX_OK) ++failures;
        }
    };
    auto reader = [&](int t) {
        std::mt19937 rng(200 + t);
        for (int i = 0; i < kRounds; ++i) {
            const gfx_handle h = bitmaps[rng() % kShared].load();
            gfx_bitmap_view view;
            gfx_lease *lease = nullptr;
            const int32_t s = gfx_bitmap_acquire(h, &view, &lease);
            if (s == GFX_OK) {
                ++resolved;
                if (view.width != expectedWidth(h) || !isOpaqueBlack(view)) ++failures;
            } else if (s == GFX_E_HANDLE) {
                ++stale;  // destroyed between load and acquire
            } else {
                ++failures;
            }
            gfx_release(lease);
        }
    };
    auto selector = [&](int t) {
        std::mt19937 rng(300 + t);
        for (int i = 0; i < kRounds; ++i) {
            const gfx_handle dc = dcs[rng() % kShared];
            const int32_t s = gfx_dc_select(dc, bitmaps[rng() % kShared].load(), nullptr);
            if (s != GFX_OK && s != GFX_E_HANDLE) ++failures;
            gfx_bitmap_view view;
            gfx_lease *lease = nullptr;
            const int32_t a = gfx_dc_acquire(dcs[rng() % kShared], &view, &lease);
            if (a == GFX_OK) {
                if (view.width < 1 || view.width > 40 || !isOpaqueBlack(view)) ++failures;
            } else if (a != GFX_E_NO_BITMAP) {
                ++failures;
            }
            gfx_release(lease);
        }
    };

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        switch (t % 3) {
            case 0:
                threads.emplace_back(replacer, t);
                break;
            case 1:
                threads.emplace_back(reader, t);
                break;
            default:
                threads.emplace_back(selector, t);
        }
    }
    for (auto &th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_GT(resolved.load(), 0);  // the readers did get through
    for (auto &b : bitmaps) EXPECT_EQ(gfx_bitmap_destroy(b.load()), GFX_OK);
    for (gfx_handle dc : dcs) EXPECT_EQ(gfx_dc_destroy(dc), GFX_OK);
}

}  // namespace
