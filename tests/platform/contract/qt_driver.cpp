// SPDX-License-Identifier: MIT
// The contract suite's driver on Qt: synthetic mouse and key events from QTest, delivered to the
// widget Qt finds under the pointer or with the focus, on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>
#include <QTest>
#include <algorithm>
#include <cstring>

#include "bitmap.h"
#include "bitmaplease.h"
#include "driver.h"
#include "form.h"
#include "hscrollbar.h"
#include "picturebox.h"
#include "widgets.h"

using platform::qt::widget;

namespace contract {
namespace {

Qt::Key qtKey(Key key) {
    switch (key) {
        case Key::Space:
            return Qt::Key_Space;
        case Key::Left:
            return Qt::Key_Left;
        case Key::Right:
            return Qt::Key_Right;
        case Key::Up:
            return Qt::Key_Up;
        case Key::Down:
            return Qt::Key_Down;
        case Key::PageUp:
            return Qt::Key_PageUp;
        case Key::PageDown:
            return Qt::Key_PageDown;
        case Key::Home:
            return Qt::Key_Home;
        case Key::End:
            return Qt::Key_End;
        case Key::Tab:
            return Qt::Key_Tab;
    }
    // Reached only by a value outside the enumerators; with no default case, a compiler can warn
    // when a new Key is left out.
    return Qt::Key_unknown;
}

// Keeps no state between calls: each method looks up the control's widget afresh, and both
// keyboard methods end in keyToFocus.
class QtDriver : public Driver {
public:
    void show(platform::Form &form) override {
        form.show();
        QWidget *window = widget(&form);
        window->activateWindow();
        // Qt reports no focus widget while the window is inactive, so without this wait later key
        // presses could be dropped.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    }

    void click(platform::Form &form, platform::Control &control) override {
        QWidget *window = widget(&form);
        QWidget *target = widget(&control);
        // Ten pixels in, or half the width if that is less: an 81 by 17 check box is clicked at
        // (10, 8), then mapped to the window's coordinates for childAt.
        const QPoint at =
            target->mapTo(window, QPoint(std::min(10, target->width() / 2), target->height() / 2));
        QWidget *hit = window->childAt(at);
        if (hit == nullptr) return;
        // The widget hit may not be the target, for instance when another page covers it, so the
        // point is mapped into the hit widget's own coordinates.
        QTest::mouseClick(hit, Qt::LeftButton, Qt::NoModifier, hit->mapFrom(window, at));
    }

    void press(platform::Control &control, Key key) override {
        widget(&control)->setFocus(Qt::OtherFocusReason);
        keyToFocus(qtKey(key));
    }

    void tab(platform::Form &) override { keyToFocus(Qt::Key_Tab); }

    bool hasFocus(const platform::Control &control) override {
        return QApplication::focusWidget() == widget(&control);
    }

    void click(platform::HScrollBar &bar, Part part) override {
        auto *w = widget(&bar);
        QRect r;
        QPoint at;
        switch (part) {
            case Part::LeftArrow:
                at = w->partRect(QStyle::SC_ScrollBarSubLine).center();
                break;
            case Part::RightArrow:
                at = w->partRect(QStyle::SC_ScrollBarAddLine).center();
                break;
            case Part::TrackLeft:
                // Track rectangles follow the thumb, so they are read at each click, from the
                // bar's current value.
                r = w->partRect(QStyle::SC_ScrollBarSubPage);
                at = QPoint(r.left() + 1, r.center().y());
                break;
            case Part::TrackRight:
                r = w->partRect(QStyle::SC_ScrollBarAddPage);
                at = QPoint(r.right() - 1, r.center().y());
                break;
        }
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
    }

    void drag(platform::HScrollBar &bar, const std::vector<int> &offsets) override {
        auto *w = widget(&bar);
        const QPoint start = w->partRect(QStyle::SC_ScrollBarSlider).center();
        QPoint at = start;
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, start);
        for (const int dx : offsets) {
            // Offsets count from the press, not from the previous move: {40, 0} goes 40 pixels
            // right and then back to the start.
            at = start + QPoint(dx, 0);
            // A move has no button of its own, but the left one must be listed as held or the
            // scroll bar ignores the drag.
            QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            // Handled before the call returns, so successive moves are not merged into one.
            QApplication::sendEvent(w, &move);
        }
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, at);
    }

    void movePointer(platform::PictureBox &box, int x, int y) override {
        QWidget *w = widget(&box);
        const QPoint at(x + platform::PictureBox::kBorder, y + platform::PictureBox::kBorder);
        // With no button held, Qt delivers the move only if the widget has mouse tracking on.
        QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    }

    uint32_t background(platform::PictureBox &box) override {
        const QWidget *w = widget(&box);
        // rgb() sets the top byte to 0xFF, so the result compares directly with bitmap pixels.
        return w->palette().color(QPalette::Active, w->backgroundRole()).rgb();
    }

    std::vector<uint32_t> pixels(const platform::Bitmap &bitmap) override {
        platform::BitmapLease lease(bitmap.Handle());
        std::vector<uint32_t> out;
        if (!lease.isValid()) return out;
        const gfx_bitmap_view &v = lease.view();
        out.resize(size_t(v.width) * size_t(v.height));
        // Copied by row because the stride may differ from the width; the output has no gaps, so
        // in a 50 pixel wide bitmap row 2 starts at element 100.
        for (int32_t y = 0; y < v.height; ++y)
            std::memcpy(out.data() + size_t(y) * size_t(v.width),
                        v.pixels + ptrdiff_t(y) * v.stride, size_t(v.width) * 4);
        return out;
    }

    void write(const platform::Bitmap &bitmap, const std::vector<uint32_t> &pixels) override {
        platform::BitmapLease lease(bitmap.Handle());
        ASSERT_TRUE(lease.isValid());
        const gfx_bitmap_view &v = lease.view();
        // A shorter vector would make the copy below read past its end; a failed ASSERT leaves
        // only this function, and the test goes on.
        ASSERT_EQ(pixels.size(), size_t(v.width) * size_t(v.height));
        for (int32_t y = 0; y < v.height; ++y)
            std::memcpy(v.pixels + ptrdiff_t(y) * v.stride,
                        pixels.data() + size_t(y) * size_t(v.width), size_t(v.width) * 4);
    }

private:
    static void keyToFocus(Qt::Key key) {
        // Without a focus widget the key is dropped silently, and the test sees only that nothing
        // changed.
        if (QWidget *focus = QApplication::focusWidget()) QTest::keyClick(focus, key);
    }
};

}  // namespace

Driver &driver() {
    // Built on the first call and shared by all tests in the process.
    static QtDriver instance;
    return instance;
}

}  // namespace contract
