// SPDX-License-Identifier: MIT
// The window created, loaded and shown as the program does it, on the offscreen platform.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <memory>

#include "frmdemo.h"
#include "widgets.h"

using platform::qt::widget;

class frmDemoStarted : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<frmDemo>();
        window = widget(form.get());
        form->Load();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QCoreApplication::processEvents();
    }
    std::unique_ptr<frmDemo> form;
    QWidget *window = nullptr;  // the form's widget
};
