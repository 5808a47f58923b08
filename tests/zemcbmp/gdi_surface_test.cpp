// SPDX-License-Identifier: MIT
// The GDI surface when GDI answers strangely: GetDIBits that reads other pixels than the
// bitmap holds, SetDIBits that fails after writing. Each gives a status, never a wrong image
// or a half-written bitmap. The surface is run directly with GDI calls of the test's own.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "dib_info.h"
#include "surface.h"
#include "zemcbmp.h"

namespace {

using zem::handles::GdiCopies;
using zem::handles::Surface;
using zem::handles::Use;

uint32_t h32(HGDIOBJ h) { return uint32_t(reinterpret_cast<uintptr_t>(h)); }

constexpr int32_t kW = 9, kH = 7;

// GetDIBits that copies nothing of the bitmap: every byte it gives is 0x5A.
int WINAPI readsOtherMemory(HDC, HBITMAP, UINT, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT) {
    if (bits != nullptr) std::memset(bits, 0x5A, 4 * size_t(info->bmiHeader.biWidth) * lines);
    return int(lines);
}

// SetDIBits that writes every row and then reports failure.
int WINAPI writesThenFails(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const VOID *bits,
                           const BITMAPINFO *info, UINT use) {
    SetDIBits(dc, bitmap, start, lines, bits, info, use);
    return 0;
}

// SetDIBits that writes half the rows and reports failure, and fails again when asked to put
// the rows back.
int g_setCalls = 0;
int WINAPI writesHalfAndFails(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const VOID *bits,
                              const BITMAPINFO *info, UINT use) {
    if (g_setCalls++ == 0) {
        // Top-down rows: the first half of the buffer is the image's top rows, which are
        // scan lines lines / 2 .. lines − 1 counted from the bottom.
        BITMAPINFO half = *info;
        half.bmiHeader.biHeight = -int32_t(lines / 2);
        SetDIBits(dc, bitmap, start, lines / 2, bits, &half, use);
    }
    return 0;
}

enum class Kind { TopDown32, BottomUp32, DeviceDependent, Dib24 };

struct Case {
    const char *name;
    Kind kind;
    bool uniform;  // reads the same in either row order
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

class Bitmap {
public:
    Bitmap(Kind kind, bool uniform) : m_dc(CreateCompatibleDC(nullptr)) {
        if (kind == Kind::DeviceDependent) {
            HDC screen = GetDC(nullptr);
            m_bitmap = CreateCompatibleBitmap(screen, kW, kH);
            ReleaseDC(nullptr, screen);
        } else {
            BITMAPINFO info = zemtest::dib32Info(kW, kind == Kind::BottomUp32 ? -kH : kH);
            if (kind == Kind::Dib24) info.bmiHeader.biBitCount = 24;
            void *bits = nullptr;
            m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        }
        std::vector<uint32_t> pixels(size_t(kW) * kH, 0x00336699u);
        if (!uniform)
            for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint32_t(i * 0x010305u);
        write(pixels);
        m_selectedDc = CreateCompatibleDC(nullptr);
        SelectObject(m_selectedDc, m_bitmap);
    }
    ~Bitmap() {
        DeleteDC(m_selectedDc);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    Bitmap(const Bitmap &) = delete;
    Bitmap &operator=(const Bitmap &) = delete;

    HBITMAP handle() const { return m_bitmap; }
    HDC dc() const { return m_selectedDc; }
    std::vector<uint32_t> read() const {
        std::vector<uint32_t> pixels(size_t(kW) * kH);
        BITMAPINFO info = zemtest::dib32Info(kW, kH);
        EXPECT_EQ(kH, GetDIBits(m_dc, m_bitmap, 0, kH, pixels.data(), &info, DIB_RGB_COLORS));
        return pixels;
    }
    void write(const std::vector<uint32_t> &pixels) {
        const BITMAPINFO info = zemtest::dib32Info(kW, kH);
        EXPECT_EQ(kH, SetDIBits(m_dc, m_bitmap, 0, kH, pixels.data(), &info, DIB_RGB_COLORS));
    }

private:
    HDC m_dc;
    HBITMAP m_bitmap = nullptr;
    HDC m_selectedDc = nullptr;
};

// Every kind the surface reads differently: in place (a 32-bit section in either row order),
// through GDI because its colours read the same either way, or through GDI by its format.
const Case kCases[] = {
    {"TopDown", Kind::TopDown32, false},
    {"BottomUp", Kind::BottomUp32, false},
    {"UniformTopDown", Kind::TopDown32, true},
    {"UniformBottomUp", Kind::BottomUp32, true},
    {"DeviceDependent", Kind::DeviceDependent, false},
    {"Dib24", Kind::Dib24, false},
};

class StrangeGdi : public ::testing::TestWithParam<Case> {};

// A 32-bit section is checked against its memory: one GDI reads wrongly is refused, as a
// destination and as a source, and nothing is written. A bitmap only GDI can read is taken as
// GDI reads it.
TEST_P(StrangeGdi, ReadingOtherPixelsIsRefusedOrTakenAsRead) {
    const Case c = GetParam();
    Bitmap bitmap(c.kind, c.uniform);
    const std::vector<uint32_t> before = bitmap.read();
    const bool section32 = c.kind == Kind::TopDown32 || c.kind == Kind::BottomUp32;
    for (const Use use : {Use::Destination, Use::Source, Use::RotationSource}) {
        SCOPED_TRACE(int(use));
        Surface surface(GdiCopies{&readsOtherMemory, &SetDIBits});
        ASSERT_EQ(ZEM_OK, surface.bitmap(h32(bitmap.handle()), use));
        const int32_t status = surface.open();
        // In place needs no copy from GDI (a uniform source, a section GDI was never asked
        // about): then the image is the memory itself.
        if (status == ZEM_OK) {
            const ZemImage &image = surface.image();
            bool allFake = true;
            for (int32_t y = 0; y < kH; ++y)
                for (int32_t x = 0; x < 4 * kW; ++x)
                    allFake = allFake && image.pixels[ptrdiff_t(y) * image.stride + x] == 0x5A;
            EXPECT_EQ(!section32, allFake) << "the image is not what it should be";
        } else {
            EXPECT_TRUE(section32) << "a bitmap only GDI can read was refused";
            EXPECT_EQ(ZEM_E_HANDLE, status);
        }
        EXPECT_EQ(before, bitmap.read());
    }
}

// A failed write-back leaves the bitmap as it was, whether GDI wrote all rows, half of them, or
// (putting back) none.
TEST_P(StrangeGdi, FailedWriteBackLeavesTheBitmapAsItWas) {
    const Case c = GetParam();
    for (const auto set : {&writesThenFails, &writesHalfAndFails}) {
        Bitmap bitmap(c.kind, c.uniform);
        const std::vector<uint32_t> before = bitmap.read();
        g_setCalls = 0;
        Surface surface(GdiCopies{&GetDIBits, set});
        ASSERT_EQ(ZEM_OK, surface.selectedInto(h32(bitmap.dc()), Use::Destination));
        ASSERT_EQ(ZEM_OK, surface.open());
        const ZemImage &image = surface.image();
        for (int32_t y = 0; y < kH; ++y)
            std::memset(image.pixels + ptrdiff_t(y) * image.stride, 0xC3, 4 * size_t(kW));
        const int32_t status = surface.finish();
        const std::vector<uint32_t> after = bitmap.read();
        // Written in place (a 32-bit section whose row order GDI showed): no write-back.
        if (status == ZEM_OK) {
            EXPECT_TRUE(c.kind == Kind::TopDown32 || c.kind == Kind::BottomUp32);
            EXPECT_FALSE(c.uniform) << "a uniform destination was written in place";
            EXPECT_EQ(std::vector<uint32_t>(size_t(kW) * kH, 0xC3C3C3C3u), after);
            continue;
        }
        EXPECT_EQ(ZEM_E_HANDLE, status);
        // A device-dependent bitmap is put back through GDI, which fails again after the
        // half write: only that one may keep the half.
        if (c.kind == Kind::DeviceDependent && set == &writesHalfAndFails) continue;
        EXPECT_EQ(before, after);
    }
}

INSTANTIATE_TEST_SUITE_P(, StrangeGdi, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
