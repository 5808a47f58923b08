// SPDX-License-Identifier: MIT
// What the pages pass to the effects library, and what they show, driven through the forms
// controls' own interface: the same tests on each toolkit (Qt on Linux, Win32 on Windows), with
// a stand-in library that records every call.
#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#endif

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bindingseam.h"
#include "bitmap.h"
#include "checkbox.h"
#include "frmdemo.h"
#include "hscrollbar.h"
#include "label.h"
#include "loader.h"
#include "optionbutton.h"
#include "picturebox.h"
#include "recorded_call.h"
#include "ticks.h"

namespace {

#if defined(_WIN32)
// Beside the test program, in recording-library/: the build tree's paths are the host's.
const std::string kRecordingDir = [] {
    wchar_t program[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, program, MAX_PATH);
    const std::u8string dir =
        (std::filesystem::path(std::wstring(program, n)).parent_path() / "recording-library")
            .u8string();
    return std::string(dir.begin(), dir.end());
}();
#else
const std::string kRecordingDir = RECORDING_LIBRARY_DIR;
#endif

class PageCallsTest : public ::testing::Test {
protected:
    void SetUp() override {
        effects::testing::setLibraryDirectory(kRecordingDir);
        effects::testing::resetBindings();
        m_previousTicks = platform::setTickSource([this] {
            const uint32_t now = m_tick;
            m_tick += m_tickStep;
            return now;
        });
    }
    void TearDown() override {
        m_form.reset();
        platform::setTickSource(m_previousTicks);
        effects::testing::setLibraryDirectory(std::string());
        effects::testing::resetBindings();
    }

    // Created and loaded as the program does, but not shown: the calls do not depend on it,
    // and under Wine without a window manager a shown window takes 2 s to close.
    frmDemo &start() {
        m_form = std::make_unique<frmDemo>();
        m_form->Load();
        return *m_form;
    }
    void close() { m_form.reset(); }

    // The calls made since the last take (the binding has the library loaded by then).
    static std::vector<RecordedCall> take() {
        std::string failure;
        void *library = effects::loader::open(true, kRecordingDir, &failure);
        EXPECT_NE(library, nullptr) << failure;
        if (library == nullptr) return {};
        auto fn = reinterpret_cast<int32_t (*)(RecordedCall *, int32_t)>(
            effects::loader::symbol(library, "stand_in_take"));
        std::vector<RecordedCall> calls(64);
        calls.resize(size_t(fn != nullptr ? fn(calls.data(), int32_t(calls.size())) : 0));
        effects::loader::close(library);
        return calls;
    }

    uint32_t m_tick = 1000;
    uint32_t m_tickStep = 16;

private:
    std::unique_ptr<frmDemo> m_form;
    platform::TickSource m_previousTicks;
};

TEST_F(PageCallsTest, StartUpRotatesThenBlendsAndLeavesTheBlendsDuration) {
    m_tickStep = 16;
    frmDemo &f = start();
    const std::vector<RecordedCall> calls = take();
    ASSERT_EQ(calls.size(), 2u);

    const RecordedCall &rotate = calls[0];
    EXPECT_EQ(rotate.function, RecordedCall::Rotate);
    EXPECT_EQ(rotate.dstDc, f.picRotate->hDC());
    EXPECT_EQ(rotate.x, 160);
    EXPECT_EQ(rotate.y, 120);
    EXPECT_EQ(rotate.srcDc, f.picRot->hDC());
    EXPECT_EQ(rotate.srcBitmap, f.picRot->Image().Handle());
    EXPECT_EQ(rotate.maskColour, 0xFF00FFu);
    EXPECT_EQ(rotate.degrees, 0.0);
    EXPECT_EQ(rotate.flags, 0);

    const RecordedCall &blend = calls[1];
    EXPECT_EQ(blend.function, RecordedCall::BlendIn);
    EXPECT_EQ(blend.dstDc, f.picBlend->hDC());
    EXPECT_EQ(blend.x, 160 - 87);  // the sprite, 174 × 120, centred
    EXPECT_EQ(blend.y, 120 - 60);
    EXPECT_EQ(blend.srcDc, f.picSchwan->hDC());
    EXPECT_EQ(blend.srcBitmap, f.picSchwan->Picture().Handle());
    EXPECT_EQ(blend.maskColour, 0xFF00FFu);
    EXPECT_EQ(blend.alpha, 128);
    EXPECT_EQ(blend.flags, 1);

    // The three canvases share the photo and draw into backing images of their own.
    const uint32_t photo = f.picBrightness->Picture().Handle();
    EXPECT_NE(photo, 0u);
    EXPECT_EQ(f.picBlend->Picture().Handle(), photo);
    EXPECT_EQ(f.picRotate->Picture().Handle(), photo);
    EXPECT_NE(f.picBlend->Image().Handle(), photo);
    EXPECT_EQ(f.picBlend->ScaleWidth(), 320.0f);
    EXPECT_EQ(f.picBlend->ScaleHeight(), 240.0f);
    EXPECT_EQ(f.picSchwan->ScaleWidth(), 174.0f);
    EXPECT_EQ(f.picRot->ScaleHeight(), 120.0f);

    EXPECT_EQ(f.Caption(), "16 ms");
    EXPECT_EQ(f.labBrightness->Caption(), "Brightness-level: 0");
    EXPECT_EQ(f.labAlpha->Caption(), "Alpha-Value: 128");
    EXPECT_EQ(f.labAngle->Caption(), "Angle: 0°");
    EXPECT_TRUE(f.optMenu[0]->Value());
}

TEST_F(PageCallsTest, BrightnessSliderRedrawsFromThePhotoAtEachLevel) {
    frmDemo &f = start();
    take();
    for (const int16_t level : {int16_t(-32), int16_t(255), int16_t(-255), int16_t(0)}) {
        SCOPED_TRACE(level);
        f.HScroll1->setValue(level);
        const std::vector<RecordedCall> calls = take();
        ASSERT_EQ(calls.size(), 1u);
        const RecordedCall &c = calls[0];
        EXPECT_EQ(c.function, RecordedCall::Brightness);
        EXPECT_EQ(c.dstDc, f.picBrightness->hDC());
        EXPECT_EQ(c.dstBitmap, f.picBrightness->Image().Handle());
        EXPECT_EQ(c.srcDc, f.picBrightness->hDC());
        EXPECT_EQ(c.srcBitmap, f.picBrightness->Picture().Handle());
        EXPECT_EQ(c.level, level);
        EXPECT_EQ(c.reserved1, 0);
        EXPECT_EQ(c.reserved2, 0);
        EXPECT_EQ(f.labBrightness->Caption(), "Brightness-level: " + std::to_string(level));
        EXPECT_EQ(f.Caption(), "16 ms");
    }
    f.HScroll1->setValue(0);  // unchanged: no Change, no call
    EXPECT_TRUE(take().empty());
}

TEST_F(PageCallsTest, BlendFollowsTheMouseRoundingHalfToEven) {
    frmDemo &f = start();
    take();
    struct Case {
        float x, y;
        int blendX, blendY;
    };
    for (const Case &c : {Case{100, 90, 100, 90}, Case{10.5f, 11.5f, 10, 12},
                          Case{-1.5f, 400.5f, -2, 400}, Case{0, 0, 0, 0}}) {
        f.picBlend->MouseMove.raise(1, 0, c.x, c.y);  // buttons and shift are not looked at
        const std::vector<RecordedCall> calls = take();
        ASSERT_EQ(calls.size(), 1u) << c.x;
        EXPECT_EQ(calls[0].x, c.blendX - 87);
        EXPECT_EQ(calls[0].y, c.blendY - 60);
        EXPECT_EQ(f.fields.BlendX, c.blendX);
        EXPECT_EQ(f.fields.BlendY, c.blendY);
    }
    EXPECT_EQ(f.labAlpha->Caption(), "Alpha-Value: 128") << "moves keep the label";
}

TEST_F(PageCallsTest, BlendSliderAndMaskBoxEachRedrawOnce) {
    frmDemo &f = start();
    take();
    f.HScroll2->setValue(200);
    f.Check1->setValue(0);
    f.HScroll2->setValue(255);
    f.Check1->setValue(1);
    const std::vector<RecordedCall> calls = take();
    ASSERT_EQ(calls.size(), 4u);
    const int expected[][2] = {{200, 1}, {200, 0}, {255, 0}, {255, 1}};  // alpha, mask
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].function, RecordedCall::BlendIn);
        EXPECT_EQ(calls[i].alpha, expected[i][0]) << i;
        EXPECT_EQ(calls[i].flags, expected[i][1]) << i;
    }
    EXPECT_EQ(f.labAlpha->Caption(), "Alpha-Value: 255");
}

TEST_F(PageCallsTest, RotateFlagsAngleAndLabel) {
    frmDemo &f = start();
    take();
    struct Case {
        int16_t tenths;
        int16_t mask, smooth;
        int flags;
        double degrees;
        const char *label;
    };
    for (const Case &c :
         {Case{1, 1, 0, 1, 0.1, "Angle: 0.1°"}, Case{-125, 1, 1, 3, -12.5, "Angle: -12.5°"},
          Case{3600, 0, 1, 2, 360.0, "Angle: 360°"},
          Case{-3600, 0, 0, 0, -360.0, "Angle: -360°"}}) {
        SCOPED_TRACE(c.label);
        f.chkRotMask->setValue(c.mask);
        f.chkRotSmooth->setValue(c.smooth);
        take();
        f.HScroll3->setValue(c.tenths);
        const std::vector<RecordedCall> calls = take();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].function, RecordedCall::Rotate);
        EXPECT_EQ(calls[0].flags, c.flags);
        EXPECT_EQ(calls[0].degrees, c.degrees);
        EXPECT_EQ(calls[0].x, 160);
        EXPECT_EQ(calls[0].y, 120);
        EXPECT_EQ(f.labAngle->Caption(), c.label);
        EXPECT_EQ(f.Caption(), "16") << "bare on the Rotate page";
    }
}

TEST_F(PageCallsTest, PageButtonsSwitchPagesWithoutACall) {
    frmDemo &f = start();
    take();
    const std::string caption = f.Caption();
    for (int page : {1, 2, 2, 0}) {
        f.optMenu[size_t(page)]->setValue(true);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(f.optMenu[size_t(i)]->Value(), i == page) << page;
    }
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(f.Caption(), caption);
}

TEST_F(PageCallsTest, CaptionSurvivesTheCounterCrossingItsLimits) {
    frmDemo &f = start();
    struct Case {
        const char *name;
        uint32_t start, step;
        const char *caption;
    };
    for (const Case &c : {Case{"sign boundary", 0x7FFFFFF8u, 16, "16 ms"},
                          Case{"wrap to zero", 0xFFFFFFF0u, 31, "31 ms"},
                          Case{"longest", 0x80000000u, 0xFFFFFFFFu, "4294967295 ms"}}) {
        m_tick = c.start;
        m_tickStep = c.step;
        f.HScroll2->setValue(f.HScroll2->Value() == 10 ? 11 : 10);
        EXPECT_EQ(f.Caption(), c.caption) << c.name;
    }
}

#if defined(_WIN32)
// The Win32 controls release every GDI object they create. Everywhere, Wine included: each
// bitmap and device context that a window's canvases held (backing images, their DCs, the
// pictures) is unknown to GDI once the window is gone. Where the system counts a process's GDI
// objects (Windows; Wine gives 0), windows created, redrawn on every page and closed also leave
// that count as it was, which covers what the canvases do not show (fonts, brushes, icons).
TEST_F(PageCallsTest, WindowsLeaveNoGdiObjectBehind) {
    const auto count = [] { return GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS); };
    std::vector<HGDIOBJ> held;
    const auto lifeOfAWindow = [&] {
        frmDemo &f = start();
        f.show();
        f.HScroll1->setValue(40);
        f.picBlend->MouseMove.raise(0, 0, 10, 20);
        f.chkRotSmooth->setValue(1);
        f.HScroll3->setValue(-450);
        for (int page : {1, 2, 0}) f.optMenu[size_t(page)]->setValue(true);
        for (platform::PictureBox *box :
             {f.picBrightness, f.picRot, f.picRotate, f.picSchwan, f.picBlend}) {
            held.push_back(reinterpret_cast<HGDIOBJ>(box->Image().native()));
            held.push_back(reinterpret_cast<HGDIOBJ>(uintptr_t(box->hDC())));
            if (const platform::Bitmap *picture = box->Picture().bitmap())
                held.push_back(reinterpret_cast<HGDIOBJ>(picture->native()));
        }
        close();
    };
    lifeOfAWindow();  // and what is made once a process: the GUI font, the window classes
    const DWORD before = count();
    for (int i = 0; i < 3; ++i) lifeOfAWindow();
    EXPECT_EQ(count(), before);
    ASSERT_EQ(held.size(), 4u * 15u);  // five backing images, their DCs and their pictures
    for (size_t i = 0; i < held.size(); ++i)
        EXPECT_EQ(GetObjectType(held[i]), 0u) << "object " << i << " outlived its window";
}
#endif

}  // namespace
