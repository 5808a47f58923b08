// SPDX-License-Identifier: MIT
#include "frmdemo.h"

#include "blendpage.h"
#include "brightnesspage.h"
#include "checkbox.h"
#include "formtext.h"
#include "frame.h"
#include "hscrollbar.h"
#include "label.h"
#include "optionbutton.h"
#include "picture.h"
#include "picturebox.h"
#include "rotatepage.h"
#include "twips.h"

using platform::twipsRect;

namespace {

// Builds the one window and switches between its three pages. The constructor creates the
// controls, sets the tab order and then hands the control pointers to one page object per effect,
// which handles that page's events. Load, called after construction and before the window is
// shown, gives the canvases their picture, brings page 0 to the front and draws the first frames.
// After that, a click on an option button raises the frame with the same index. The pages share
// state through the window's fields member, where Load puts the starting blend position.
template <class Control>
Control *place(Control *control, const char *name, const platform::Rect &geometry) {
    control->setName(name);
    control->setGeometry(geometry);
    return control;
}

// The limits go in before the value, so that the value is set against its final range.
// createControls runs before any handler is connected, so these calls reach no page.
void setRange(platform::HScrollBar *bar, int16_t min, int16_t max, int16_t largeChange,
              int16_t smallChange, int16_t value) {
    bar->setMin(min);
    bar->setMax(max);
    bar->setLargeChange(largeChange);
    bar->setSmallChange(smallChange);
    bar->setValue(value);
}

}  // namespace

frmDemo::frmDemo() {
    // Must come first: the two calls after it pass on the pointers that it fills in, which are
    // null until then.
    createControls();
    orderTabStops();
    connectEvents();

    setCaption("Form1");
    setIcon("demo.ico");
    setClientSize({393, 506});  // first placed where the system puts new windows
}

// Defined here because the header only declares the page classes, and unique_ptr needs the
// complete type to delete one.
frmDemo::~frmDemo() = default;

void frmDemo::createControls() {
    using namespace platform;
    const Picture photo = Picture::load("photo.jpg");
    const Picture rotationSource = Picture::load("rotation.bmp");
    const Picture sprite = Picture::load("swan.bmp");

    optMenu[2] = place(new OptionButton(2, *this), "optMenu2", twipsRect(3000, 120, 1335, 375));
    optMenu[2]->setCaption("Rotate");
    optMenu[1] = place(new OptionButton(1, *this), "optMenu1", twipsRect(1560, 120, 1335, 375));
    optMenu[1]->setCaption("AlphaBlend");
    optMenu[0] = place(new OptionButton(0, *this), "optMenu0", twipsRect(120, 120, 1335, 375));
    optMenu[0]->setCaption("Brightness");
    optMenu[0]->setValue(true);

    // All three frames take this same rectangle, so the stacking order decides which page shows.
    // They are created in the order 0, 2, 1; Load then raises frame 0.
    fraScreen[0] = place(new Frame(*this), "fraScreen0", twipsRect(120, 720, 5655, 6615));
    fraScreen[0]->setCaption("Brightness");
    picBrightness =
        place(new PictureBox(*fraScreen[0]), "picBrightness", twipsRect(240, 360, 4860, 3660));
    picBrightness->setAutoSize(true);
    picBrightness->setPicture(photo);
    HScroll1 = place(new HScrollBar(*fraScreen[0]), "HScroll1", twipsRect(240, 4320, 4815, 255));
    setRange(HScroll1, -255, 255, 32, 1, 0);
    Label1 = place(new Label(*fraScreen[0]), "Label1", twipsRect(240, 5040, 4815, 1215));
    Label1->setCaption("Adjust the slider to change the Brightness of the picture.");
    labBrightness =
        place(new Label(*fraScreen[0]), "labBrightness", twipsRect(240, 4080, 4815, 255));
    labBrightness->setCaption("Brightness-level: 0");

    fraScreen[2] = place(new Frame(*this), "fraScreen2", twipsRect(120, 720, 5655, 6615));
    fraScreen[2]->setCaption("Rotate");
    picRot = place(new PictureBox(*fraScreen[2]), "picRot", twipsRect(3120, 4680, 2460, 1860));
    picRot->setVisible(false);
    picRot->setAutoSize(true);
    picRot->setPicture(rotationSource);
    chkRotMask = place(new CheckBox(*fraScreen[2]), "chkRotMask", twipsRect(240, 4680, 1215, 255));
    chkRotMask->setCaption("Mask Color");
    chkRotMask->setValue(0);
    chkRotSmooth =
        place(new CheckBox(*fraScreen[2]), "chkRotSmooth", twipsRect(1560, 4680, 1575, 255));
    chkRotSmooth->setCaption("Smooth rotate");
    chkRotSmooth->setValue(0);
    HScroll3 = place(new HScrollBar(*fraScreen[2]), "HScroll3", twipsRect(240, 4320, 4815, 255));
    // In tenths of a degree: 300 is 30°, and the ends are one full turn either way. The large
    // change of 500 is 50°.
    setRange(HScroll3, -3600, 3600, 500, 1, 0);
    // Starts without a picture, as picBlend does; Load gives both the photo.
    picRotate = place(new PictureBox(*fraScreen[2]), "picRotate", twipsRect(240, 360, 4860, 3660));
    labAngle = place(new Label(*fraScreen[2]), "labAngle", twipsRect(240, 4080, 4815, 255));
    labAngle->setCaption("Angle: 0°");

    fraScreen[1] = place(new Frame(*this), "fraScreen1", twipsRect(120, 720, 5655, 6615));
    fraScreen[1]->setCaption("AlphaBlend");
    Check1 = place(new CheckBox(*fraScreen[1]), "Check1", twipsRect(240, 4680, 1575, 255));
    Check1->setCaption("Use MaskColor");
    Check1->setValue(1);
    picSchwan =
        place(new PictureBox(*fraScreen[1]), "picSchwan", twipsRect(2880, 4680, 2670, 1860));
    picSchwan->setVisible(false);
    picSchwan->setAutoSize(true);
    picSchwan->setPicture(sprite);
    HScroll2 = place(new HScrollBar(*fraScreen[1]), "HScroll2", twipsRect(240, 4320, 4815, 255));
    setRange(HScroll2, 0, 255, 16, 1, 128);
    picBlend = place(new PictureBox(*fraScreen[1]), "picBlend", twipsRect(240, 360, 4860, 3660));
    picBlend->setAutoSize(true);
    Label2 = place(new Label(*fraScreen[1]), "Label2", twipsRect(240, 5040, 4695, 1215));
    Label2->setCaption(
        "Adjust the slider to change the alpha-value of the object. Move the mouse over the "
        "picture to move the object. If the CheckBox is marked, the pink background will be "
        "masked out.");
    labAlpha = place(new Label(*fraScreen[1]), "labAlpha", twipsRect(240, 4080, 4815, 255));
    // Stands only until Load: the slider is already at 128, and Load's call to HScroll2_Change
    // rewrites the label.
    labAlpha->setCaption("Alpha-Value: 0");

    for (CheckBox *box : {chkRotMask, chkRotSmooth, Check1}) box->fitCaption();
}

// Tab goes from the page buttons (one stop: the arrow keys move between them) to the controls
// of the page in front, slider first, then the check boxes from left to right. The pages
// behind are disabled (see Frame), so Tab passes over their controls.
void frmDemo::orderTabStops() {
    setTabOrder({optMenu[0], optMenu[1], optMenu[2], HScroll1, HScroll3, chkRotMask, chkRotSmooth,
                 HScroll2, Check1});
}

void frmDemo::connectEvents() {
    for (platform::OptionButton *button : optMenu)
        button->Click.connect([this](int16_t Index) { optMenu_Click(Index); });
    // Each page connects its controls' events to its handlers.
    m_brightness = std::make_unique<pages::BrightnessPage>(
        this, &fields, pages::BrightnessPage::Controls{picBrightness, HScroll1, labBrightness});
    // Every page gets the same fields object. It is declared before the page pointers in the
    // class, so it is destroyed after them.
    m_blend = std::make_unique<pages::BlendPage>(
        this, &fields, pages::BlendPage::Controls{picBlend, picSchwan, HScroll2, Check1, labAlpha});
    m_rotate = std::make_unique<pages::RotatePage>(
        this, &fields,
        pages::RotatePage::Controls{picRotate, picRot, HScroll3, chkRotMask, chkRotSmooth,
                                    labAngle});
}

void frmDemo::Load() {
    // The photo is one picture object, shared by the three canvases.
    picBlend->setPicture(picBrightness->Picture());
    picRotate->setPicture(picBrightness->Picture());

    // Button 0 has been on since createControls, so setting it again may raise no Click; the
    // direct call below brings the page forward in either case.
    optMenu[0]->setValue(true);
    optMenu_Click(0);

    // Centre the sprite (rounded half to even, halved truncating).
    fields.BlendX = pages::roundHalfEven(picBlend->ScaleWidth()) / 2;
    // A height of 241 gives 120. The photo has to be in the canvas by now, since picBlend is set
    // to size itself to its picture.
    fields.BlendY = pages::roundHalfEven(picBlend->ScaleHeight()) / 2;

    // The first frames: the rotation, then the blend with its alpha label, which leaves the
    // blend's duration in the caption.
    m_rotate->DrawRotation();
    m_blend->HScroll2_Change();
}

// Index must be 0 to 2, as it picks the array element unchecked; the buttons were created with
// exactly these numbers.
void frmDemo::optMenu_Click(int16_t Index) { fraScreen[size_t(Index)]->ZOrder(0); }
