// SPDX-License-Identifier: MIT
// Keyboard and focus in the started window, driven by real key and mouse events: the Tab
// order, the pages behind taking no input, and a focus highlight that shows on every stop and
// stays clear of the neighbouring controls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>
#include <array>
#include <string>
#include <vector>

#include "bitmaplease.h"
#include "checkbox.h"
#include "frame.h"
#include "frmdemo.h"
#include "hscrollbar.h"
#include "label.h"
#include "optionbutton.h"
#include "picturebox.h"
#include "pictureboxwidget.h"
#include "scrollbarwidget.h"
#include "started_form.h"

namespace {

// Sends input to the started window and compares what its pages show before and after. A Page
// gathers the controls of one page, stateOf freezes them into a PageState, and pagesOf lists the
// pages so that index i matches optMenu[i]. The tests bring a page forward, mostly with a mouse
// click that leaves the focus on its button, then send keys either through press, which follows
// the focus, or straight to a chosen widget. Focus needs an active window, so SetUp waits for one.
struct Page {
    platform::PictureBox *canvas;
    platform::Label *label;
    platform::HScrollBar *slider;
    std::vector<platform::CheckBox *> checks;
};

// Everything a page shows.
struct PageState {
    QImage canvas;
    std::string label;
    int slider;
    std::vector<int> checks;
    // Compares member by member; QImage's own comparison looks at the pixels, so two separate
    // copies with the same content are equal.
    bool operator==(const PageState &) const = default;
};

std::array<Page, 3> pagesOf(const frmDemo &f) {
    return {{{f.picBrightness, f.labBrightness, f.HScroll1, {}},
             {f.picBlend, f.labAlpha, f.HScroll2, {f.Check1}},
             {f.picRotate, f.labAngle, f.HScroll3, {f.chkRotMask, f.chkRotSmooth}}}};
}

PageState stateOf(const Page &page) {
    PageState state{platform::BitmapLease(page.canvas->Image().Handle()).image().copy(),
                    page.label->Caption(),
                    page.slider->Value(),
                    {}};
    for (const platform::CheckBox *box : page.checks) state.checks.push_back(box->Value());
    return state;
}

// A mouse event delivered to `widget` itself, wherever it lies in the stacking.
void sendMouse(QWidget *widget, QEvent::Type type, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    const QPointF at = widget->rect().center();
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
    // sendEvent skips the window's hit testing and returns after the widget has handled the event,
    // so covered widgets can be reached and the effect checked at once.
    QApplication::sendEvent(widget, &event);
}

std::string nameOf(const QWidget *widget) {
    return widget != nullptr ? widget->objectName().toStdString() : "(no focus)";
}

class KeyboardTest : public frmDemoStarted {
protected:
    void SetUp() override {
        frmDemoStarted::SetUp();
        window->activateWindow();
        // QApplication::focusWidget() is null while no window of the program is active, so the
        // focus checks could fail by chance without this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // A key pressed on the keyboard: the window delivers it to the widget with the focus.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window->windowHandle(), key, modifiers);
    }
    QWidget *focus() const { return QApplication::focusWidget(); }

    // The names of the widgets Tab stops at, starting from the focus, once round the cycle.
    std::vector<std::string> tabCycle(Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        std::vector<std::string> stops{nameOf(focus())};
        const QWidget *start = focus();
        // The limit stops a Tab order that never comes back to its start; the list then holds 1 +
        // 20 = 21 names and matches no row.
        for (int i = 0; i < 20; ++i) {
            press(Qt::Key_Tab, modifiers);
            if (focus() == start) break;
            stops.push_back(nameOf(focus()));
        }
        return stops;
    }

    void bringForward(int page) {
        QTest::mouseClick(widget(form->optMenu[size_t(page)]), Qt::LeftButton);
        ASSERT_TRUE(form->optMenu[size_t(page)]->Value());
    }
};

// Just one page button is a stop, the one that is down; the arrow keys reach the others. The order
// is not that of creation: on page 2 the slider comes before check boxes that are created ahead of
// it.
const struct TabRow {
    int page;
    std::vector<std::string> stops;  // from the page's button
} kTabRows[] = {
    {0, {"optMenu0", "HScroll1"}},
    {1, {"optMenu1", "HScroll2", "Check1"}},
    {2, {"optMenu2", "HScroll3", "chkRotMask", "chkRotSmooth"}},
};

}  // namespace

TEST_F(KeyboardTest, StartsOnTheButtonThatIsDownAndArrowsMoveAlongThePageButtons) {
    EXPECT_EQ(focus(), widget(form->optMenu[0]));
    // An arrow key moves the focus and pushes the button in one step, so the page changes with it.
    press(Qt::Key_Right);
    EXPECT_EQ(focus(), widget(form->optMenu[1]));
    EXPECT_TRUE(form->optMenu[1]->Value());
    EXPECT_TRUE(widget(form->fraScreen[1])->isEnabled());
    press(Qt::Key_Right);
    EXPECT_EQ(focus(), widget(form->optMenu[2]));
    EXPECT_TRUE(form->optMenu[2]->Value());
    press(Qt::Key_Tab);
    EXPECT_EQ(focus(), widget(form->HScroll3));
}

TEST_F(KeyboardTest, TabVisitsThePageButtonThenThePageInFront) {
    for (const TabRow &row : kTabRows) {
        SCOPED_TRACE(row.page);
        bringForward(row.page);
        EXPECT_EQ(tabCycle(), row.stops);
        std::vector<std::string> backwards{row.stops.front()};
        // Backwards the cycle has the same start and the rest reversed; rend() - 1 leaves the
        // start out. Page 2 gives optMenu2, chkRotSmooth, chkRotMask, HScroll3.
        backwards.insert(backwards.end(), row.stops.rbegin(), row.stops.rend() - 1);
        EXPECT_EQ(tabCycle(Qt::ShiftModifier), backwards);
    }
}

TEST_F(KeyboardTest, KeysAtEveryTabStopChangeOnlyThePageInFront) {
    const std::array<Page, 3> pages = pagesOf(*form);
    for (const TabRow &row : kTabRows) {
        SCOPED_TRACE(row.page);
        bringForward(row.page);
        std::array<PageState, 3> before;
        for (size_t i = 0; i < 3; ++i) before[i] = stateOf(pages[i]);
        // One Tab per stop ends the loop where it began. Both other keys are sent at each stop, so
        // the loop need not know whether it is on a slider, which Page Down moves, or a check box,
        // which Space toggles.
        for (size_t stop = 0; stop < row.stops.size(); ++stop) {
            press(Qt::Key_PageDown);
            press(Qt::Key_Space);
            press(Qt::Key_Tab);
        }
        EXPECT_EQ(nameOf(focus()), row.stops.front()) << "the keys moved the focus";
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(pages[i].slider->Name());
            if (int(i) == row.page)
                EXPECT_NE(stateOf(pages[i]).slider, before[i].slider) << "the keys went nowhere";
            else
                EXPECT_TRUE(stateOf(pages[i]) == before[i]);
        }
    }
}

TEST_F(KeyboardTest, KeysAndClicksSentToAPageBehindChangeNothing) {
    const std::array<Page, 3> pages = pagesOf(*form);
    const Qt::Key keys[] = {Qt::Key_PageDown, Qt::Key_End, Qt::Key_Right, Qt::Key_Space};
    for (const TabRow &row : kTabRows) {
        SCOPED_TRACE(row.page);
        bringForward(row.page);
        QWidget *const focused = focus();
        std::array<PageState, 3> before;
        for (size_t i = 0; i < 3; ++i) before[i] = stateOf(pages[i]);
        const std::string caption = form->Caption();

        for (size_t i = 0; i < 3; ++i) {
            if (int(i) == row.page) continue;
            std::vector<QWidget *> controls{widget(pages[i].canvas), widget(pages[i].slider)};
            for (const platform::CheckBox *box : pages[i].checks) controls.push_back(widget(box));
            for (QWidget *control : controls) {
                SCOPED_TRACE(nameOf(control));
                for (const Qt::Key key : keys) QTest::keyClick(control, key);
                // Press, drag, release, then a move with no button held, since Label2 describes a
                // sprite that follows the mouse without a click. A move has no causing button, so
                // the drag names the left button just in the held set.
                sendMouse(control, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
                sendMouse(control, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
                sendMouse(control, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
                sendMouse(control, QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
                EXPECT_EQ(focus(), focused);
            }
        }
        // The page in front is compared too, so input meant for a page behind must not reach it
        // either.
        for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(stateOf(pages[i]) == before[i]) << i;
        EXPECT_EQ(form->Caption(), caption);
    }
}

// The focus highlight is what changes on screen when a stop loses the focus: it must be there,
// inside the control, and at least a pixel away from every other control and canvas.
TEST_F(KeyboardTest, FocusShowsOnEveryStopAndStaysClearOfItsNeighbours) {
    for (const TabRow &row : kTabRows) {
        SCOPED_TRACE(row.page);
        bringForward(row.page);
        std::vector<const QWidget *> controls;
        for (const platform::OptionButton *button : form->optMenu)
            controls.push_back(widget(button));
        for (const QObject *child : widget(form->fraScreen[size_t(row.page)])->children()) {
            const auto *control = qobject_cast<const QWidget *>(child);
            // isHidden drops picRot and picSchwan, which are picture boxes but not on view. Labels
            // take no focus and are left out.
            if (control != nullptr && !control->isHidden() &&
                (control->focusPolicy() != Qt::NoFocus ||
                 qobject_cast<const platform::qt::PictureBoxWidget *>(control) != nullptr))
                controls.push_back(control);
        }
        const auto placeOf = [&](const QWidget *w) {
            return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
        };

        press(Qt::Key_Tab);  // the focus now moves by keyboard, so the style shows it
        press(Qt::Key_Tab, Qt::ShiftModifier);
        for (const std::string &name : row.stops) {
            QWidget *const stop = focus();
            ASSERT_EQ(nameOf(stop), name);
            const QImage focused = window->grab().toImage();
            stop->clearFocus();
            const QImage unfocused = window->grab().toImage();
            // Given back so that the Tab at the end of the round goes on from this stop and the
            // highlight counts as a keyboard one.
            stop->setFocus(Qt::TabFocusReason);

            // Grows to the bounding box of all changed pixels: changes at (10, 20) and (14, 22)
            // give x 10 to 14 and y 20 to 22.
            QRect highlight;
            for (int y = 0; y < focused.height(); ++y)
                for (int x = 0; x < focused.width(); ++x)
                    if (focused.pixel(x, y) != unfocused.pixel(x, y))
                        highlight |= QRect(x, y, 1, 1);
            SCOPED_TRACE(name);
            ASSERT_FALSE(highlight.isEmpty()) << "no visible focus";
            EXPECT_TRUE(placeOf(stop).contains(highlight));
            for (const QWidget *other : controls) {
                if (other == stop) continue;
                // Growing by 1 on each side asks for a free pixel: a highlight ending at x 100
                // reaches 101, so a neighbour may start at 102 but not at 101.
                EXPECT_FALSE(highlight.adjusted(-1, -1, 1, 1).intersects(placeOf(other)))
                    << "touches " << nameOf(other);
            }
            press(Qt::Key_Tab);
        }
    }
}
