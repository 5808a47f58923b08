// SPDX-License-Identifier: MIT
// The Brightness page driven through its slider.
#include "demo_fixture.h"
#include "label.h"
#include "models.h"

namespace {

using BrightnessTest = DemoTest;

// All steps run in one window with no reset, so a redraw that built on the previous canvas would
// fail. A channel of 100 clamps to 255 at level 200; stepping back by 200 from there would give
// 55, while the photo needs 100.
TEST_F(BrightnessTest, EveryLevelStartsFromTheUnchangedPhoto) {
    frmDemo &f = start();
    const QImage photo = model::photo();
    struct Step {
        int level;
        const char *label;
    };
    // Back to 0 from either side gives the photo again; the extremes reach white and black.
    for (const Step &s : {Step{200, "Brightness-level: 200"}, Step{0, "Brightness-level: 0"},
                          Step{-200, "Brightness-level: -200"}, Step{0, "Brightness-level: 0"},
                          Step{255, "Brightness-level: 255"}, Step{-255, "Brightness-level: -255"},
                          Step{-32, "Brightness-level: -32"}}) {
        SCOPED_TRACE(s.level);
        // Neighbouring levels in the list differ, because setting the slider to the value it
        // already has raises no Change and redraws nothing.
        f.HScroll1->setValue(int16_t(s.level));
        EXPECT_PRED_FORMAT2(model::SamePixels, canvas(f.picBrightness),
                            model::brightened(photo, s.level));
        EXPECT_EQ(f.labBrightness->Caption(), s.label);
    }
    // Checked without the model's formula: adding 255 lifts even a channel of 0 to 255, and
    // subtracting 255 takes even 255 to 0, so the whole canvas must be one colour.
    for (const auto &[level, colour] :
         {std::pair{255, 0xFFFFFFFFu}, std::pair{-255, 0xFF000000u}}) {
        f.HScroll1->setValue(int16_t(level));
        const QImage shown = canvas(f.picBrightness);
        QImage uniform(shown.size(), QImage::Format_RGB32);
        uniform.fill(colour);
        EXPECT_PRED_FORMAT2(model::SamePixels, shown, uniform) << "level " << level;
    }
    // Picture() is the source photo, while canvas() reads the separate backing image from Image().
    platform::BitmapLease picture(f.picBrightness->Picture().Handle());
    EXPECT_PRED_FORMAT2(model::SamePixels, picture.image(), photo)
        << "the photo itself is never written";
}

TEST_F(BrightnessTest, TrackAndArrowClicksStepOneRedrawEach) {
    frmDemo &f = start();
    showPage(0);
    const int before = calls("ZemBrightness");

    clickScrollBar(f.HScroll1, QStyle::SC_ScrollBarAddPage);
    EXPECT_EQ(f.HScroll1->Value(), 32);
    clickScrollBar(f.HScroll1, QStyle::SC_ScrollBarSubLine);
    EXPECT_EQ(f.HScroll1->Value(), 31);
    EXPECT_EQ(calls("ZemBrightness"), before + 2);
    // Again computed from the photo: a channel of 250 must show 255 at level 31, but going to 32
    // and then taking 1 off the clamped canvas would leave 254.
    EXPECT_PRED_FORMAT2(model::SamePixels, canvas(f.picBrightness),
                        model::brightened(model::photo(), 31));
    EXPECT_EQ(f.labBrightness->Caption(), "Brightness-level: 31");
}

TEST_F(BrightnessTest, DraggingTheThumbRedrawsOnEveryStepAndOnceAtTheEnd) {
    frmDemo &f = start();
    showPage(0);
    platform::HScrollBar *control = f.HScroll1;
    platform::qt::ScrollBarWidget *bar = widget(control);
    int scrolls = 0, changes = 0;
    control->Scroll.connect([&] { ++scrolls; });
    control->Change.connect([&] { ++changes; });
    const int before = calls("ZemBrightness");

    // Taken once before the press, since the thumb moves during the drag and every later position
    // is an offset from this point.
    const QPoint thumb = bar->partRect(QStyle::SC_ScrollBarSlider).center();
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, thumb);
    for (int dx = 10; dx <= 40; dx += 10) QTest::mouseMove(bar, thumb + QPoint(dx, 0));
    // Releases where the last move ended, so the release brings no further movement.
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, thumb + QPoint(40, 0));

    EXPECT_GT(scrolls, 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(calls("ZemBrightness"), before + scrolls + changes);
    EXPECT_GT(control->Value(), 0);
    EXPECT_PRED_FORMAT2(model::SamePixels, canvas(f.picBrightness),
                        model::brightened(model::photo(), control->Value()));
}

}  // namespace
