// SPDX-License-Identifier: MIT
// Bad images are refused with the right status before anything is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "guarded_image.h"
#include "model.h"
#include "zemcbmp.h"

namespace {

using zemtest::GuardedImage;

// A pointer near the top of the address space: the image's span would wrap around. It is
// never dereferenced by a correct library (and faults if it is).
uint8_t *const kNearTop = reinterpret_cast<uint8_t *>(UINTPTR_MAX - 4095);
uint8_t kByte[64];

// A bad image and what each entry point returns for it, as destination or as source.
struct BadImage {
    const char *name;
    ZemImage image;
    int32_t brightness, blend, rotate;
};

void PrintTo(const BadImage &c, std::ostream *os) { *os << c.name; }

constexpr int32_t kNull = ZEM_E_NULL, kGeometry = ZEM_E_GEOMETRY;

// Columns: zem_brightness, zem_blend_in, zem_rotate.
const BadImage kBadImages[] = {
    {"NullPixels", {nullptr, 4, 4, 16}, kNull, kNull, kNull},
    {"NegativeWidth", {kByte, -1, 1, 16}, kGeometry, kGeometry, kGeometry},
    {"NegativeHeight", {kByte, 1, -1, 16}, kGeometry, kGeometry, kGeometry},
    {"Int32MinWidth", {kByte, INT32_MIN, 1, 16}, kGeometry, kGeometry, kGeometry},
    {"NegativeStride", {kByte, 1, 1, -4}, kGeometry, kGeometry, kGeometry},
    {"StrideBelowFourTimesWidth", {kByte, 4, 2, 15}, kGeometry, kGeometry, kGeometry},
    {"StrideZeroWithRows", {kByte, 1, 2, 0}, kGeometry, kGeometry, kGeometry},
    // 4 × width wraps to 0 and to 4 in 32 bits.
    {"FourTimesWidthWrapsToZero", {kByte, 0x40000000, 1, 0}, kGeometry, kGeometry, kGeometry},
    {"FourTimesWidthWrapsToFour", {kByte, 0x40000001, 1, 4}, kGeometry, kGeometry, kGeometry},
    {"SpanWrapsTheAddressSpace", {kNearTop, 1024, 2, 4096}, kGeometry, kGeometry, kGeometry},
    {"HugeSpanWrapsTheAddressSpace",
     {kNearTop, 0x1FFFFFFF, INT32_MAX, INT32_MAX},
     kGeometry,
     kGeometry,
     kGeometry},
};

const ZemImage *const kNoImage = nullptr;

class BadInput : public ::testing::TestWithParam<BadImage> {
protected:
    // Well-formed images whose content must survive every refused call.
    GuardedImage m_dst{6, 5, 8}, m_src{6, 5, 4};
    std::vector<uint8_t> m_dstBefore, m_srcBefore;

    void SetUp() override {
        std::mt19937 rng(5);
        m_dst.fillRandom(rng);
        m_src.fillRandom(rng);
        m_dstBefore = zemtest::spanBytes(m_dst.image());
        m_srcBefore = zemtest::spanBytes(m_src.image());
    }
    void expectUnchanged() {
        EXPECT_EQ(m_dstBefore, zemtest::spanBytes(m_dst.image()));
        EXPECT_EQ(m_srcBefore, zemtest::spanBytes(m_src.image()));
    }
};

TEST_P(BadInput, BrightnessRefusesItAsDestinationOrSource) {
    const BadImage &bad = GetParam();
    // Same size as the good images where the case allows it, so no mismatch hides the fault.
    EXPECT_EQ(bad.brightness, zem_brightness(&bad.image, m_src.view(), 40));
    EXPECT_EQ(bad.brightness, zem_brightness(m_dst.view(), &bad.image, 40));
    expectUnchanged();
}

TEST_P(BadInput, BlendRefusesItAsDestinationOrSource) {
    const BadImage &bad = GetParam();
    EXPECT_EQ(bad.blend, zem_blend_in(&bad.image, 0, 0, m_src.view(), 0xFF00FF, 128, 1));
    EXPECT_EQ(bad.blend, zem_blend_in(m_dst.view(), 0, 0, &bad.image, 0xFF00FF, 128, 1));
    // Also when the bad image would be clipped away entirely, or alpha makes it a no-op.
    EXPECT_EQ(bad.blend, zem_blend_in(m_dst.view(), INT32_MIN, 0, &bad.image, 0, 128, 0));
    EXPECT_EQ(bad.blend, zem_blend_in(m_dst.view(), 0, 0, &bad.image, 0, 0, 0));
    expectUnchanged();
}

TEST_P(BadInput, RotateRefusesItAsDestinationOrSource) {
    const BadImage &bad = GetParam();
    for (int32_t flags = 0; flags < 4; ++flags) {
        SCOPED_TRACE(flags);
        EXPECT_EQ(bad.rotate, zem_rotate(&bad.image, 3, 2, m_src.view(), 0xFF00FF, 30.0, flags));
        EXPECT_EQ(bad.rotate, zem_rotate(m_dst.view(), 3, 2, &bad.image, 0xFF00FF, 30.0, flags));
        // Also when the rotated image would land far outside.
        EXPECT_EQ(bad.rotate,
                  zem_rotate(m_dst.view(), INT32_MIN, 0, &bad.image, 0xFF00FF, 30.0, flags));
    }
    expectUnchanged();
}

INSTANTIATE_TEST_SUITE_P(, BadInput, ::testing::ValuesIn(kBadImages),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(BadInputNull, NullImagePointersAreRefused) {
    GuardedImage img(3, 3);
    EXPECT_EQ(ZEM_E_NULL, zem_brightness(kNoImage, img.view(), 0));
    EXPECT_EQ(ZEM_E_NULL, zem_brightness(img.view(), kNoImage, 0));
    EXPECT_EQ(ZEM_E_NULL, zem_blend_in(kNoImage, 0, 0, img.view(), 0, 255, 0));
    EXPECT_EQ(ZEM_E_NULL, zem_blend_in(img.view(), 0, 0, kNoImage, 0, 255, 0));
    EXPECT_EQ(ZEM_E_NULL, zem_rotate(kNoImage, 1, 1, img.view(), 0, 30.0, 3));
    EXPECT_EQ(ZEM_E_NULL, zem_rotate(img.view(), 1, 1, kNoImage, 0, 30.0, 3));
    // The angle is checked after the images.
    EXPECT_EQ(ZEM_E_NULL, zem_rotate(img.view(), 1, 1, kNoImage, 0, std::nan(""), 0));
}

// Every status the header declares, read from it by the build.
struct NamedStatus {
    const char *name;
    int32_t value;
};
const NamedStatus kStatuses[] = {
#include "ZemStatus_values.inc"
};

TEST(StatusText, NamesEveryStatusDistinctlyAndNeverReturnsNull) {
    ASSERT_NE(nullptr, zem_status_text(INT32_MIN));
    const std::string unknown = zem_status_text(INT32_MIN);
    std::set<std::string> texts;
    int32_t lowest = 0;
    for (const NamedStatus &s : kStatuses) {
        ASSERT_NE(nullptr, zem_status_text(s.value)) << s.name;
        const std::string text = zem_status_text(s.value);
        EXPECT_FALSE(text.empty()) << s.name;
        EXPECT_NE(text, unknown) << s.name << " has no text of its own";
        EXPECT_TRUE(texts.insert(text).second) << s.name << " shares its text";
        lowest = std::min(lowest, s.value);
    }
    for (int32_t other : {1, lowest - 1, -100, INT32_MAX}) {
        ASSERT_NE(nullptr, zem_status_text(other));
        EXPECT_EQ(zem_status_text(other), unknown) << other;
    }
}

}  // namespace
