// SPDX-License-Identifier: MIT
// The window: its controls as created, the start-up sequence up to the centring of the sprite,
// and page switching.
#include "frmdemo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "bitmaplease.h"
#include "checkbox.h"
#include "frame.h"
#include "hscrollbar.h"
#include "label.h"
#include "optionbutton.h"
#include "picturebox.h"
#include "pictureboxwidget.h"
#include "started_form.h"

using platform::BitmapLease;
using platform::PictureBox;

namespace {

// Checks frmDemo in two states. The creation tests build the form without calling Load or show, so
// they read what the constructor alone sets up. The started tests use the frmDemoStarted fixture,
// where Load has run and the window is exposed, and drive the option buttons with simulated
// clicks. Page i belongs to optMenu[i] and fraScreen[i], and the tests lean on that shared index.
// Results are read from the stacking of the frames, from paint counts and from pixel snapshots,
// which copyOf makes deep so that they outlive the lease and later drawing.
QImage copyOf(gfx_handle bitmap) { return BitmapLease(bitmap).image().copy(); }

// Counts the paint events of the watched widgets.
class PaintCounter : public QObject {
public:
    // The zero entry matters as much as the filter: a widget that is never painted still appears
    // in counts, so a loop over the map checks it too. Watching a widget again restarts its count.
    void watch(QWidget *widget) {
        widget->installEventFilter(this);
        counts[widget] = 0;
    }
    std::map<QObject *, int> counts;

protected:
    // Returning false lets the event go on to the widget, so counting does not alter what is
    // drawn.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint) ++counts[watched];
        return false;
    }
};

// The frame whose area the user sees: what lies at a point of the page area.
const platform::Frame *frameInFront(const frmDemo &form) {
    // All three frames share one rectangle, so any of them can give the position. It starts at 120
    // / 15 = 8 and 720 / 15 = 48, which puts the probe at (308, 468) in the window, below Label1
    // and Label2 and over no visible control.
    const QPoint inside = widget(form.fraScreen[0])->geometry().topLeft() + QPoint(300, 420);
    // childAt respects the stacking and skips hidden widgets, so picRot and picSchwan, which cover
    // this point on their pages, do not count. The hit may still be a child of a frame, hence the
    // ancestor test below.
    QWidget *hit = widget(&form)->childAt(inside);
    for (const platform::Frame *frame : form.fraScreen)
        if (hit == widget(frame) || widget(frame)->isAncestorOf(hit)) return frame;
    return nullptr;
}

}  // namespace

TEST(frmDemoCreation, ControlsSitWhereTheTwipsTablePutsThem) {
    const frmDemo form;
    // Rows of one container must stand in creation order, because the list of names built from
    // them is compared as a sequence; optMenu2 is created before optMenu0.
    const struct {
        const char *name;
        const char *container;         // objectName, or "" for the window
        int left, top, width, height;  // twips
    } rows[] = {
        {"optMenu2", "", 3000, 120, 1335, 375},
        {"optMenu1", "", 1560, 120, 1335, 375},
        {"optMenu0", "", 120, 120, 1335, 375},
        {"fraScreen0", "", 120, 720, 5655, 6615},
        {"picBrightness", "fraScreen0", 240, 360, 4860, 3660},
        {"HScroll1", "fraScreen0", 240, 4320, 4815, 255},
        {"Label1", "fraScreen0", 240, 5040, 4815, 1215},
        {"labBrightness", "fraScreen0", 240, 4080, 4815, 255},
        {"fraScreen2", "", 120, 720, 5655, 6615},
        {"picRot", "fraScreen2", 3120, 4680, 2460, 1860},
        {"chkRotMask", "fraScreen2", 240, 4680, 1215, 255},
        {"chkRotSmooth", "fraScreen2", 1560, 4680, 1575, 255},
        {"HScroll3", "fraScreen2", 240, 4320, 4815, 255},
        {"picRotate", "fraScreen2", 240, 360, 4860, 3660},
        {"labAngle", "fraScreen2", 240, 4080, 4815, 255},
        {"fraScreen1", "", 120, 720, 5655, 6615},
        {"Check1", "fraScreen1", 240, 4680, 1575, 255},
        {"picSchwan", "fraScreen1", 2880, 4680, 2670, 1860},
        {"HScroll2", "fraScreen1", 240, 4320, 4815, 255},
        {"picBlend", "fraScreen1", 240, 360, 4860, 3660},
        {"Label2", "fraScreen1", 240, 5040, 4695, 1215},
        {"labAlpha", "fraScreen1", 240, 4080, 4815, 255},
    };
    std::map<QString, std::vector<QString>> created;  // container -> children, in order
    // children() lists widgets in creation order only until one is raised or lowered, which moves
    // it within the list. The form is therefore examined before Load or a click can bring a page
    // forward.
    for (QObject *child : widget(&form)->children())
        if (child->isWidgetType()) created[QString()].push_back(child->objectName());
    for (const platform::Frame *frame : form.fraScreen)
        for (QObject *child : widget(frame)->children())
            if (child->isWidgetType())
                created[widget(frame)->objectName()].push_back(child->objectName());

    std::map<QString, std::vector<QString>> expectedOrder;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto *control = widget(&form)->findChild<QWidget *>(QString::fromLatin1(row.name));
        ASSERT_NE(control, nullptr);
        const QString container = QString::fromLatin1(row.container);
        EXPECT_EQ(control->parentWidget()->objectName(), container);
        // At 96 dpi a pixel is 1440 / 96 = 15 twips. The assertion keeps the divisions below
        // exact: picRot's 3120, 4680, 2460, 1860 become 208, 312, 164, 124.
        for (const int t : {row.left, row.top, row.width, row.height})
            ASSERT_EQ(t % 15, 0) << "not a whole pixel";
        const QRect design(row.left / 15, row.top / 15, row.width / 15, row.height / 15);
        if (qobject_cast<const QCheckBox *>(control) != nullptr) {
            // Check boxes grow to their caption where the platform font needs more room, up
            // to the next control on their row.
            EXPECT_EQ(control->pos(), design.topLeft());
            EXPECT_EQ(control->height(), design.height());
            EXPECT_GE(control->width(), design.width());
        } else {
            EXPECT_EQ(control->geometry(), design);
        }
        expectedOrder[container].push_back(QString::fromLatin1(row.name));
    }
    EXPECT_EQ(created, expectedOrder) << "controls missing, extra, or out of creation order";

    // Every check box caption is shown whole, and "Mask Color" ends before "Smooth rotate".
    for (const QCheckBox *box : {static_cast<QCheckBox *>(widget(form.chkRotMask)),
                                 static_cast<QCheckBox *>(widget(form.chkRotSmooth)),
                                 static_cast<QCheckBox *>(widget(form.Check1))}) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        // The contents rectangle is what the style leaves beside the indicator, so its width, not
        // that of the whole box, has to hold the caption.
        const QRect text = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        const int needed = box->fontMetrics().horizontalAdvance(box->text());
        EXPECT_GE(text.width(), needed) << box->objectName().toStdString() << " is cut off";
        if (box == widget(form.chkRotMask)) {
            // By design chkRotMask spans 16 + 81 = 97 pixels and chkRotSmooth starts at 1560 / 15
            // = 104, so 7 pixels are all the room the first box has to grow.
            const int next = widget(form.chkRotSmooth)->x();
            EXPECT_LE(box->x() + text.left() + needed, next);
            // right() is the last pixel inside the box, x + width - 1, so two boxes that meet
            // without a gap still pass.
            EXPECT_LT(box->geometry().right(), next) << "the boxes overlap";
        }
    }
}

TEST(frmDemoCreation, WindowHasTheDesignCaptionIconAndFixedSize) {
    const frmDemo form;
    const QWidget &window = *widget(&form);
    EXPECT_EQ(form.Caption(), "Form1");
    EXPECT_EQ(window.size(), QSize(393, 506));
    EXPECT_EQ(window.minimumSize(), QSize(393, 506));
    EXPECT_EQ(window.maximumSize(), QSize(393, 506));
    const QList<QSize> sizes = window.windowIcon().availableSizes();
    for (const int n : {16, 32, 48}) EXPECT_TRUE(sizes.contains(QSize(n, n))) << n;
}

TEST(frmDemoCreation, CaptionsAndSettingsAreTheDesignOnes) {
    const frmDemo form;
    const std::map<const QWidget *, QString> captions{
        {widget(form.optMenu[0]), QStringLiteral("Brightness")},
        {widget(form.optMenu[1]), QStringLiteral("AlphaBlend")},
        {widget(form.optMenu[2]), QStringLiteral("Rotate")},
        {widget(form.fraScreen[0]), QStringLiteral("Brightness")},
        {widget(form.fraScreen[1]), QStringLiteral("AlphaBlend")},
        {widget(form.fraScreen[2]), QStringLiteral("Rotate")},
        {widget(form.Label1),
         QStringLiteral("Adjust the slider to change the Brightness of the picture.")},
        {widget(form.labBrightness), QStringLiteral("Brightness-level: 0")},
        {widget(form.chkRotMask), QStringLiteral("Mask Color")},
        {widget(form.chkRotSmooth), QStringLiteral("Smooth rotate")},
        {widget(form.labAngle), QStringLiteral("Angle: 0°")},
        {widget(form.Check1), QStringLiteral("Use MaskColor")},
        {widget(form.Label2),
         QStringLiteral("Adjust the slider to change the alpha-value of the object. Move the mouse "
                        "over the picture to move the object. If the CheckBox is marked, the pink "
                        "background will be masked out.")},
        {widget(form.labAlpha), QStringLiteral("Alpha-Value: 0")},
    };
    for (const auto &[control, caption] : captions) {
        SCOPED_TRACE(control->objectName().toStdString());
        // Option buttons and check boxes are both QAbstractButton, and a frame is a QGroupBox.
        // Whatever is left is cast to QLabel without a check, so an entry for another kind of
        // control needs a branch of its own.
        if (const auto *button = qobject_cast<const QAbstractButton *>(control))
            EXPECT_EQ(button->text(), caption);
        else if (const auto *frame = qobject_cast<const QGroupBox *>(control))
            EXPECT_EQ(frame->title(), caption);
        else
            EXPECT_EQ(static_cast<const QLabel *>(control)->text(), caption);
    }

    // HScroll2 stands at 128 while labAlpha, in the map above, reads 0: caption and position are
    // separate design values, and neither is derived from the other at creation.
    const struct {
        const platform::HScrollBar *bar;
        int min, max, large, small, value;
    } bars[] = {
        {form.HScroll1, -255, 255, 32, 1, 0},
        {form.HScroll2, 0, 255, 16, 1, 128},
        {form.HScroll3, -3600, 3600, 500, 1, 0},
    };
    for (const auto &b : bars) {
        SCOPED_TRACE(b.bar->Name());
        EXPECT_EQ(b.bar->Min(), b.min);
        EXPECT_EQ(b.bar->Max(), b.max);
        EXPECT_EQ(b.bar->LargeChange(), b.large);
        EXPECT_EQ(b.bar->SmallChange(), b.small);
        EXPECT_EQ(b.bar->Value(), b.value);
    }
    EXPECT_EQ(form.chkRotMask->Value(), 0);
    EXPECT_EQ(form.chkRotSmooth->Value(), 0);
    EXPECT_EQ(form.Check1->Value(), 1);

    // The scale size is the design size less a border of 2 pixels on each side: picBrightness is
    // 4860 / 15 = 324 by 3660 / 15 = 244 outside and 320 by 240 inside.
    const struct {
        const PictureBox *box;
        bool autoSize, visible;
        float scaleWidth, scaleHeight;
    } boxes[] = {
        {form.picBrightness, true, true, 320, 240}, {form.picRot, true, false, 160, 120},
        {form.picRotate, false, true, 320, 240},    {form.picSchwan, true, false, 174, 120},
        {form.picBlend, true, true, 320, 240},
    };
    for (const auto &b : boxes) {
        SCOPED_TRACE(b.box->Name());
        EXPECT_EQ(b.box->AutoSize(), b.autoSize);
        // The window is not shown in this test, so Visible() has to give the control's own
        // setting, not whether it is on screen.
        EXPECT_EQ(b.box->Visible(), b.visible);
        EXPECT_EQ(b.box->ScaleWidth(), b.scaleWidth);
        EXPECT_EQ(b.box->ScaleHeight(), b.scaleHeight);
    }
    // Design pictures: only the photo, the rotation source and the sprite.
    EXPECT_FALSE(form.picBrightness->Picture().isNull());
    EXPECT_EQ(form.picRot->Picture().size(), (platform::Size{160, 120}));
    EXPECT_EQ(form.picSchwan->Picture().size(), (platform::Size{174, 120}));
    EXPECT_TRUE(form.picRotate->Picture().isNull());
    EXPECT_TRUE(form.picBlend->Picture().isNull());
}

TEST_F(frmDemoStarted, LoadSharesThePhotoBringsBrightnessForwardAndCentresTheSprite) {
    const platform::Picture photo = form->picBrightness->Picture();
    ASSERT_EQ(photo.size(), (platform::Size{320, 240}));
    EXPECT_EQ(form->picBlend->Picture(), photo);
    EXPECT_EQ(form->picRotate->Picture(), photo);
    EXPECT_EQ(form->picBlend->Picture().Handle(), photo.Handle()) << "a copy, not the object";
    EXPECT_EQ(form->picRotate->Picture().Handle(), photo.Handle());
    EXPECT_EQ(widget(form->picBlend)->size(), QSize(324, 244));

    // Each canvas draws into a backing image of its own; the Brightness page is not drawn at
    // start-up, so its canvas still shows the photo.
    const gfx_handle blendImage = form->picBlend->Image().Handle();
    const gfx_handle rotateImage = form->picRotate->Image().Handle();
    const gfx_handle brightnessImage = form->picBrightness->Image().Handle();
    EXPECT_EQ((QSet<gfx_handle>{photo.Handle(), blendImage, rotateImage, brightnessImage}).size(),
              4);
    EXPECT_EQ(copyOf(brightnessImage), copyOf(photo.Handle()));
    EXPECT_EQ(copyOf(form->picRot->Image().Handle()), copyOf(form->picRot->Picture().Handle()));
    EXPECT_EQ(copyOf(form->picSchwan->Image().Handle()),
              copyOf(form->picSchwan->Picture().Handle()));

    EXPECT_TRUE(form->optMenu[0]->Value());
    EXPECT_FALSE(form->optMenu[1]->Value());
    EXPECT_FALSE(form->optMenu[2]->Value());
    EXPECT_EQ(frameInFront(*form), form->fraScreen[0]);

    // The centre of the 320 by 240 drawing area, not the corner of the sprite: centring the 174 by
    // 120 sprite would put its corner at (73, 60).
    EXPECT_EQ(form->fields.BlendX, 160);
    EXPECT_EQ(form->fields.BlendY, 120);
}

TEST_F(frmDemoStarted, EachButtonBringsItsPageForwardAndRedrawsNothing) {
    std::vector<QImage> canvases;
    std::vector<gfx_handle> images;
    const std::vector<PictureBox *> boxes{form->picBrightness, form->picBlend, form->picRotate};
    for (PictureBox *box : boxes) {  // each page shows a picture of its own, as if drawn
        images.push_back(box->Image().Handle());
        // The handle is added first, so images.size() runs 1, 2, 3 and the hues are 100, 200 and
        // 300, which tells the three canvases apart.
        BitmapLease(images.back())
            .image()
            .fill(QColor::fromHsv(int(images.size()) * 100, 255, 255));
        canvases.push_back(copyOf(images.back()));
    }
    const std::string caption = form->Caption();
    const std::vector<std::string> labels{form->labBrightness->Caption(), form->labAlpha->Caption(),
                                          form->labAngle->Caption()};

    // The window starts on page 0, so each round is a real change of page, and the last returns to
    // page 2 after it has been behind.
    for (const int page : {1, 2, 0, 2}) {
        SCOPED_TRACE(page);
        PaintCounter paints;
        for (PictureBox *box : boxes) paints.watch(widget(box));
        QTest::mouseClick(widget(form->optMenu[page]), Qt::LeftButton);
        // The click only schedules the repaint; the paint events arrive when the event loop runs.
        QCoreApplication::processEvents();

        EXPECT_EQ(frameInFront(*form), form->fraScreen[page]);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(form->optMenu[i]->Value(), i == page);
        // Only the page brought forward is painted, from the backing image it already had.
        for (int i = 0; i < 3; ++i) {  // boxes[i] lies on page i
            if (i != page)
                EXPECT_EQ(paints.counts[widget(boxes[i])], 0) << boxes[i]->Name();
            else
                EXPECT_GE(paints.counts[widget(boxes[i])], 1) << "the page in front is not shown";
            // Both checks are needed: an equal handle would miss drawing into the same image, and
            // equal pixels would miss a replaced image.
            EXPECT_EQ(boxes[i]->Image().Handle(), images[i]);
            EXPECT_EQ(copyOf(images[i]), canvases[i]);
        }
        EXPECT_EQ(form->Caption(), caption);
        EXPECT_EQ((std::vector<std::string>{form->labBrightness->Caption(),
                                            form->labAlpha->Caption(), form->labAngle->Caption()}),
                  labels);
    }
}

TEST_F(frmDemoStarted, ClickingTheButtonThatIsDownChangesNothing) {
    // Page 1 is brought forward and painted before the counting starts, so the paints of the
    // switch itself are not counted.
    QTest::mouseClick(widget(form->optMenu[1]), Qt::LeftButton);
    QCoreApplication::processEvents();
    PaintCounter paints;
    for (QWidget *watched :
         std::initializer_list<QWidget *>{widget(form->fraScreen[0]), widget(form->fraScreen[1]),
                                          widget(form->fraScreen[2]), widget(form->picBlend)})
        paints.watch(watched);
    int clicks = 0;
    // Connected after the first click, so just the second is counted. Click still fires on a
    // button that is already down; a call with another index would leave the count at 0.
    form->optMenu[1]->Click.connect([&](int16_t index) { clicks += index == 1; });

    QTest::mouseClick(widget(form->optMenu[1]), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(form->optMenu[1]->Value());
    EXPECT_FALSE(form->optMenu[0]->Value());
    EXPECT_EQ(frameInFront(*form), form->fraScreen[1]);
    for (const auto &[widget, count] : paints.counts)
        EXPECT_EQ(count, 0) << widget->objectName().toStdString();
}
