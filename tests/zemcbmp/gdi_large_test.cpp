// SPDX-License-Identifier: MIT
// 32-bit DIB sections above 2 GiB, in both row orders: a call on one gives ZEM_OK with the
// right pixels, or a status with the bitmap as it was, whatever GDI answers for rows beyond
// 2 GiB (some GDIs read the wrong memory there). Each section takes 2 GiB of address space but
// only the pages the test and the call touch are ever backed, and one lives at a time; ctest
// runs this program alone.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "dib_info.h"
#include "zemcbmp.h"

namespace {

uint32_t h32(HGDIOBJ h) { return uint32_t(reinterpret_cast<uintptr_t>(h)); }

constexpr int32_t kSide = 23171;  // kSide² × 4 bytes is just above 2^31
constexpr int32_t kSprite = 4;
constexpr int32_t kMarkColumn = 100;
constexpr uint32_t kMark = 0x00123456u;

struct LargeCase {
    const char *name;
    bool bottomUp;
    int32_t markedRow;  // the one memory row that differs from its mirror
};

void PrintTo(const LargeCase &c, std::ostream *os) { *os << c.name; }

class LargeSection : public ::testing::TestWithParam<LargeCase> {};

TEST_P(LargeSection, BlendDrawsTheRightPixelsOrGivesAStatus) {
    const LargeCase c = GetParam();
    HDC dc = CreateCompatibleDC(nullptr), spriteDc = CreateCompatibleDC(nullptr);
    BITMAPINFO info = zemtest::dib32Info(kSide, c.bottomUp ? -kSide : kSide);
    void *bits = nullptr;
    HBITMAP big = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(nullptr, big) << "a 2 GiB DIB section cannot be made";
    SelectObject(dc, big);
    auto memRow = [&](int32_t y) { return static_cast<uint32_t *>(bits) + size_t(y) * kSide; };
    auto imageRow = [&](int32_t y) { return memRow(c.bottomUp ? kSide - 1 - y : y); };
    auto otherRow = [&](int32_t y) { return memRow(c.bottomUp ? y : kSide - 1 - y); };
    memRow(c.markedRow)[kMarkColumn] = kMark;

    BITMAPINFO spriteInfo = zemtest::dib32Info(kSprite, kSprite);
    uint32_t *spriteBits = nullptr;
    HBITMAP sprite = CreateDIBSection(spriteDc, &spriteInfo, DIB_RGB_COLORS,
                                      reinterpret_cast<void **>(&spriteBits), nullptr, 0);
    ASSERT_NE(nullptr, sprite);
    SelectObject(spriteDc, sprite);
    for (int32_t i = 0; i < kSprite * kSprite; ++i) spriteBits[i] = 0x00A0B0C0u + uint32_t(i);
    GdiFlush();

    const int32_t status = ZemBlendIn(h32(dc), 0, 0, h32(spriteDc), h32(sprite), 0xFF00FF, 255, 0);
    RecordProperty("zem_status", status);
    for (int32_t y = 0; y < kSprite; ++y) {
        for (int32_t x = 0; x < kSprite; ++x) {
            const uint32_t want = status == ZEM_OK ? spriteBits[y * kSprite + x] : 0u;
            EXPECT_EQ(want, imageRow(y)[x]) << "image row " << y << ", column " << x;
            EXPECT_EQ(0u, otherRow(y)[x]) << "drawn in the other row order, row " << y;
        }
    }
    EXPECT_EQ(kMark, memRow(c.markedRow)[kMarkColumn]);
    if (status != ZEM_OK) {
        EXPECT_EQ(ZEM_E_HANDLE, status);
    }

    DeleteDC(spriteDc);
    DeleteObject(sprite);
    DeleteDC(dc);
    DeleteObject(big);
}

// A mark in the first memory row asks GDI about the rows at both ends, one of which lies
// beyond 2 GiB; a mark in the second can be checked with rows below 2 GiB alone.
INSTANTIATE_TEST_SUITE_P(, LargeSection,
                         ::testing::Values(LargeCase{"TopDownFirstRowMarked", false, 0},
                                           LargeCase{"TopDownSecondRowMarked", false, 1},
                                           LargeCase{"BottomUpFirstRowMarked", true, 0},
                                           LargeCase{"BottomUpSecondRowMarked", true, 1}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
