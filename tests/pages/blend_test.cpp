// SPDX-License-Identifier: MIT
// The AlphaBlend page driven by the mouse, its slider and its check box.
#include "checkbox.h"
#include "demo_fixture.h"
#include "label.h"
#include "models.h"

namespace {

// Drives the blend page's canvas, check box and slider, then compares the canvas pixel by pixel
// with a picture computed without the library. Each test starts its own window. expected()
// subtracts (87, 60) from the pointer position to get the sprite's top-left corner, so (100, 90)
// puts that corner at (13, 30). Tests that leave the pointer alone expect the sprite at (160,
// 120), with alpha 128 and the mask on until a control changes them.
class BlendTest : public DemoTest {
protected:
    QImage expected(int cx, int cy, int alpha, bool masked) {
        return model::blended(model::photo(), model::sprite(), cx - 87, cy - 60, alpha, masked);
    }
};

TEST_F(BlendTest, SpriteFollowsTheMouseWithoutATrail) {
    frmDemo &f = start();
    showPage(1);
    struct Case {
        const char *name;
        int x, y;
    };
    // Inside, at the origin (only the lower-right part shows), cut at the right and bottom.
    for (const Case &c : {Case{"inside", 100, 90}, Case{"origin", 0, 0}, Case{"right", 310, 100},
                          Case{"bottom", 50, 235}, Case{"corner", 319, 239}}) {
        SCOPED_TRACE(c.name);
        const int before = calls("ZemBlendIn");
        moveMouse(f.picBlend, c.x, c.y);
        EXPECT_EQ(calls("ZemBlendIn"), before + 1);
        EXPECT_EQ(f.fields.BlendX, c.x);
        EXPECT_EQ(f.fields.BlendY, c.y);
        // The expected picture starts from a clean photo for each case, so sprite pixels left over
        // from the previous position would show up as a difference.
        EXPECT_PRED_FORMAT2(model::SamePixels, canvas(f.picBlend), expected(c.x, c.y, 128, true));
    }
    EXPECT_EQ(f.labAlpha->Caption(), "Alpha-Value: 128") << "moves keep the label";
}

TEST_F(BlendTest, CoordinatesRoundHalfToEven) {
    frmDemo &f = start();
    // Fractional positions arrive at a device pixel ratio above 1; the signal carries them.
    struct Case {
        float x, y;
        int bx, by;
    };
    for (const Case &c :
         {Case{10.5f, 11.5f, 10, 12}, Case{-0.5f, 2.49f, 0, 2}, Case{-1.5f, 400.5f, -2, 400}}) {
        // QTest's mouse moves take whole-pixel points and could not carry these values. Half to
        // even sends 10.5 to 10 but 11.5 to 12; rounding halves away from zero would give 11 for
        // the first.
        f.picBlend->MouseMove.raise(0, 0, c.x, c.y);
        EXPECT_EQ(f.fields.BlendX, c.bx) << c.x;
        EXPECT_EQ(f.fields.BlendY, c.by) << c.y;
        EXPECT_PRED_FORMAT2(model::SamePixels, canvas(f.picBlend), expected(c.bx, c.by, 128, true));
    }
}

TEST_F(BlendTest, MaskToggleRedrawsAtOnce) {
    frmDemo &f = start();
    showPage(1);
    const int before = calls("ZemBlendIn");
    QTest::mouseClick(widget(f.Check1), Qt::LeftButton);
    EXPECT_EQ(f.Check1->Value(), 0);
    EXPECT_PRED_FORMAT2(model::SamePixels, canvas(f.picBlend), expected(160, 120, 128, false));
    QTest::mouseClick(widget(f.Check1), Qt::LeftButton);
    EXPECT_PRED_FORMAT2(model::SamePixels, canvas(f.picBlend), expected(160, 120, 128, true));
    EXPECT_EQ(calls("ZemBlendIn"), before + 2);
}

TEST_F(BlendTest, SliderSetsAlphaAndLabel) {
    frmDemo &f = start();
    showPage(1);
    const int before = calls("ZemBlendIn");
    clickScrollBar(f.HScroll2, QStyle::SC_ScrollBarAddPage);  // +16
    clickScrollBar(f.HScroll2, QStyle::SC_ScrollBarAddLine);  // +1
    // The slider starts at 128, so 128 + 16 + 1 = 145.
    EXPECT_EQ(f.HScroll2->Value(), 145);
    EXPECT_EQ(calls("ZemBlendIn"), before + 2);
    EXPECT_EQ(f.labAlpha->Caption(), "Alpha-Value: 145");
    EXPECT_PRED_FORMAT2(model::SamePixels, canvas(f.picBlend), expected(160, 120, 145, true));
    // At the ends the formula is exact: alpha 0 leaves the photo's bytes, alpha 255 gives the
    // sprite's.
    for (int alpha : {0, 255}) {
        f.HScroll2->setValue(int16_t(alpha));
        EXPECT_PRED_FORMAT2(model::SamePixels, canvas(f.picBlend), expected(160, 120, alpha, true))
            << alpha;
        EXPECT_EQ(f.labAlpha->Caption(), "Alpha-Value: " + std::to_string(alpha));
    }
}

}  // namespace
