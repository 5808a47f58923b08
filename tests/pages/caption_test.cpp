// SPDX-License-Identifier: MIT
// The caption: each redraw's duration, with " ms" on two pages and bare on the Rotate page,
// correct across the tick counter's sign boundary and its wrap.
#include "checkbox.h"
#include "demo_fixture.h"

namespace {

using CaptionTest = DemoTest;

TEST_F(CaptionTest, EachPageWritesItsDuration) {
    frmDemo &f = start();
    m_tickStep = 16;
    f.HScroll1->setValue(5);
    EXPECT_EQ(f.Caption(), "16 ms");
    m_tickStep = 15;
    f.HScroll3->setValue(5);
    EXPECT_EQ(f.Caption(), "15");
    m_tickStep = 0;
    QTest::mouseClick(widget(f.optMenu[1]), Qt::LeftButton);
    EXPECT_EQ(f.Caption(), "15") << "switching pages keeps the caption";
    QTest::mouseClick(widget(f.Check1), Qt::LeftButton);
    EXPECT_EQ(f.Caption(), "0 ms");
}

TEST_F(CaptionTest, DurationSurvivesTheCounterCrossingItsLimits) {
    frmDemo &f = start();
    struct Case {
        const char *name;
        uint32_t start;
        uint32_t step;
        const char *caption;
    };
    for (const Case &c : {Case{"sign boundary", 0x7FFFFFF8u, 16, "16 ms"},
                          Case{"wrap to zero", 0xFFFFFFF0u, 31, "31 ms"},
                          Case{"longest", 0x80000000u, 0xFFFFFFFFu, "4294967295 ms"}}) {
        m_tick = c.start;
        m_tickStep = c.step;
        f.HScroll2->setValue(f.HScroll2->Value() == 10 ? 11 : 10);
        EXPECT_EQ(f.Caption(), c.caption) << c.name;
    }
}

}  // namespace
