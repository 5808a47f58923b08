// SPDX-License-Identifier: MIT
// Check boxes, option buttons, frames and labels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <memory>
#include <vector>

#include "checkboxwidget.h"
#include "framewidget.h"
#include "labelwidget.h"
#include "optionbuttonwidget.h"

using CheckBox = platform::qt::CheckBoxWidget;
using Frame = platform::qt::FrameWidget;
using Label = platform::qt::LabelWidget;
using OptionButton = platform::qt::OptionButtonWidget;

namespace {

// Each test gets a fresh host window. Controls are made with `new` and the host, or a child of it,
// as parent; Qt deletes them along with the host, so the tests must not delete them.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = std::make_unique<QWidget>();
        host->resize(300, 200);
    }
    // Called once the controls exist: showing the host shows its children too, whereas a child
    // added to a visible parent stays hidden until it is shown itself. Waiting for exposure makes
    // sure that later clicks and paints meet a real window.
    void showHost() {
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
    }
    std::unique_ptr<QWidget> host;
};

std::vector<bool> downStates(const std::vector<OptionButton *> &buttons) {
    std::vector<bool> down;
    for (const OptionButton *b : buttons) down.push_back(b->Value());
    return down;
}

}  // namespace

TEST_F(ControlsTest, CheckBoxRaisesClickWheneverItsValueChanges) {
    auto *box = new CheckBox(host.get());
    box->setGeometry(10, 10, 120, 17);
    box->setText(QStringLiteral("Mask Color"));
    // Reading the value inside the handler proves that it has already changed when Click is
    // raised.
    std::vector<int> clicks;  // Value at each Click
    QObject::connect(box, &CheckBox::Click, box, [&] { clicks.push_back(box->Value()); });
    showHost();

    EXPECT_EQ(box->Value(), 0);
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(clicks, (std::vector<int>{1, 0, 1}));

    // The box is ticked at this point. Of the four calls just two change the value: 1 to 0, and 0
    // to 1 through the 5, which reads back as 1. Hence two Clicks.
    clicks.clear();
    box->setValue(1);  // already ticked
    box->setValue(0);
    box->setValue(0);
    box->setValue(5);  // any non-zero value ticks
    EXPECT_EQ(clicks, (std::vector<int>{0, 1}));
    EXPECT_EQ(box->Value(), 1);
}

TEST_F(ControlsTest, OptionButtonsOfAContainerKeepExactlyOneDown) {
    std::vector<OptionButton *> buttons;
    std::vector<int> clicks;  // Index at each Click
    for (int16_t i = 0; i < 3; ++i) {
        auto *b = new OptionButton(i, host.get());
        b->setGeometry(10 + 90 * i, 10, 89, 25);
        QObject::connect(b, &OptionButton::Click, b,
                         [&](int16_t index) { clicks.push_back(index); });
        buttons.push_back(b);
    }
    showHost();
    // The group starts with no button down; the rule of exactly one holds from the first choice
    // on.
    EXPECT_EQ(downStates(buttons), (std::vector<bool>{false, false, false}));

    buttons[0]->setValue(true);
    EXPECT_EQ(downStates(buttons), (std::vector<bool>{true, false, false}));
    buttons[0]->setValue(true);  // already down: nothing happens
    EXPECT_EQ(clicks, std::vector<int>{0});

    clicks.clear();
    QTest::mouseClick(buttons[2], Qt::LeftButton);
    EXPECT_EQ(downStates(buttons), (std::vector<bool>{false, false, true}));
    QTest::mouseClick(buttons[2], Qt::LeftButton);  // the one down stays down, still a Click
    EXPECT_EQ(downStates(buttons), (std::vector<bool>{false, false, true}));
    buttons[2]->setValue(false);  // cannot lift the button that is down
    EXPECT_EQ(downStates(buttons), (std::vector<bool>{false, false, true}));
    QTest::mouseClick(buttons[1], Qt::LeftButton);
    EXPECT_EQ(downStates(buttons), (std::vector<bool>{false, true, false}));
    // One entry per mouse click. Neither `setValue(false)` nor being lifted by another button
    // raises a Click.
    EXPECT_EQ(clicks, (std::vector<int>{2, 2, 1}));
}

TEST_F(ControlsTest, OptionButtonsOfDifferentContainersAreSeparateGroups) {
    // The parent widget forms the group. Index 0 occurs on both sides, so grouping by index or by
    // top-level window would let `b0` lift `a0`.
    auto *left = new QWidget(host.get());
    auto *right = new QWidget(host.get());
    auto *a0 = new OptionButton(0, left);
    auto *a1 = new OptionButton(1, left);
    auto *b0 = new OptionButton(0, right);
    a0->setValue(true);
    b0->setValue(true);
    EXPECT_TRUE(a0->Value());
    EXPECT_TRUE(b0->Value());
    a1->setValue(true);
    EXPECT_FALSE(a0->Value());
    EXPECT_TRUE(b0->Value());
}

TEST_F(ControlsTest, FrameInFrontHidesTheFramesBehindIt) {
    const QRect place(20, 20, 200, 150);
    auto *back = new Frame(host.get());
    back->setGeometry(place);
    auto *mark = new QWidget(back);  // something only the back frame shows
    mark->setGeometry(50, 50, 40, 40);
    // A plain child widget does not paint its background by default; without this the magenta
    // would not reach the grabbed image.
    mark->setAutoFillBackground(true);
    QPalette palette = mark->palette();
    palette.setColor(QPalette::Window, Qt::magenta);
    mark->setPalette(palette);
    // A later sibling is stacked above earlier ones, so this frame starts in front without a
    // `ZOrder` call.
    auto *front = new Frame(host.get());
    front->setGeometry(place);
    showHost();

    // The mark's geometry is relative to the back frame, so the frame's corner is added to get
    // host coordinates: (20, 20) + (69, 69) = (89, 89).
    const QPoint centre = place.topLeft() + mark->geometry().center();
    // Grabs the host afresh at each call, so it shows the stacking order of that moment.
    const auto shownAt = [&] { return host->grab().toImage().pixel(centre); };
    EXPECT_EQ(host->childAt(centre), front);
    // Not even tinted magenta (a style may draw a translucent panel over what lies behind).
    EXPECT_GT(qGreen(shownAt()), 128) << std::hex << shownAt();

    // Position 0 brings a frame to the front and 1 sends it to the back. The mark is now both what
    // the mouse meets and what is painted.
    back->ZOrder(0);
    EXPECT_EQ(host->childAt(centre), mark);
    EXPECT_EQ(shownAt(), QColor(Qt::magenta).rgb());

    back->ZOrder(1);
    EXPECT_EQ(host->childAt(centre), front);
}

TEST_F(ControlsTest, AFrameCoveredWholeByAnotherTakesNoInput) {
    // Two frames in one place and one that overlaps them only in part.
    auto *first = new Frame(host.get());
    first->setGeometry(10, 10, 100, 80);
    auto *second = new Frame(host.get());
    second->setGeometry(10, 10, 100, 80);
    auto *aside = new Frame(host.get());
    // Overlaps the other two at x 60 to 109 and y 40 to 89 and leaves the rest of them open, so it
    // covers neither whole, whatever the order.
    aside->setGeometry(60, 40, 100, 80);
    auto *control = new QCheckBox(first);
    showHost();
    const auto enabled = [&] {
        return std::vector<bool>{first->isEnabled(), second->isEnabled(), aside->isEnabled()};
    };

    // The steps build on one another: each starts from the stacking the previous one left. In the
    // last, `first` stays disabled because `second` still covers it, not because of `aside`.
    const struct {
        const char *step;
        Frame *frame;
        int position;
        std::vector<bool> enabled;  // first, second, aside
    } steps[] = {
        {"second to the front", second, 0, {false, true, true}},
        {"first to the front", first, 0, {true, false, true}},
        {"first to the back", first, 1, {false, true, true}},
        {"aside to the front, covering neither whole", aside, 0, {false, true, true}},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.step);
        s.frame->ZOrder(s.position);
        EXPECT_EQ(enabled(), s.enabled);
    }
    // The check box was not disabled itself; Qt passes a parent's disabled state on to its
    // children and lifts it again with the parent.
    EXPECT_FALSE(control->isEnabled());
    first->ZOrder(0);
    EXPECT_TRUE(control->isEnabled());
}

TEST_F(ControlsTest, LabelPassesTheMouseToWhatLiesBeneath) {
    auto *button = new QWidget(host.get());
    button->setGeometry(10, 30, 100, 20);
    auto *label = new Label(host.get());
    label->setGeometry(10, 10, 100, 21);  // covers the top row of the widget below
    label->setCaption(QStringLiteral("Brightness-level: 0"));
    // The label spans y 10 to 30 and the widget below starts at y 30, so they share that one row.
    // There the label lies on top, yet the widget is found; at y 15 there is just the label, which
    // counts as nothing.
    EXPECT_EQ(host->childAt(20, 30), button);
    EXPECT_EQ(host->childAt(20, 15), nullptr);
}

TEST_F(ControlsTest, LabelRefreshPaintsNow) {
    auto *label = new Label(host.get());
    label->setGeometry(10, 10, 200, 17);
    showHost();
    // Works off the paints caused by showing the window, so that they are not counted below.
    QCoreApplication::processEvents();
    struct Paints : QObject {
        int count = 0;
        bool eventFilter(QObject *, QEvent *e) override {
            // Adds 1 for a paint event and 0 otherwise; returning false lets the label still
            // handle the event.
            count += e->type() == QEvent::Paint;
            return false;
        }
    } paints;
    label->installEventFilter(&paints);
    label->setCaption(QStringLiteral("Alpha-Value: 128"));
    // No events are processed between setting the caption and this check, so a paint that is
    // merely queued cannot have arrived.
    EXPECT_EQ(paints.count, 0) << "setting the caption alone paints later";
    label->Refresh();
    EXPECT_EQ(paints.count, 1);
    EXPECT_EQ(label->Caption(), QStringLiteral("Alpha-Value: 128"));
}
