// SPDX-License-Identifier: MIT
// The picture box on Qt, beyond the controls' contract (contract/): the drawing context of the
// handle table, the shared picture, Qt's mouse events, painting and high-density screens.
#include "picturebox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QTest>
#include <memory>
#include <vector>

#include "bitmap.h"
#include "bitmaplease.h"
#include "form.h"
#include "imageconversion.h"
#include "picture.h"
#include "widgets.h"

using platform::BitmapLease;
using platform::Picture;
using platform::qt::pictureFromImage;
using platform::qt::widget;

namespace {

// Every pixel a different colour, so an offset or a scaled copy shows.
QImage gradient(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    // Red depends on the column and green on the row, which keeps pixels distinct for sizes up to
    // 255. In a 50 × 30 image, pixel (49, 29) is (249, 246, 78).
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, (x + y) % 256));
    return image;
}

// The temporary lease ends with this statement, so copy() is needed to give the result pixels of
// its own.
QImage copyOf(gfx_handle bitmap) { return BitmapLease(bitmap).image().copy(); }

// Counts the events of one type that reach the watched object. The filter returns false, so the
// object still handles them as usual.
class Counter : public QObject {
public:
    Counter(QObject *watched, QEvent::Type type) : m_type(type) {
        watched->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == m_type) ++count;
        return false;
    }

private:
    QEvent::Type m_type;
};

// Provides a form with one picture box on it. The form starts unshown; tests that only grab or
// render the box leave it so, while those that need delivered mouse moves or real paints call
// showHost().
class PictureBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<platform::Form>();
        form->setClientSize({200, 150});
        box = new platform::PictureBox(*form);
        box->setGeometry({10, 10, 100, 80});
        w = widget(box);
    }
    void showHost() {
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget(form.get())));
    }

    std::unique_ptr<platform::Form> form;
    platform::PictureBox *box = nullptr;
    QWidget *w = nullptr;  // the box's widget
};

}  // namespace

TEST_F(PictureBoxTest, DrawingContextHasTheBackingImageSelected) {
    box->setAutoSize(true);
    box->setPicture(pictureFromImage(gradient(50, 30)));
    gfx_handle selected = 0;
    ASSERT_EQ(gfx_dc_selected(box->hDC(), &selected), GFX_OK);
    EXPECT_EQ(selected, box->Image().Handle());

    // The context must follow to the new image, or drawing through hDC() would go to a bitmap the
    // box no longer shows.
    box->setPicture(pictureFromImage(gradient(20, 20)));  // new size, new backing image
    ASSERT_EQ(gfx_dc_selected(box->hDC(), &selected), GFX_OK);
    EXPECT_EQ(selected, box->Image().Handle());
    EXPECT_EQ(box->Image().width(), 20);
}

TEST_F(PictureBoxTest, AssignedPictureIsSharedAndEachBoxHasItsOwnBackingImage) {
    box->setAutoSize(true);
    const QImage source = gradient(50, 30);
    box->setPicture(pictureFromImage(source));
    auto &other = *new platform::PictureBox(*form);
    other.setAutoSize(true);
    other.setPicture(box->Picture());

    EXPECT_EQ(other.Picture(), box->Picture());
    EXPECT_EQ(other.Picture().Handle(), box->Picture().Handle());
    // The two boxes share the picture but not the canvas, so drawing on one leaves the other
    // alone. The next check shows that the second canvas still received the picture's pixels.
    EXPECT_NE(other.Image().Handle(), box->Image().Handle());
    EXPECT_EQ(copyOf(other.Image().Handle()), source);
}

TEST_F(PictureBoxTest, MouseMoveGivesFloatPixelsRelativeToTheDrawingArea) {
    struct Move {
        int16_t buttons, shift;
        float x, y;
    };
    std::vector<Move> moves;
    box->MouseMove.connect([&](int16_t b, int16_t s, float x, float y) {
        moves.push_back({b, s, x, y});
    });
    showHost();

    const struct {
        const char *name;
        QPointF at;  // widget coordinates
        Qt::MouseButtons button;
        Qt::KeyboardModifiers shift;
        // Positions lose the two-pixel border and are not clamped: (12.5, 7.25) becomes (10.5,
        // 5.25), and (-30, 400) becomes (-32, 398). These values are exact in binary, so they can
        // be compared with EXPECT_EQ.
        float x, y;
        // Both are bit sums. Left is 1, right 2 and middle 4, so right with middle gives 6; Shift
        // is 1, Ctrl 2 and Alt 4.
        int16_t Button, Shift;  // as the event gives them
    } cases[] = {
        {"no button, fractional", {12.5, 7.25}, Qt::NoButton, Qt::NoModifier, 10.5f, 5.25f, 0, 0},
        {"drawing-area origin", {2, 2}, Qt::NoButton, Qt::ShiftModifier, 0.0f, 0.0f, 0, 1},
        {"on the border", {0, 1}, Qt::NoButton, Qt::NoModifier, -2.0f, -1.0f, 0, 0},
        {"dragged outside", {-30, 400}, Qt::LeftButton, Qt::ControlModifier, -32.0f, 398.0f, 1, 2},
        {"right and middle, Alt",
         {5, 5},
         Qt::RightButton | Qt::MiddleButton,
         Qt::AltModifier,
         3.0f,
         3.0f,
         6,
         4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        moves.clear();
        // In a move event the button that caused it is NoButton; the buttons held down go in the
        // argument after it.
        QMouseEvent event(QEvent::MouseMove, c.at, w->mapToGlobal(c.at), Qt::NoButton, c.button,
                          c.shift);
        // With no button held, the move gets through only if the box's widget has mouse tracking
        // on.
        QApplication::sendEvent(w, &event);  // through notify(), which drops untracked moves
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(moves[0].x, c.x);
        EXPECT_EQ(moves[0].y, c.y);
        EXPECT_EQ(moves[0].buttons, c.Button);
        EXPECT_EQ(moves[0].shift, c.Shift);
    }
}

TEST_F(PictureBoxTest, RefreshPaintsTheBackingImageNowAndRunsNoOtherEvent) {
    box->setAutoSize(true);
    box->setPicture(pictureFromImage(gradient(50, 30)));
    showHost();
    QCoreApplication::processEvents();

    const Counter paints(w, QEvent::Paint);
    QObject receiver;
    const Counter posted(&receiver, QEvent::User);
    // Stays in the queue until an event loop runs, so it reveals whether Refresh() processes
    // events other than its own paint.
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    // Mirrored so that it differs from the picture already on screen; a Refresh() that showed old
    // pixels would fail the comparison.
    const QImage drawn = gradient(50, 30).mirrored(true, false);
    {
        const BitmapLease lease(box->Image().Handle());
        QImage canvas = lease.image();
        // The temporary painter is destroyed at the end of the statement, which finishes the
        // drawing before the lease is released and the box refreshed.
        QPainter(&canvas).drawImage(0, 0, drawn);
    }

    box->Refresh();
    // Checked before the grab below, which makes the widget paint once more.
    EXPECT_EQ(paints.count, 1);
    EXPECT_EQ(posted.count, 0);
    EXPECT_EQ(w->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(2, 2, 50, 30), drawn);
    QCoreApplication::processEvents();
    // The event arrives now, which proves that it was waiting and that the counter does see it.
    EXPECT_EQ(posted.count, 1);
}

TEST_F(PictureBoxTest, PaintsTheCanvasInsideATwoPixelBorder) {
    box->setAutoSize(true);
    const QImage source = gradient(50, 30);
    box->setPicture(pictureFromImage(source));
    const QImage shown = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The border adds two pixels on each side: 50 + 4 by 30 + 4.
    ASSERT_EQ(shown.size(), QSize(54, 34));
    EXPECT_EQ(shown.copy(2, 2, 50, 30), source);

    // The sunken bevel: darker at the top and left than at the bottom and right, on both
    // rings.
    for (int ring = 0; ring < 2; ++ring) {
        SCOPED_TRACE(ring);
        // Ring 0 compares column 0 with 53 and row 0 with 33; ring 1 compares column 1 with 52 and
        // row 1 with 32. The samples at x = 20 and y = 15 stay clear of the corners.
        const int far = 53 - ring;
        EXPECT_LT(qGray(shown.pixel(20, ring)), qGray(shown.pixel(20, 33 - ring)));
        EXPECT_LT(qGray(shown.pixel(ring, 15)), qGray(shown.pixel(far, 15)));
    }
}

TEST_F(PictureBoxTest, HighDensityScreensScaleTheCanvasWithoutBlending) {
    box->setAutoSize(true);
    // With only two colours, in alternating pixels, any blending would produce a third one.
    QImage checker(8, 6, QImage::Format_RGB32);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            checker.setPixel(x, y, (x + y) % 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    box->setPicture(pictureFromImage(checker));

    for (const qreal ratio : {2.0, 1.5, 3.0}) {
        SCOPED_TRACE(ratio);
        QImage target(qRound(w->width() * ratio), qRound(w->height() * ratio),
                      QImage::Format_RGB32);
        target.setDevicePixelRatio(ratio);
        // Black is not in the pattern, so a device pixel left unpainted would also show up as an
        // extra colour.
        target.fill(Qt::black);
        w->render(&target);
        // Device pixels well inside the drawing area take exactly one canvas pixel's colour.
        QSet<QRgb> colours;
        // The canvas covers columns 2 to 10 and rows 2 to 8 in widget units. At 1.5 that gives
        // device columns 3 to 14 and rows 3 to 11; rounding inwards keeps border pixels out.
        for (int y = qCeil(2 * ratio); y < qFloor(8 * ratio); ++y)
            for (int x = qCeil(2 * ratio); x < qFloor(10 * ratio); ++x)
                colours.insert(target.pixel(x, y));
        EXPECT_EQ(colours, (QSet<QRgb>{qRgb(255, 0, 0), qRgb(0, 0, 255)}));
        if (ratio == 2.0) {  // whole multiples: each canvas pixel is a 2 × 2 block
            // The canvas starts at device pixel 4, twice the border. d walks through the block, d
            // % 2 giving the column and d / 2 the row.
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 8; ++x)
                    for (int d = 0; d < 4; ++d)
                        ASSERT_EQ(target.pixel(4 + 2 * x + d % 2, 4 + 2 * y + d / 2),
                                  checker.pixel(x, y))
                            << x << "," << y;
        }
    }
}
