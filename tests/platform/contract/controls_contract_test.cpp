// SPDX-License-Identifier: MIT
// The controls' contract: what every toolkit's controls do, driven with that toolkit's real
// input through its driver (driver.h). Built once per toolkit.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bitmap.h"
#include "checkbox.h"
#include "driver.h"
#include "errorreport.h"
#include "form.h"
#include "frame.h"
#include "hscrollbar.h"
#include "label.h"
#include "optionbutton.h"
#include "picture.h"
#include "picturebox.h"

using namespace platform;
using contract::driver;
using contract::Key;
using contract::Part;

namespace {

// A window of the demo's size, deleted with the fixture (and its controls with it).
class ContractTest : public ::testing::Test {
protected:
    ContractTest() : form(std::make_unique<Form>()) {
        form->setName("form");
        form->setClientSize({393, 506});
    }
    ~ContractTest() override { form.reset(); }

    template <class C, class... Args>
    C *make(const char *name, Rect place, Args &&...args) {
        auto *control = new C(std::forward<Args>(args)...);
        control->setName(name);
        control->setGeometry(place);
        return control;
    }

    std::unique_ptr<Form> form;
};

// Every pixel a different colour (X = 0xFF), so an offset or a partial copy shows.
Picture gradient(int width, int height) {
    Bitmap bitmap(width, height);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(0xFF000000u | uint32_t(x * 255 / width) << 16 |
                             uint32_t(y * 255 / height) << 8 | uint32_t((x + y) % 256));
    driver().write(bitmap, pixels);
    return Picture(std::move(bitmap));
}

// Replaces the error report while it lives and keeps what was reported.
struct Reports {
    Reports() : previous(setErrorReporter([this](const std::string &m) { seen.push_back(m); })) {}
    ~Reports() { setErrorReporter(previous); }
    std::vector<std::string> seen;
    ErrorReporter previous;
};

}  // namespace

TEST_F(ContractTest, CaptionsAreTheTextSet) {
    form->setCaption("Form1");
    auto *frame = make<Frame>("frame", {8, 48, 377, 441}, *form);
    frame->setCaption("Brightness");
    auto *label = make<Label>("label", {16, 272, 321, 17}, *frame);
    label->setCaption("Angle: 0°");
    auto *box = make<CheckBox>("box", {16, 312, 81, 17}, *frame);
    box->setCaption("Mask Color");
    auto *button = make<OptionButton>("button", {8, 8, 89, 25}, int16_t(0), *form);
    button->setCaption("Rotate");
    EXPECT_EQ(form->Caption(), "Form1");
    EXPECT_EQ(frame->Caption(), "Brightness");
    EXPECT_EQ(label->Caption(), "Angle: 0°");
    EXPECT_EQ(box->Caption(), "Mask Color");
    EXPECT_EQ(button->Caption(), "Rotate");
    form->setCaption("16 ms");
    label->setCaption("Angle: -45°");
    label->Refresh();
    EXPECT_EQ(form->Caption(), "16 ms");
    EXPECT_EQ(label->Caption(), "Angle: -45°");
    EXPECT_EQ(label->geometry(), (Rect{16, 272, 321, 17}));
}

TEST_F(ContractTest, CheckBoxRaisesClickWheneverItsValueChanges) {
    auto *box = make<CheckBox>("box", {16, 16, 120, 17}, *form);
    box->setCaption("Mask Color");
    std::vector<int> clicks;  // Value at each Click
    box->Click.connect([&] { clicks.push_back(box->Value()); });
    driver().show(*form);

    EXPECT_EQ(box->Value(), 0);
    driver().click(*form, *box);
    driver().click(*form, *box);
    driver().press(*box, Key::Space);
    EXPECT_EQ(clicks, (std::vector<int>{1, 0, 1}));

    clicks.clear();
    box->setValue(1);  // already ticked
    box->setValue(0);
    box->setValue(0);
    box->setValue(5);  // any non-zero value ticks
    EXPECT_EQ(clicks, (std::vector<int>{0, 1}));
    EXPECT_EQ(box->Value(), 1);
    driver().click(*form, *box);
    EXPECT_EQ(box->Value(), 0);
}

TEST_F(ContractTest, OptionButtonsOfAContainerKeepExactlyOneDown) {
    std::vector<OptionButton *> buttons;
    std::vector<int> clicks;  // Index at each Click
    for (int16_t i = 0; i < 3; ++i) {
        const std::string name = "opt" + std::to_string(i);
        buttons.push_back(make<OptionButton>(name.c_str(), {8 + 90 * i, 8, 89, 25}, i, *form));
        buttons.back()->Click.connect([&](int16_t index) { clicks.push_back(index); });
    }
    const auto down = [&] {
        std::vector<bool> v;
        for (const OptionButton *b : buttons) v.push_back(b->Value());
        return v;
    };
    driver().show(*form);
    EXPECT_EQ(down(), (std::vector<bool>{false, false, false}));

    buttons[0]->setValue(true);
    buttons[0]->setValue(true);  // already down: nothing happens
    EXPECT_EQ(down(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(clicks, std::vector<int>{0});

    clicks.clear();
    driver().click(*form, *buttons[2]);
    EXPECT_EQ(down(), (std::vector<bool>{false, false, true}));
    driver().click(*form, *buttons[2]);  // the one down stays down, and it is still a Click
    buttons[2]->setValue(false);         // cannot lift the button that is down
    EXPECT_EQ(down(), (std::vector<bool>{false, false, true}));
    driver().click(*form, *buttons[1]);
    EXPECT_EQ(down(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(clicks, (std::vector<int>{2, 2, 1}));

    // Frames hold groups of their own.
    auto *frame = make<Frame>("frame", {8, 48, 377, 441}, *form);
    auto *other = make<OptionButton>("other", {8, 20, 89, 25}, int16_t(0), *frame);
    other->setValue(true);
    EXPECT_TRUE(other->Value());
    EXPECT_EQ(down(), (std::vector<bool>{false, true, false}));
}

class ScrollBarContract : public ContractTest {
protected:
    void SetUp() override {
        bar = make<HScrollBar>("bar", {16, 288, 321, 17}, *form);
        bar->setMin(-255);
        bar->setMax(255);
        bar->setLargeChange(32);
        bar->setSmallChange(1);
        bar->setValue(0);
        bar->Scroll.connect([this] { scrolls.push_back(bar->Value()); });
        bar->Change.connect([this] { changes.push_back(bar->Value()); });
        driver().show(*form);
    }
    void restart(int16_t value) {
        bar->setValue(value);
        scrolls.clear();
        changes.clear();
    }

    HScrollBar *bar = nullptr;
    std::vector<int> scrolls;  // Value at each Scroll
    std::vector<int> changes;  // Value at each Change
};

TEST_F(ScrollBarContract, ArrowsTrackAndKeysRaiseOneChangeEachWithinTheEnds) {
    const struct {
        const char *name;
        int16_t from;
        Part part;  // clicked, unless a key is given
        bool byKey;
        Key key;
        int expected;  // the value after; no Change when it is `from`
    } cases[] = {
        {"right arrow", 0, Part::RightArrow, false, {}, 1},
        {"left arrow", 0, Part::LeftArrow, false, {}, -1},
        {"track right of the thumb", 0, Part::TrackRight, false, {}, 32},
        {"track left of the thumb", 0, Part::TrackLeft, false, {}, -32},
        {"right arrow at Max", 255, Part::RightArrow, false, {}, 255},
        {"left arrow at Min", -255, Part::LeftArrow, false, {}, -255},
        {"track short of Max", 240, Part::TrackRight, false, {}, 255},
        {"key Right", 0, {}, true, Key::Right, 1},
        {"key Left", 0, {}, true, Key::Left, -1},
        {"key Down", 0, {}, true, Key::Down, 1},
        {"key Up", 0, {}, true, Key::Up, -1},
        {"key Page Down", 0, {}, true, Key::PageDown, 32},
        {"key Page Up", 0, {}, true, Key::PageUp, -32},
        {"key End", 0, {}, true, Key::End, 255},
        {"key Home", 0, {}, true, Key::Home, -255},
        {"key Home at Min", -255, {}, true, Key::Home, -255},
        {"key Page Up near Min", -250, {}, true, Key::PageUp, -255},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        restart(c.from);
        if (c.byKey)
            driver().press(*bar, c.key);
        else
            driver().click(*bar, c.part);
        EXPECT_EQ(bar->Value(), c.expected);
        EXPECT_EQ(changes,
                  c.expected == c.from ? std::vector<int>{} : std::vector<int>{c.expected});
        EXPECT_TRUE(scrolls.empty());
    }
}

TEST_F(ScrollBarContract, DragRaisesScrollForEveryNewValueAndOneChangeOnRelease) {
    std::vector<int> offsets;
    for (int dx = 3; dx <= 60; dx += 3) offsets.push_back(dx);
    offsets.push_back(60);  // no movement: no event
    driver().drag(*bar, offsets);
    ASSERT_GE(scrolls.size(), 10u);
    for (size_t i = 1; i < scrolls.size(); ++i)
        EXPECT_GT(scrolls[i], scrolls[i - 1]) << "a Scroll without a new value";
    EXPECT_EQ(scrolls.back(), bar->Value());
    EXPECT_EQ(changes, std::vector<int>{scrolls.back()}) << "one Change, at the release";

    // Past the end (not so far that the system gives the drag up) the value stops at Max.
    restart(230);
    driver().drag(*bar, {60});
    EXPECT_EQ(bar->Value(), 255);
    EXPECT_EQ(scrolls, std::vector<int>{255});
    EXPECT_EQ(changes, std::vector<int>{255});
}

TEST_F(ScrollBarContract, DragEndingWhereItBeganRaisesNoChange) {
    restart(-255);  // at Min the thumb sits at the end, so the press point maps back exactly
    driver().drag(*bar, {40, 0});
    EXPECT_EQ(scrolls.size(), 2u);
    EXPECT_EQ(bar->Value(), -255);
    EXPECT_TRUE(changes.empty());
    scrolls.clear();
    driver().drag(*bar, {});  // a press and release on the thumb
    EXPECT_TRUE(scrolls.empty());
    EXPECT_TRUE(changes.empty());
}

TEST_F(ScrollBarContract, ValueSetByTheProgramIsClampedAndRaisesChangeOnlyWhenItDiffers) {
    bar->setValue(10);
    bar->setValue(10);
    bar->setValue(1000);   // clamped to Max
    bar->setValue(-1000);  // and to Min
    EXPECT_EQ(changes, (std::vector<int>{10, 255, -255}));
    EXPECT_EQ(bar->Value(), -255);
    EXPECT_EQ(bar->Min(), -255);
    EXPECT_EQ(bar->Max(), 255);
    EXPECT_EQ(bar->LargeChange(), 32);
    EXPECT_EQ(bar->SmallChange(), 1);
    EXPECT_TRUE(scrolls.empty());

    bar->setSmallChange(5);
    restart(0);
    driver().click(*bar, Part::RightArrow);
    EXPECT_EQ(changes, std::vector<int>{5});

    // A range that leaves Value outside moves it in, which is a Change.
    restart(200);
    bar->setMax(100);
    EXPECT_EQ(bar->Value(), 100);
    bar->setMin(-50);  // Value inside: nothing happens
    EXPECT_EQ(changes, std::vector<int>{100});
    driver().click(*bar, Part::TrackRight);
    EXPECT_EQ(bar->Value(), 100);
    EXPECT_EQ(changes, std::vector<int>{100});
}

class PictureBoxContract : public ContractTest {
protected:
    void SetUp() override { box = make<PictureBox>("box", {16, 24, 100, 80}, *form); }
    PictureBox *box = nullptr;
};

TEST_F(PictureBoxContract, AutoSizeTakesThePictureSizePlusTheBorder) {
    const Picture picture = gradient(50, 30);
    box->setPicture(picture);  // AutoSize off: the box keeps its size
    EXPECT_EQ(box->geometry(), (Rect{16, 24, 100, 80}));
    EXPECT_EQ(box->ScaleWidth(), 96.0f);
    EXPECT_EQ(box->ScaleHeight(), 76.0f);
    EXPECT_EQ(box->Image().width(), 96);

    box->setAutoSize(true);
    EXPECT_EQ(box->geometry(), (Rect{16, 24, 54, 34}));
    EXPECT_EQ(box->ScaleWidth(), 50.0f);
    EXPECT_EQ(box->ScaleHeight(), 30.0f);
    EXPECT_EQ(box->Image().width(), 50);
    EXPECT_EQ(box->Image().height(), 30);
    EXPECT_EQ(driver().pixels(box->Image()), driver().pixels(*picture.bitmap()));
    EXPECT_NE(box->Image().Handle(), picture.Handle()) << "a copy, not the picture";
}

TEST_F(PictureBoxContract, ClsRestoresThePictureAndFillsTheRestWithTheBackground) {
    const Picture picture = gradient(50, 30);
    box->setPicture(picture);  // 96 × 76 drawing area
    const uint32_t handle = box->Image().Handle();
    const uint32_t dc = box->hDC();
    ASSERT_NE(handle, 0u);
    ASSERT_NE(dc, 0u);
    driver().write(box->Image(), std::vector<uint32_t>(96 * 76, 0xFFFF00FFu));

    box->Cls();
    EXPECT_EQ(box->Image().Handle(), handle) << "the same backing image";
    EXPECT_EQ(box->hDC(), dc);
    const std::vector<uint32_t> canvas = driver().pixels(box->Image());
    const std::vector<uint32_t> source = driver().pixels(*picture.bitmap());
    const uint32_t background = driver().background(*box);
    int wrong = 0;
    for (int y = 0; y < 76; ++y)
        for (int x = 0; x < 96; ++x)
            wrong += canvas[size_t(y * 96 + x)] !=
                     (x < 50 && y < 30 ? source[size_t(y * 50 + x)] : background);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(driver().pixels(*picture.bitmap()), source) << "the picture itself was written";

    box->setPicture(Picture());  // no picture: all background
    EXPECT_EQ(driver().pixels(box->Image()), std::vector<uint32_t>(96 * 76, background));
}

// A box with no drawing area (no size, or a border only) has no backing image: its handles are
// 0 and Cls does nothing, whatever order they come in.
TEST_F(PictureBoxContract, NoDrawingAreaMeansNoBackingImageAndNoHang) {
    Reports reports;
    for (const Rect place : {Rect{16, 24, 0, 0}, Rect{16, 24, 4, 4}, Rect{16, 24, 3, 60}}) {
        SCOPED_TRACE(place.width);
        box->setGeometry(place);
        box->Cls();
        EXPECT_EQ(box->Image().Handle(), 0u);
        box->setPicture(gradient(8, 8));
        box->Cls();
        box->Refresh();
        EXPECT_EQ(box->ScaleWidth(), float(std::max(0, place.width - 4)));
        EXPECT_EQ(box->Image().Handle(), 0u);
        box->setPicture(Picture());
    }
    EXPECT_TRUE(reports.seen.empty());
    box->setGeometry({16, 24, 20, 20});  // and a size again brings an image
    EXPECT_EQ(box->Image().width(), 16);
}

// A backing image too large to make (1.6 GB) is reported once and leaves the box without one.
TEST_F(PictureBoxContract, BackingImageThatCannotBeMadeIsReportedNotAHang) {
    Reports reports;
    box->setGeometry({16, 24, 20004, 20004});
    box->Cls();
    EXPECT_EQ(box->Image().Handle(), 0u);
    box->Cls();
    box->Refresh();
    ASSERT_EQ(reports.seen.size(), 1u) << "once for the size, not on every use";
    EXPECT_NE(reports.seen.front().find("20000 × 20000"), std::string::npos)
        << reports.seen.front();
    box->setGeometry({16, 24, 20, 20});
    EXPECT_EQ(box->Image().width(), 16);
}

TEST_F(PictureBoxContract, MouseMoveGivesPixelsOfTheDrawingArea) {
    std::vector<std::pair<float, float>> moves;
    box->MouseMove.connect([&](int16_t button, int16_t shift, float x, float y) {
        EXPECT_EQ(button, 0);
        EXPECT_EQ(shift, 0);
        moves.emplace_back(x, y);
    });
    driver().show(*form);
    driver().movePointer(*box, 10, 20);
    driver().movePointer(*box, 0, 0);
    driver().movePointer(*box, 95, 75);
    EXPECT_EQ(moves, (std::vector<std::pair<float, float>>{{10, 20}, {0, 0}, {95, 75}}));
}

// Three pages stacked in one place, as the window has them: only the one in front takes input,
// and Tab goes through the controls in the order set, past those of the pages behind.
TEST_F(ContractTest, OnlyThePageInFrontTakesInput) {
    Frame *pages[3];
    CheckBox *boxes[3];
    HScrollBar *bars[3];
    int clicks[3] = {};
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        pages[i] = make<Frame>(("page" + n).c_str(), {8, 48, 377, 441}, *form);
        bars[i] = make<HScrollBar>(("bar" + n).c_str(), {16, 288, 321, 17}, *pages[i]);
        boxes[i] = make<CheckBox>(("box" + n).c_str(), {16 + 120 * i, 312, 110, 17}, *pages[i]);
        boxes[i]->setCaption("Check");
        boxes[i]->Click.connect([&clicks, i] { ++clicks[i]; });
    }
    auto *first = make<OptionButton>("first", {8, 8, 89, 25}, int16_t(0), *form);
    first->setValue(true);
    form->setTabOrder({first, bars[0], bars[1], bars[2], boxes[0], boxes[1], boxes[2]});
    driver().show(*form);

    for (int front : {1, 0, 2, 2}) {
        SCOPED_TRACE(front);
        pages[front]->ZOrder(0);
        for (CheckBox *box : boxes) driver().click(*form, *box);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(clicks[i], i == front ? 1 : 0) << i;
        clicks[front] = 0;

        driver().press(*first, Key::Space);
        ASSERT_TRUE(driver().hasFocus(*first));
        driver().tab(*form);
        EXPECT_TRUE(driver().hasFocus(*bars[front]));
        driver().tab(*form);
        EXPECT_TRUE(driver().hasFocus(*boxes[front]));
    }
    pages[2]->ZOrder(1);  // to the back: the page in front before it (0) is in front again
    for (CheckBox *box : boxes) driver().click(*form, *box);
    EXPECT_EQ(clicks[0], 1);
    EXPECT_EQ(clicks[1] + clicks[2], 0);
}
