// SPDX-License-Identifier: MIT
// The visible state once the window shows, and page switching afterwards.
#include "checkbox.h"
#include "demo_fixture.h"
#include "frame.h"
#include "label.h"
#include "models.h"

namespace {

using StartupTest = DemoTest;

TEST_F(StartupTest, ShowsEveryPageAsFirstDrawn) {
    m_tickStep = 16;
    frmDemo &f = start();

    // The blend ran last; "Form1" never shows.
    EXPECT_EQ(f.Caption(), "16 ms");
    EXPECT_EQ(f.labBrightness->Caption(), "Brightness-level: 0");
    EXPECT_EQ(f.labAlpha->Caption(), "Alpha-Value: 128");
    EXPECT_EQ(f.labAngle->Caption(), "Angle: 0°");

    const QImage photo = model::photo();
    EXPECT_PRED_FORMAT2(model::SamePixels, canvas(f.picBrightness), photo)
        << "the brightness page is not drawn at start-up";
    // The sprite centred at (160, 120), alpha 128, masked.
    EXPECT_PRED_FORMAT2(model::SamePixels, canvas(f.picBlend),
                        model::blended(photo, model::sprite(), 160 - 87, 120 - 60, 128, true));
    // The rotation source unrotated, unmasked, in the middle.
    EXPECT_PRED_FORMAT2(model::SamePixels, canvas(f.picRotate),
                        model::blended(photo, model::rotationSource(), 80, 60, 255, false));

    // Counts alone give no order. The "ms" in the caption does: a rotation leaves a bare number
    // there, so the blend must have come after it.
    EXPECT_EQ(calls("ZemBrightness"), 0);
    EXPECT_EQ(calls("ZemRotate"), 1);
    EXPECT_EQ(calls("ZemBlendIn"), 1);
}

TEST_F(StartupTest, SwitchingPagesRedrawsNothing) {
    m_tickStep = 7;
    frmDemo &f = start();
    const std::string caption = f.Caption();
    const QImage blend = canvas(f.picBlend), rotate = canvas(f.picRotate);
    const int before = allCalls();

    // Page 2 comes twice, to cover choosing the page that is already in front.
    for (int page : {1, 2, 2, 0, 1}) {
        showPage(page);
        EXPECT_TRUE(f.optMenu[page]->Value());
        QWidget *frame = widget(f.fraScreen[page]);
        // `geometry()` is in the coordinates of the frame's parent and `childAt` expects the
        // form's, so the frames must be direct children of the form. `childAt` gives the innermost
        // widget at the point, hence either the frame itself or a control inside it is accepted.
        QWidget *hit = widget(&f)->childAt(frame->geometry().center());
        EXPECT_TRUE(hit == frame || frame->isAncestorOf(hit))
            << "page " << page << " is not in front";
    }
    // A redraw could leave the same pixels and the same caption, so it is the call count that
    // rules one out.
    EXPECT_EQ(allCalls(), before);
    EXPECT_EQ(f.Caption(), caption);
    EXPECT_PRED_FORMAT2(model::SamePixels, canvas(f.picBlend), blend);
    EXPECT_PRED_FORMAT2(model::SamePixels, canvas(f.picRotate), rotate);
}

}  // namespace
