// SPDX-License-Identifier: MIT
// What the Qt toolkit parts do themselves, beyond the controls' contract (contract/): frames
// drawn opaque and disabled under a cover, labels that let the mouse through and paint at once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QTest>
#include <memory>
#include <vector>

#include "checkbox.h"
#include "form.h"
#include "frame.h"
#include "label.h"
#include "widgets.h"

using platform::qt::widget;

namespace {

// Holds one form with a 300 × 200 client area and the Qt widget behind it. SetUp leaves the form
// unshown, so a test can first place its controls and then call showHost().
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<platform::Form>();
        form->setClientSize({300, 200});
        host = widget(form.get());
    }
    void showHost() {
        form->show();
        // ASSERT_TRUE needs a function that returns void, so showHost() cannot hand back the host;
        // tests read it from the field.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host));
    }
    platform::Frame *frame(platform::Rect place) {
        auto *f = new platform::Frame(*form);
        f->setGeometry(place);
        return f;
    }
    std::unique_ptr<platform::Form> form;
    QWidget *host = nullptr;
};

}  // namespace

TEST_F(ControlsTest, FrameInFrontHidesTheFramesBehindIt) {
    const QRect place(20, 20, 200, 150);
    platform::Frame *back = frame({20, 20, 200, 150});
    // The mark is added before showHost(), since Qt keeps a child given to a visible parent hidden
    // until it is shown itself.
    auto *mark = new QWidget(widget(back));  // something only the back frame shows
    mark->setGeometry(50, 50, 40, 40);
    // A plain child widget paints no background of its own. This makes it fill itself with the
    // palette's Window colour, set to magenta below.
    mark->setAutoFillBackground(true);
    QPalette palette = mark->palette();
    palette.setColor(QPalette::Window, Qt::magenta);
    mark->setPalette(palette);
    platform::Frame *front = frame({20, 20, 200, 150});
    showHost();

    // The mark's geometry is relative to the back frame, so the frame's corner is added: (20, 20)
    // + (69, 69) = (89, 89) in the host.
    const QPoint centre = place.topLeft() + mark->geometry().center();
    // Each call renders the host afresh, so the result follows the stacking order at that moment.
    const auto shownAt = [&] { return host->grab().toImage().pixel(centre); };
    EXPECT_EQ(host->childAt(centre), widget(front));
    // Not even tinted magenta (a style may draw a translucent panel over what lies behind).
    EXPECT_GT(qGreen(shownAt()), 128) << std::hex << shownAt();

    // Position 0 brings a frame to the front and 1 sends it to the back.
    back->ZOrder(0);
    EXPECT_EQ(host->childAt(centre), mark);
    EXPECT_EQ(shownAt(), QColor(Qt::magenta).rgb());

    back->ZOrder(1);
    EXPECT_EQ(host->childAt(centre), widget(front));
}

TEST_F(ControlsTest, AFrameCoveredWholeByAnotherIsDisabledWithItsControls) {
    // Two frames in one place and one that overlaps them only in part.
    platform::Frame *first = frame({10, 10, 100, 80});
    platform::Frame *second = frame({10, 10, 100, 80});
    // Shares only a 50 × 50 corner with the other two: x from 60 to 109, y from 40 to 89.
    platform::Frame *aside = frame({60, 40, 100, 80});
    auto *control = new platform::CheckBox(*first);
    showHost();
    const auto enabled = [&] {
        return std::vector<bool>{widget(first)->isEnabled(), widget(second)->isEnabled(),
                                 widget(aside)->isEnabled()};
    };

    const struct {
        const char *step;
        platform::Frame *frame;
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
        // The steps build on each other. After the last one the order from the front is aside,
        // second, first, which leaves first disabled for the checks after the loop.
        s.frame->ZOrder(s.position);
        EXPECT_EQ(enabled(), s.enabled);
    }
    // The check box was never disabled itself; Qt disables it along with its parent frame and
    // enables it again with that frame.
    EXPECT_FALSE(widget(control)->isEnabled());
    first->ZOrder(0);
    EXPECT_TRUE(widget(control)->isEnabled());
}

TEST_F(ControlsTest, LabelPassesTheMouseToWhatLiesBeneath) {
    auto *button = new QWidget(host);
    button->setGeometry(10, 30, 100, 20);
    auto *label = new platform::Label(*form);
    label->setGeometry({10, 10, 100, 21});  // covers the top row of the widget below
    label->setCaption("Brightness-level: 0");
    // The label spans rows 10 to 30 and the button rows 30 to 49, so both contain row 30. Row 15
    // has the label alone, and there childAt() must find nothing.
    EXPECT_EQ(host->childAt(20, 30), button);
    EXPECT_EQ(host->childAt(20, 15), nullptr);
}

TEST_F(ControlsTest, LabelRefreshPaintsNow) {
    auto *label = new platform::Label(*form);
    label->setGeometry({10, 10, 200, 17});
    showHost();
    // Delivers the paints caused by showing the form, so that the filter installed below counts
    // only later ones.
    QCoreApplication::processEvents();
    struct Paints : QObject {
        int count = 0;
        bool eventFilter(QObject *, QEvent *e) override {
            count += e->type() == QEvent::Paint;
            return false;
        }
    } paints;
    widget(label)->installEventFilter(&paints);
    label->setCaption("Alpha-Value: 128");
    EXPECT_EQ(paints.count, 0) << "setting the caption alone paints later";
    label->Refresh();
    // No event loop has run since the caption was set, so this paint can only have come from
    // within Refresh().
    EXPECT_EQ(paints.count, 1);
    EXPECT_EQ(widget(label)->text(), QStringLiteral("Alpha-Value: 128"));
}
