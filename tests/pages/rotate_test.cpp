// SPDX-License-Identifier: MIT
// The Rotate page driven through its slider and check boxes.
#include "checkbox.h"
#include "demo_fixture.h"
#include "label.h"
#include "models.h"
#include "rotation_model.h"

namespace {

using RotateTest = DemoTest;

// Ticks the two check boxes with real clicks so that they give `flags`.
void setFlags(frmDemo &f, int flags) {
    // Bit 0 of `flags` stands for the mask box and bit 1 for the smoothing box. A click toggles,
    // so a box is clicked just where its value differs: going from 1 to 3 clicks the smoothing box
    // alone. `flags` must lie in 0 to 3, or `flags >> 1` would exceed a box's values of 0 and 1.
    if (f.chkRotMask->Value() != (flags & 1))
        QTest::mouseClick(widget(f.chkRotMask), Qt::LeftButton);
    if (f.chkRotSmooth->Value() != (flags >> 1))
        QTest::mouseClick(widget(f.chkRotSmooth), Qt::LeftButton);
}

TEST_F(RotateTest, CheckBoxesGiveTheFourFlagValues) {
    frmDemo &f = start();
    showPage(2);
    const QImage photo = model::photo(), source = model::rotationSource();
    f.HScroll3->setValue(900);  // a quarter turn is exact, smoothed or not
    // Both boxes start clear, and this order changes one bit at a time (0, 1, 3, 2, 0), so
    // `setFlags` makes one click per round. Counting 1, 2, 3 would need two clicks from 1 to 2 and
    // break the `before + 1` check.
    for (int flags : {1, 3, 2, 0}) {
        SCOPED_TRACE(flags);
        const int before = calls("ZemRotate");
        setFlags(f, flags);
        EXPECT_EQ(calls("ZemRotate"), before + 1) << "one click, one redraw";
        EXPECT_PRED_FORMAT2(model::SamePixels, canvas(f.picRotate),
                            model::rotatedNearest(photo, source, 160, 120, 90.0, flags & 1));
    }
}

TEST_F(RotateTest, SmoothRotationAtThirtyDegreesFollowsTheBilinearModel) {
    frmDemo &f = start();
    showPage(2);
    f.HScroll3->setValue(300);
    const QImage photo = model::photo(), source = model::rotationSource();
    for (int flags : {2, 3}) {
        setFlags(f, flags);
        const QImage shown = canvas(f.picRotate);
        EXPECT_LE(model::smoothError(shown, photo, source, 160, 120, 30.0, flags & 1),
                  zemtest::kSmoothTolerance)
            << "flags " << flags;
        // Guards the tolerance above: a canvas left as the bare photo must not pass as a rotation.
        EXPECT_FALSE(model::SamePixels("shown", "photo", shown, photo));
    }
}

TEST_F(RotateTest, AngleLabelShowsTheShortestDecimal) {
    frmDemo &f = start();
    struct Case {
        int tenths;
        const char *label;
    };
    // Zero comes after -3600 so that it is a real change; as the first case it would find the
    // start-up label already right.
    for (const Case &c :
         {Case{1, "Angle: 0.1°"}, Case{-125, "Angle: -12.5°"}, Case{3600, "Angle: 360°"},
          Case{-3600, "Angle: -360°"}, Case{0, "Angle: 0°"}, Case{-5, "Angle: -0.5°"}}) {
        f.HScroll3->setValue(int16_t(c.tenths));
        EXPECT_EQ(f.labAngle->Caption(), c.label) << c.tenths;
    }
}

TEST_F(RotateTest, AngleLabelUsesTheLocaleDecimalSeparator) {
    // A default-constructed `QLocale` copies the current default, which holds for the whole
    // process, so it is put back for the tests that follow.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    frmDemo &f = start();
    showPage(2);
    clickScrollBar(f.HScroll3, QStyle::SC_ScrollBarAddLine);
    EXPECT_EQ(f.labAngle->Caption(), "Angle: 0,1°");
    QLocale::setDefault(previous);
}

TEST_F(RotateTest, TrackClickTurnsByFiftyDegrees) {
    frmDemo &f = start();
    showPage(2);
    // One page step is 500 tenths, so from 0 the slider goes to -500, which is -50°.
    clickScrollBar(f.HScroll3, QStyle::SC_ScrollBarSubPage);
    EXPECT_EQ(f.HScroll3->Value(), -500);
    EXPECT_EQ(f.labAngle->Caption(), "Angle: -50°");
}

}  // namespace
