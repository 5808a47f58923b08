// SPDX-License-Identifier: MIT
// Slot reuse over many generations: creation never wears out, and a destroyed handle stays
// refused for as long as the header promises. A table with 4 slots and 3 generation bits wraps
// in a few dozen creations; it runs the same code as the real one.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "slot_table.h"

namespace {

constexpr uint32_t kSlots = 4;
constexpr uint32_t kGenerations = 8;
using SmallTable = zemgfx::SlotTable<int, 2, 3>;
static_assert(SmallTable::kSlotCount == kSlots);

// The fewest further creations before a handle destroyed now may come back, with at most
// `alive` objects alive at once meanwhile.
uint64_t promisedCreations(uint32_t alive) { return uint64_t(kGenerations) * (kSlots - alive); }

// With `alive` objects kept alive and one object created and destroyed over and over, the
// first handle comes back exactly at the promised creation, not one earlier, and creation
// keeps working through several wraps of every free slot's generation.
TEST(SlotReuse, DestroyedHandleComesBackOnlyAfterThePromisedCreations) {
    for (uint32_t alive = 0; alive < kSlots; ++alive) {
        SCOPED_TRACE(std::to_string(alive) + " kept alive");
        SmallTable table(zemgfx::Kind::Bitmap);
        for (uint32_t i = 0; i < alive; ++i) ASSERT_NE(table.insert(int(i)), 0u);
        const gfx_handle first = table.insert(-1);
        ASSERT_NE(first, 0u);
        int out = 0;
        ASSERT_TRUE(table.erase(first, out));
        EXPECT_EQ(out, -1);

        uint64_t cameBackAt = 0;
        const uint64_t rounds = 3 * promisedCreations(alive);
        for (uint64_t n = 1; n <= rounds; ++n) {
            const gfx_handle h = table.insert(int(n));
            ASSERT_NE(h, 0u) << "creation " << n << " failed";
            if (h == first && cameBackAt == 0) cameBackAt = n;
            if (cameBackAt == 0) {
                ASSERT_EQ(table.find(first), nullptr) << "creation " << n;
            }
            ASSERT_NE(table.find(h), nullptr);
            ASSERT_EQ(*table.find(h), int(n));
            ASSERT_TRUE(table.erase(h, out));
            ASSERT_EQ(table.find(h), nullptr);
        }
        EXPECT_EQ(cameBackAt, promisedCreations(alive));
    }
}

// Random lifetimes: creation succeeds exactly while a slot is free, and no value comes back
// before the promised number of creations, counted with the most objects alive meanwhile.
TEST(SlotReuse, RandomLifetimesKeepThePromise) {
    SmallTable table(zemgfx::Kind::Dc);
    struct Destroyed {
        uint64_t atCreation;
        uint32_t mostAlive;
    };
    std::map<gfx_handle, Destroyed> destroyed;
    std::vector<gfx_handle> alive;
    uint64_t creations = 0;
    std::mt19937 rng(8);
    for (int step = 0; step < 20000; ++step) {
        // Mostly keep 0 to 3 alive, now and then fill the table.
        const bool create = alive.empty() || (alive.size() < kSlots && rng() % 100 < 52);
        if (create) {
            const gfx_handle h = table.insert(int(step));
            ASSERT_NE(h, 0u) << "step " << step << " with " << alive.size() << " alive";
            ++creations;
            if (auto it = destroyed.find(h); it != destroyed.end()) {
                ASSERT_GE(creations - it->second.atCreation,
                          promisedCreations(it->second.mostAlive))
                    << "handle " << h << " came back early at step " << step;
                destroyed.erase(it);
            }
            alive.push_back(h);
            for (auto &[handle, d] : destroyed)
                d.mostAlive = std::max(d.mostAlive, uint32_t(alive.size()));
            if (alive.size() == kSlots) {
                ASSERT_EQ(table.insert(-1), 0u) << "table overfull";
            }
        } else {
            const size_t k = rng() % alive.size();
            int out = 0;
            ASSERT_TRUE(table.erase(alive[k], out));
            ASSERT_EQ(table.find(alive[k]), nullptr);
            destroyed[alive[k]] = {creations, uint32_t(alive.size() - 1)};
            alive[k] = alive.back();
            alive.pop_back();
        }
        for (const auto &[handle, d] : destroyed) ASSERT_EQ(table.find(handle), nullptr);
    }
    EXPECT_GT(creations, 100 * promisedCreations(0)) << "too few wraps to show anything";
}

}  // namespace
