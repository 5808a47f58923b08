// SPDX-License-Identifier: MIT
// Bad images are refused with the right status before anything is written.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <random>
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

struct BadImage {
    const char *name;
    ZemImage image;
    int32_t status;
};

void PrintTo(const BadImage &c, std::ostream *os) { *os << c.name; }

const BadImage kBadImages[] = {
    {"NullPixels", {nullptr, 4, 4, 16}, ZEM_E_NULL},
    {"NegativeWidth", {kByte, -1, 1, 16}, ZEM_E_GEOMETRY},
    {"NegativeHeight", {kByte, 1, -1, 16}, ZEM_E_GEOMETRY},
    {"Int32MinWidth", {kByte, INT32_MIN, 1, 16}, ZEM_E_GEOMETRY},
    {"NegativeStride", {kByte, 1, 1, -4}, ZEM_E_GEOMETRY},
    {"StrideBelowFourTimesWidth", {kByte, 4, 2, 15}, ZEM_E_GEOMETRY},
    {"StrideZeroWithRows", {kByte, 1, 2, 0}, ZEM_E_GEOMETRY},
    // 4 × width wraps to 0 and to 4 in 32 bits.
    {"FourTimesWidthWrapsToZero", {kByte, 0x40000000, 1, 0}, ZEM_E_GEOMETRY},
    {"FourTimesWidthWrapsToFour", {kByte, 0x40000001, 1, 4}, ZEM_E_GEOMETRY},
    {"SpanWrapsTheAddressSpace", {kNearTop, 1024, 2, 4096}, ZEM_E_GEOMETRY},
    {"HugeSpanWrapsTheAddressSpace", {kNearTop, 0x1FFFFFFF, INT32_MAX, INT32_MAX}, ZEM_E_GEOMETRY},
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
    EXPECT_EQ(bad.status, zem_brightness(&bad.image, m_src.view(), 40));
    EXPECT_EQ(bad.status, zem_brightness(m_dst.view(), &bad.image, 40));
    expectUnchanged();
}

TEST_P(BadInput, BlendRefusesItAsDestinationOrSource) {
    const BadImage &bad = GetParam();
    EXPECT_EQ(bad.status, zem_blend_in(&bad.image, 0, 0, m_src.view(), 0xFF00FF, 128, 1));
    EXPECT_EQ(bad.status, zem_blend_in(m_dst.view(), 0, 0, &bad.image, 0xFF00FF, 128, 1));
    // Also when the bad image would be clipped away entirely, or alpha makes it a no-op.
    EXPECT_EQ(bad.status, zem_blend_in(m_dst.view(), INT32_MIN, 0, &bad.image, 0, 128, 0));
    EXPECT_EQ(bad.status, zem_blend_in(m_dst.view(), 0, 0, &bad.image, 0, 0, 0));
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
}

TEST(StatusText, NamesEveryStatusDistinctlyAndNeverReturnsNull) {
    const int32_t statuses[] = {ZEM_OK,      ZEM_E_NULL,     ZEM_E_GEOMETRY, ZEM_E_MISMATCH,
                                ZEM_E_ANGLE, ZEM_E_ARGUMENT, ZEM_E_HANDLE,   ZEM_E_NO_MEMORY};
    std::vector<std::string> texts;
    for (int32_t s : statuses) {
        ASSERT_NE(nullptr, zem_status_text(s));
        texts.emplace_back(zem_status_text(s));
        EXPECT_FALSE(texts.back().empty());
    }
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts.end(), std::adjacent_find(texts.begin(), texts.end()));
    for (int32_t unknown : {1, -8, INT32_MIN, INT32_MAX}) {
        ASSERT_NE(nullptr, zem_status_text(unknown));
        EXPECT_EQ(std::string(zem_status_text(unknown)), zem_status_text(-100));
    }
}

}  // namespace
