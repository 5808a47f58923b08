// SPDX-License-Identifier: MIT
// Which values the table accepts as handles: only live objects of the right kind, and never a
// value that named an object before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "gfx_objects.h"
#include "zemgfx.h"

namespace {

using gfxtest::Bitmap;
using gfxtest::Dc;
using gfxtest::Lease;

// True when no entry point accepts value as a bitmap.
::testing::AssertionResult refusedAsBitmap(gfx_handle value) {
    Lease lease;
    Dc dc;
    if (const int32_t s = lease.acquireBitmap(value); s != GFX_E_HANDLE)
        return ::testing::AssertionFailure() << "gfx_bitmap_acquire returned " << s;
    if (lease.held()) return ::testing::AssertionFailure() << "a lease was handed out";
    if (const int32_t s = gfx_dc_select(dc.handle(), value, nullptr);
        value != 0 && s != GFX_E_HANDLE)
        return ::testing::AssertionFailure() << "gfx_dc_select returned " << s;
    if (const int32_t s = gfx_bitmap_destroy(value); s != GFX_E_HANDLE)
        return ::testing::AssertionFailure() << "gfx_bitmap_destroy returned " << s;
    return ::testing::AssertionSuccess();
}

// True when no entry point accepts value as a DC.
::testing::AssertionResult refusedAsDc(gfx_handle value) {
    Lease lease;
    Bitmap bitmap(1, 1);
    gfx_handle selected = 0xDEADBEEF;
    if (const int32_t s = lease.acquireDc(value); s != GFX_E_HANDLE)
        return ::testing::AssertionFailure() << "gfx_dc_acquire returned " << s;
    if (const int32_t s = gfx_dc_selected(value, &selected); s != GFX_E_HANDLE || selected != 0)
        return ::testing::AssertionFailure() << "gfx_dc_selected returned " << s;
    if (const int32_t s = gfx_dc_select(value, bitmap.handle(), nullptr); s != GFX_E_HANDLE)
        return ::testing::AssertionFailure() << "gfx_dc_select returned " << s;
    if (const int32_t s = gfx_dc_destroy(value); s != GFX_E_HANDLE)
        return ::testing::AssertionFailure() << "gfx_dc_destroy returned " << s;
    return ::testing::AssertionSuccess();
}

TEST(Handles, ZeroIsRefusedEverywhere) {
    EXPECT_TRUE(refusedAsBitmap(0));
    EXPECT_TRUE(refusedAsDc(0));
}

TEST(Handles, WrongKindIsRefused) {
    Bitmap bitmap(4, 4);
    Dc dc;
    EXPECT_TRUE(refusedAsDc(bitmap.handle()));
    EXPECT_TRUE(refusedAsBitmap(dc.handle()));
    // Still intact afterwards.
    Lease lease;
    EXPECT_EQ(lease.acquireBitmap(bitmap.handle()), GFX_OK);
    EXPECT_EQ(gfx_dc_select(dc.handle(), bitmap.handle(), nullptr), GFX_OK);
}

// A value that differs from a live handle in any one bit was never handed out, whatever the
// bit encodes (kind, slot or generation).
TEST(Handles, EveryOneBitForgeryIsRefused) {
    Bitmap bitmap(4, 4);
    Dc dc;
    for (int bit = 0; bit < 32; ++bit) {
        SCOPED_TRACE("bit " + std::to_string(bit));
        EXPECT_TRUE(refusedAsBitmap(bitmap.handle() ^ (1u << bit)));
        EXPECT_TRUE(refusedAsDc(dc.handle() ^ (1u << bit)));
    }
}

TEST(Handles, ArbitraryValuesAreRefused) {
    Bitmap bitmap(4, 4);
    Dc dc;
    const gfx_handle live[] = {bitmap.handle(), dc.handle()};
    std::mt19937 rng(20261218);
    std::vector<gfx_handle> values = {1, 2, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xDEADBEEF};
    for (int i = 0; i < 2000; ++i) values.push_back(rng());
    for (gfx_handle v : values) {
        if (v == live[0] || v == live[1]) continue;
        SCOPED_TRACE(v);
        ASSERT_TRUE(refusedAsBitmap(v));
        ASSERT_TRUE(refusedAsDc(v));
    }
}

TEST(Handles, DestroyedHandlesAreRefusedForGood) {
    Bitmap bitmap(4, 4);
    Dc dc;
    const gfx_handle b = bitmap.handle(), d = dc.handle();
    ASSERT_EQ(bitmap.destroy(), GFX_OK);
    ASSERT_EQ(dc.destroy(), GFX_OK);
    EXPECT_TRUE(refusedAsBitmap(b));  // also a second destroy
    EXPECT_TRUE(refusedAsDc(d));
    // New objects of the same size, very likely in the same slots, do not revive them.
    Bitmap newer(4, 4);
    Dc newerDc;
    EXPECT_NE(newer.handle(), b);
    EXPECT_NE(newerDc.handle(), d);
    EXPECT_TRUE(refusedAsBitmap(b));
    EXPECT_TRUE(refusedAsDc(d));
}

// Destroy-create loops that go round every slot several times: no value comes back, and each
// old one stays refused while its successor lives.
TEST(Handles, NeverNameANewerObject) {
    constexpr int kRounds = 70000;  // more than 4 × GFX_MAX_OBJECTS
    std::unordered_set<gfx_handle> seenBitmaps, seenDcs;
    gfx_handle previousBitmap = 0, previousDc = 0;
    for (int i = 0; i < kRounds; ++i) {
        gfx_handle b = 0, d = 0;
        ASSERT_EQ(gfx_bitmap_create(1, 1, &b), GFX_OK) << "round " << i;
        ASSERT_EQ(gfx_dc_create(&d), GFX_OK) << "round " << i;
        ASSERT_TRUE(seenBitmaps.insert(b).second) << "bitmap handle " << b << " came back";
        ASSERT_TRUE(seenDcs.insert(d).second) << "DC handle " << d << " came back";
        gfx_bitmap_view view;
        gfx_lease *lease = nullptr;
        ASSERT_EQ(gfx_bitmap_acquire(previousBitmap, &view, &lease), GFX_E_HANDLE);
        ASSERT_EQ(gfx_dc_destroy(previousDc), GFX_E_HANDLE);
        ASSERT_EQ(gfx_bitmap_destroy(b), GFX_OK);
        ASSERT_EQ(gfx_dc_destroy(d), GFX_OK);
        previousBitmap = b;
        previousDc = d;
    }
    EXPECT_EQ(seenBitmaps.count(0), 0u);
    EXPECT_EQ(seenDcs.count(0), 0u);
}

// Objects freed in random order, with several alive at once, still never share a value.
TEST(Handles, RandomLifetimesNeverRepeatAValue) {
    std::mt19937 rng(7);
    std::vector<gfx_handle> alive;
    std::set<gfx_handle> seen;
    for (int i = 0; i < 20000; ++i) {
        if (alive.size() < 32 && (alive.empty() || rng() % 2 == 0)) {
            gfx_handle h = 0;
            ASSERT_EQ(gfx_bitmap_create(2, 2, &h), GFX_OK);
            ASSERT_TRUE(seen.insert(h).second) << "handle " << h << " came back";
            alive.push_back(h);
        } else {
            const size_t k = rng() % alive.size();
            ASSERT_EQ(gfx_bitmap_destroy(alive[k]), GFX_OK);
            alive[k] = alive.back();
            alive.pop_back();
        }
    }
    for (gfx_handle h : alive) EXPECT_EQ(gfx_bitmap_destroy(h), GFX_OK);
    for (gfx_handle h : seen) ASSERT_TRUE(refusedAsBitmap(h));
}

TEST(Handles, TableFullIsReportedAndRecovers) {
    std::vector<gfx_handle> dcs;
    int32_t status = GFX_OK;
    for (;;) {
        gfx_handle d = 0;
        status = gfx_dc_create(&d);
        if (status != GFX_OK) {
            EXPECT_EQ(d, 0u);
            break;
        }
        dcs.push_back(d);
        ASSERT_LT(dcs.size(), 1u << 24) << "the table never fills";
    }
    EXPECT_EQ(status, GFX_E_TABLE_FULL);
    EXPECT_EQ(dcs.size(), size_t(GFX_MAX_OBJECTS));
    ASSERT_EQ(gfx_dc_destroy(dcs.back()), GFX_OK);
    dcs.pop_back();
    gfx_handle again = 0;
    EXPECT_EQ(gfx_dc_create(&again), GFX_OK);
    dcs.push_back(again);
    // Bitmaps have a table of their own.
    Bitmap bitmap(1, 1);
    EXPECT_NE(bitmap.handle(), 0u);
    for (gfx_handle d : dcs) ASSERT_EQ(gfx_dc_destroy(d), GFX_OK);
}

// Every status the header declares, read from it by the build.
struct NamedStatus {
    const char *name;
    int32_t value;
};
const NamedStatus kStatuses[] = {
#include "gfx_status_values.inc"
};

TEST(Status, EveryStatusHasItsOwnText) {
    ASSERT_NE(gfx_status_text(INT32_MIN), nullptr);
    const std::string unknown = gfx_status_text(INT32_MIN);
    std::set<std::string> texts;
    int32_t lowest = 0;
    for (const NamedStatus &s : kStatuses) {
        ASSERT_NE(gfx_status_text(s.value), nullptr) << s.name;
        EXPECT_NE(gfx_status_text(s.value), unknown) << s.name << " has no text of its own";
        EXPECT_TRUE(texts.insert(gfx_status_text(s.value)).second) << s.name << " shares its text";
        lowest = std::min(lowest, s.value);
    }
    for (int32_t other : {1, lowest - 1, -100, INT32_MAX}) {
        ASSERT_NE(gfx_status_text(other), nullptr);
        EXPECT_EQ(gfx_status_text(other), unknown) << other;
    }
}

}  // namespace
