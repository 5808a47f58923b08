// SPDX-License-Identifier: MIT
// The scroll bar on Qt, beyond the controls' contract (contract/): track clicks under a style
// that jumps, held arrows and track clicks that repeat, and no context menu.
#include "hscrollbar.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <memory>
#include <vector>

#include "form.h"
#include "widgets.h"

namespace {

// A style that asks track clicks to jump to the pointer, as some desktop styles do.
class JumpingStyle : public QProxyStyle {
public:
    // The base style is named so that the bar's geometry does not follow the desktop's style.
    // QProxyStyle takes ownership of the created Fusion style.
    JumpingStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *data) const override {
        // Only these two hints are forced to 1; all others get Fusion's answer, so the layout
        // stays that of the base style.
        if (hint == SH_ScrollBar_LeftClickAbsolutePosition ||
            hint == SH_ScrollBar_MiddleClickAbsolutePosition)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

// The timers the dispatcher runs for the bar: how a held arrow or track click repeats.
std::vector<int> timersOf(QObject *object) {
    std::vector<int> ids;
    for (const auto &timer : QAbstractEventDispatcher::instance()->registeredTimers(object))
        ids.push_back(timer.timerId);
    return ids;
}

// Fires each of the bar's timers once, as the event loop would when they expire.
void fireTimers(QObject *object) {
    // The ids are collected once, before the first event goes out, so a handler that starts or
    // stops timers cannot disturb this loop. A timer started here is fired by the next call.
    for (const int id : timersOf(object)) {
        // The event is sent directly and synchronously, so a test steps through repeats without
        // waiting for real delays.
        QTimerEvent event(id);
        QCoreApplication::sendEvent(object, &event);
    }
}

class HScrollBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = std::make_unique<platform::Form>();
        host->setClientSize({360, 60});
        bar = new platform::HScrollBar(*host);
        bar->setGeometry({16, 20, 321, 17});  // as on the pages
        bar->setMin(-255);
        bar->setMax(255);
        bar->setLargeChange(32);
        bar->setSmallChange(1);
        bar->setValue(0);
        bar->Scroll.connect([this] { scrolls.push_back(bar->Value()); });
        bar->Change.connect([this] { changes.push_back(bar->Value()); });
        w = platform::qt::widget(bar);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(platform::qt::widget(host.get())));
    }

    QPoint thumbCentre() const { return w->partRect(QStyle::SC_ScrollBarSlider).center(); }

    std::unique_ptr<platform::Form> host;
    platform::HScrollBar *bar = nullptr;
    platform::qt::ScrollBarWidget *w = nullptr;  // the bar's widget
    std::vector<int> scrolls;                    // Value at each Scroll
    std::vector<int> changes;                    // Value at each Change
};

}  // namespace

TEST_F(HScrollBarTest, ArrowAndTrackClicksRaiseOneChangeBySmallOrLargeChange) {
    const struct {
        const char *name;
        QStyle::SubControl control;
        bool farEnd;  // click the end of the track away from the thumb
        int expected;
    } cases[] = {
        {"right arrow", QStyle::SC_ScrollBarAddLine, false, 1},
        {"left arrow", QStyle::SC_ScrollBarSubLine, false, -1},
        {"track right of the thumb, near it", QStyle::SC_ScrollBarAddPage, false, 32},
        {"track right of the thumb, far end", QStyle::SC_ScrollBarAddPage, true, 32},
        {"track left of the thumb, far end", QStyle::SC_ScrollBarSubPage, true, -32},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bar->setValue(0);
        changes.clear();
        const QRect r = w->partRect(c.control);
        const QPoint at = !c.farEnd ? r.center()
                          : c.control == QStyle::SC_ScrollBarAddPage
                              ? QPoint(r.right() - 1, r.center().y())
                              : QPoint(r.left() + 1, r.center().y());
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_EQ(bar->Value(), c.expected);
        EXPECT_EQ(changes, std::vector<int>{c.expected});
        EXPECT_TRUE(scrolls.empty());
        EXPECT_TRUE(timersOf(w).empty()) << "a repeat outlived the release";
    }
}

TEST_F(HScrollBarTest, TrackClicksStepEvenUnderAStyleThatJumps) {
    JumpingStyle style;
    w->setStyle(&style);
    const QRect track = w->partRect(QStyle::SC_ScrollBarAddPage);
    const QPoint farEnd(track.right() - 1, track.center().y());
    // The style does jump a plain QScrollBar, laid out like ours, to the click...
    QScrollBar plain(Qt::Horizontal, platform::qt::widget(host.get()));
    plain.setStyle(&style);
    plain.setGeometry(w->geometry());
    plain.setRange(-255, 255);
    plain.setPageStep(32);
    plain.show();
    QTest::mouseClick(&plain, Qt::LeftButton, Qt::NoModifier, farEnd);
    ASSERT_GT(plain.value(), 200);

    // ...but not ours, and the middle button does nothing at all.
    QTest::mouseClick(w, Qt::MiddleButton, Qt::NoModifier, farEnd);
    EXPECT_EQ(bar->Value(), 0);
    EXPECT_TRUE(changes.empty());
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, farEnd);
    EXPECT_EQ(bar->Value(), 32);
    EXPECT_EQ(changes, std::vector<int>{32});
    EXPECT_TRUE(scrolls.empty());
    w->setStyle(nullptr);
    plain.setStyle(nullptr);
}

TEST_F(HScrollBarTest, DragRaisesScrollForEveryValueAndOneChangeOnRelease) {
    const QPoint start = thumbCentre();
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, start);
    for (int dx = 3; dx <= 60; dx += 3) QTest::mouseMove(w, start + QPoint(dx, 0));
    QTest::mouseMove(w, start + QPoint(60, 0));  // no movement: no event
    EXPECT_TRUE(changes.empty()) << "Change during the drag";
    ASSERT_GE(scrolls.size(), 10u);
    for (size_t i = 1; i < scrolls.size(); ++i)
        EXPECT_GT(scrolls[i], scrolls[i - 1]) << "a Scroll without a new value";
    EXPECT_EQ(scrolls.back(), bar->Value());

    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, start + QPoint(60, 0));
    EXPECT_EQ(changes, std::vector<int>{scrolls.back()});
}

TEST_F(HScrollBarTest, DragEndingWhereItBeganRaisesNoChange) {
    // At Min the thumb sits at the end of the groove, so the press point maps back exactly.
    bar->setValue(-255);
    changes.clear();
    const QPoint start = thumbCentre();
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(w, start + QPoint(40, 0));
    QTest::mouseMove(w, start);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, start);
    EXPECT_EQ(scrolls.size(), 2u);
    EXPECT_EQ(bar->Value(), -255);
    EXPECT_TRUE(changes.empty());

    const size_t scrolled = scrolls.size();  // a press and release on the thumb: no event
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, thumbCentre());
    EXPECT_EQ(scrolls.size(), scrolled);
    EXPECT_TRUE(changes.empty());
}

TEST_F(HScrollBarTest, HeldArrowRaisesOneChangePerRepeatedStep) {
    const QPoint arrow = w->partRect(QStyle::SC_ScrollBarAddLine).center();
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, arrow);
    for (int i = 0; i < 4; ++i) fireTimers(w);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, arrow);
    EXPECT_EQ(changes, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(scrolls.empty());
    EXPECT_TRUE(timersOf(w).empty());
}

TEST_F(HScrollBarTest, HeldTrackClickRepeatsUntilTheThumbReachesThePointer) {
    const QRect track = w->partRect(QStyle::SC_ScrollBarAddPage);
    const QPoint pointer(track.left() + track.width() / 2, track.center().y());
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, pointer);
    ASSERT_EQ(changes, std::vector<int>{32});
    for (int i = 0; i < 20 && !timersOf(w).empty(); ++i) fireTimers(w);
    EXPECT_TRUE(timersOf(w).empty()) << "still repeating";
    EXPECT_TRUE(w->partRect(QStyle::SC_ScrollBarSlider).contains(pointer));
    ASSERT_GE(changes.size(), 2u);
    for (size_t i = 0; i < changes.size(); ++i) EXPECT_EQ(changes[i], 32 * int(i + 1));
    EXPECT_LT(bar->Value(), 255);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, pointer);
    EXPECT_TRUE(scrolls.empty());
}

TEST_F(HScrollBarTest, KeysMoveTheValueTheWayTheyPoint) {
    const struct {
        const char *name;
        Qt::Key key;
        int expected;
    } cases[] = {
        {"Right", Qt::Key_Right, 1},         {"Left", Qt::Key_Left, -1},
        {"Down", Qt::Key_Down, 1},           {"Up", Qt::Key_Up, -1},
        {"Page Down", Qt::Key_PageDown, 32}, {"Page Up", Qt::Key_PageUp, -32},
        {"End", Qt::Key_End, 255},           {"Home", Qt::Key_Home, -255},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bar->setValue(0);
        changes.clear();
        QTest::keyClick(w, c.key);
        EXPECT_EQ(bar->Value(), c.expected);
        EXPECT_EQ(changes, std::vector<int>{c.expected});
    }
    EXPECT_TRUE(scrolls.empty());
}

TEST_F(HScrollBarTest, SettingTheValueRaisesChangeOnlyWhenItDiffers) {
    bar->setValue(10);
    bar->setValue(10);
    bar->setValue(1000);  // clamped to Max
    // Three calls give two Changes: the second 10 is no change, and 1000 is reported as the
    // clamped 255. Setting the value from code raises no Scroll.
    EXPECT_EQ(changes, (std::vector<int>{10, 255}));
    EXPECT_TRUE(scrolls.empty());
}

TEST_F(HScrollBarTest, RightClickOpensNoMenu) {
    bool menuShown = false;
    QTimer::singleShot(0, w, [&] {  // runs inside a menu's event loop, if one opens
        if (QWidget *popup = QApplication::activePopupWidget()) {
            menuShown = true;
            popup->close();
        }
    });
    const QPoint at = thumbCentre();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &event);
    QCoreApplication::processEvents();
    EXPECT_FALSE(menuShown);
    EXPECT_EQ(bar->Value(), 0);
}
