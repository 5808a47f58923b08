// SPDX-License-Identifier: MIT
// Calls through the binding into the real library, drawing into the platform's bitmaps: zemgfx
// bitmaps on Linux, DIB sections in memory DCs on Windows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "binding_fixture.h"
#include "effects.h"
#include "system.h"
#include "zemcbmp.h"
#if defined(_WIN32)
#include "dib_info.h"
#else
#include "zemgfx.h"
#endif

namespace {

using ::testing::IsEmpty;

std::string joined(const std::vector<std::string> &lines) {
    std::string text;
    for (const std::string &line : lines) text += line + '\n';
    return text;
}

// A bitmap selected into a DC of its own, as a picture box's backing image is, opaque black.
class Canvas {
public:
    Canvas(int32_t width, int32_t height) : m_width(width), m_height(height) {
#if defined(_WIN32)
        const BITMAPINFO info = zemtest::dib32Info(width, height);
        void *bits = nullptr;
        m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_dc = CreateCompatibleDC(nullptr);
        EXPECT_NE(m_bitmap, nullptr);
        EXPECT_NE(m_dc, nullptr);
        m_previous = SelectObject(m_dc, m_bitmap);
        EXPECT_NE(m_previous, nullptr);
        m_pixels = static_cast<uint8_t *>(bits);
        m_stride = 4 * width;
#else
        EXPECT_EQ(gfx_bitmap_create(width, height, &m_bitmap), GFX_OK);
        EXPECT_EQ(gfx_dc_create(&m_dc), GFX_OK);
        EXPECT_EQ(gfx_dc_select(m_dc, m_bitmap, nullptr), GFX_OK);
        gfx_bitmap_view view{};
        EXPECT_EQ(gfx_bitmap_acquire(m_bitmap, &view, &m_lease), GFX_OK);
        m_pixels = view.pixels;
        m_stride = view.stride;
#endif
        if (m_pixels != nullptr)
            for (int32_t y = 0; y < height; ++y)
                for (int32_t x = 0; x < width; ++x) setPixel(x, y, 0xFF000000u);
    }
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;
    ~Canvas() {
#if defined(_WIN32)
        if (m_previous != nullptr) SelectObject(m_dc, m_previous);
        DeleteDC(m_dc);
        DeleteObject(m_bitmap);
#else
        gfx_release(m_lease);
        gfx_dc_destroy(m_dc);
        gfx_bitmap_destroy(m_bitmap);
#endif
    }

#if defined(_WIN32)
    // GDI's handles carry 32 significant bits, which is all the library's calls take.
    uint32_t dc() const { return uint32_t(reinterpret_cast<uintptr_t>(m_dc)); }
    uint32_t bitmap() const { return uint32_t(reinterpret_cast<uintptr_t>(m_bitmap)); }
#else
    uint32_t dc() const { return m_dc; }
    uint32_t bitmap() const { return m_bitmap; }
#endif
    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    uint32_t pixel(int32_t x, int32_t y) const {
        uint32_t p;
        std::memcpy(&p, m_pixels + y * m_stride + 4 * x, 4);
        return p;
    }
    void setPixel(int32_t x, int32_t y, uint32_t p) {
        std::memcpy(m_pixels + y * m_stride + 4 * x, &p, 4);
    }

private:
    int32_t m_width, m_height;
    uint8_t *m_pixels = nullptr;
    ptrdiff_t m_stride = 0;
#if defined(_WIN32)
    HBITMAP m_bitmap = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_previous = nullptr;
#else
    gfx_handle m_bitmap = 0;
    gfx_handle m_dc = 0;
    gfx_lease *m_lease = nullptr;
#endif
};

// Pixels as uint32 read little-endian: 0xXXRRGGBB. The key 0xFF00FF (0x00BBGGRR) is magenta.
constexpr uint32_t kMagenta = 0xFFFF00FF;
constexpr uint32_t kKey = 0xFF00FF;

uint32_t sourcePixel(int32_t x, int32_t y) {
    if ((x + y) % 3 == 0) return kMagenta;
    return 0x20000000u | uint32_t(40 * x) << 16 | uint32_t(50 * y) << 8 | uint32_t(200 + x + y);
}

void paintSource(Canvas &c) {
    for (int32_t y = 0; y < c.height(); ++y)
        for (int32_t x = 0; x < c.width(); ++x) c.setPixel(x, y, sourcePixel(x, y));
}

uint32_t brighter(uint32_t p, int level) {
    uint32_t out = p & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const int v = std::clamp(int(p >> shift & 0xFF) + level, 0, 255);
        out |= uint32_t(v) << shift;
    }
    return out;
}

using RealLibrary = BindingTest;

// The library is found where the demo's is: through the test program's run path, which leads
// to the build's library directory (Linux), or beside the program (Windows).
TEST_F(RealLibrary, IsFoundOnTheProgramsRunPathByDefault) {
    const std::string built = effects_test::libraryIn(REAL_LIBRARY_DIR);
    ASSERT_TRUE(std::filesystem::exists(built)) << built;
    EXPECT_FALSE(effects_test::isLoaded(built));
    EXPECT_EQ(effects::ZemBrightness(0, 0, 0, 0, 0, 0, 0), ZEM_E_HANDLE);
    EXPECT_TRUE(effects_test::isLoaded(built));
    EXPECT_THAT(reports(), IsEmpty()) << joined(reports());
}

class RealLibraryDraws : public BindingTest {
protected:
    void SetUp() override {
        BindingTest::SetUp();
        effects::testing::setLibraryDirectory(effects_test::nativeDirectory(REAL_LIBRARY_DIR));
        paintSource(m_source);
    }
    void TearDown() override {
        EXPECT_THAT(reports(), IsEmpty()) << joined(reports());
        BindingTest::TearDown();
    }

    Canvas m_canvas{9, 7};
    Canvas m_source{5, 3};
};

TEST_F(RealLibraryDraws, Brightness) {
    Canvas dst(5, 3);
    ASSERT_EQ(
        effects::ZemBrightness(dst.dc(), dst.bitmap(), m_source.dc(), m_source.bitmap(), 0, -60, 0),
        ZEM_OK);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x)
            EXPECT_EQ(dst.pixel(x, y), brighter(sourcePixel(x, y), -60)) << x << "," << y;
}

TEST_F(RealLibraryDraws, MaskedBlendAtFullAlpha) {
    ASSERT_EQ(
        effects::ZemBlendIn(m_canvas.dc(), 3, 2, m_source.dc(), m_source.bitmap(), kKey, 255, 1),
        ZEM_OK);
    for (int32_t y = 0; y < 7; ++y)
        for (int32_t x = 0; x < 9; ++x) {
            uint32_t expected = 0xFF000000u;  // the canvas is still opaque black
            const int32_t sx = x - 3, sy = y - 2;
            if (sx >= 0 && sx < 5 && sy >= 0 && sy < 3 && sourcePixel(sx, sy) != kMagenta)
                expected = 0xFF000000u | (sourcePixel(sx, sy) & 0xFFFFFF);  // canvas keeps X
            EXPECT_EQ(m_canvas.pixel(x, y), expected) << x << "," << y;
        }
}

// Half a turn maps (x, y) to (w − 1 − x, h − 1 − y) whichever way it turns, so it pins both
// the angle and the mask flag as they reach the library.
TEST_F(RealLibraryDraws, MaskedHalfTurn) {
    ASSERT_EQ(effects::ZemRotate(m_canvas.dc(), 4, 3, m_source.dc(), m_source.bitmap(), kKey, 180.0,
                                 ZEM_ROTATE_MASK),
              ZEM_OK);
    // The 5 × 3 source centred on (4, 3) covers pixels x 2..6, y 2..4.
    for (int32_t y = 0; y < 7; ++y)
        for (int32_t x = 0; x < 9; ++x) {
            uint32_t expected = 0xFF000000u;
            const int32_t sx = 4 - (x - 2), sy = 2 - (y - 2);
            if (x >= 2 && x <= 6 && y >= 2 && y <= 4 && sourcePixel(sx, sy) != kMagenta)
                expected = 0xFF000000u | (sourcePixel(sx, sy) & 0xFFFFFF);
            EXPECT_EQ(m_canvas.pixel(x, y), expected) << x << "," << y;
        }
}

}  // namespace
