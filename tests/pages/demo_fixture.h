// SPDX-License-Identifier: MIT
// A started demo window under the offscreen platform, with a tick counter the test sets, the
// library reached through a counting stand-in, and helpers that read canvases and drive
// controls with real input events.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QString>
#include <QStyle>
#include <QTest>
#include <memory>

#include "bindingseam.h"
#include "bitmap.h"
#include "bitmaplease.h"
#include "frmdemo.h"
#include "hscrollbar.h"
#include "optionbutton.h"
#include "picturebox.h"
#include "pictureboxwidget.h"
#include "scrollbarwidget.h"
#include "ticks.h"
#include "widgets.h"

using platform::qt::widget;

class DemoTest : public ::testing::Test {
protected:
    // Each tick reading returns the current value, then advances it by m_tickStep, so every
    // redraw (two readings) lasts m_tickStep milliseconds.
    uint32_t m_tick = 1000;
    uint32_t m_tickStep = 16;

    void SetUp() override {
        effects::testing::setLibraryDirectory(COUNTING_LIBRARY_DIR);
        effects::testing::resetBindings();
        m_previousTicks = platform::setTickSource([this] {
            const uint32_t now = m_tick;
            m_tick += m_tickStep;
            return now;
        });
    }

    void TearDown() override {
        m_form.reset();
        platform::setTickSource(m_previousTicks);
        effects::testing::setLibraryDirectory(std::string());
        effects::testing::resetBindings();
    }

    // Creates, loads and shows the window as the program does.
    frmDemo &start() {
        m_form = std::make_unique<frmDemo>();
        m_form->Load();
        m_form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(widget(m_form.get())));
        return *m_form;
    }

    frmDemo &form() { return *m_form; }

    void showPage(int index) { QTest::mouseClick(widget(m_form->optMenu[index]), Qt::LeftButton); }

    // A copy of what the box's backing image holds.
    static QImage canvas(platform::PictureBox *box) {
        platform::BitmapLease lease(box->Image().Handle());
        return lease.image().copy();
    }

    // Library calls made so far through the binding.
    static int calls(const char *function) {
        void *library = dlopen(COUNTING_LIBRARY_DIR "/libZemCBmp.so.1", RTLD_NOW | RTLD_NOLOAD);
        if (library == nullptr) return 0;  // not bound yet: no call made
        auto counter = reinterpret_cast<int (*)(const char *)>(dlsym(library, "stand_in_count"));
        const int n = counter != nullptr ? counter(function) : -1;
        dlclose(library);
        return n;
    }
    static int allCalls() {
        return calls("ZemBrightness") + calls("ZemBlendIn") + calls("ZemRotate");
    }

    // Moves the pointer over a canvas to (x, y) of its drawing area.
    static void moveMouse(platform::PictureBox *box, int x, int y) {
        QTest::mouseMove(widget(box), QPoint(x + platform::PictureBox::kBorder,
                                             y + platform::PictureBox::kBorder));
    }

    // Clicks a part of a scroll bar (an arrow or a half of the track).
    static void clickScrollBar(platform::HScrollBar *bar, QStyle::SubControl part) {
        QRect rect = widget(bar)->partRect(part);
        if (part == QStyle::SC_ScrollBarAddPage) rect.setLeft(rect.right() - 1);
        if (part == QStyle::SC_ScrollBarSubPage) rect.setRight(rect.left() + 1);
        QTest::mouseClick(widget(bar), Qt::LeftButton, Qt::NoModifier, rect.center());
    }

private:
    std::unique_ptr<frmDemo> m_form;
    platform::TickSource m_previousTicks;
};
