// SPDX-License-Identifier: MIT
// frmDemo: the program's one window, its controls, fields, page switching and start-up.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "form.h"
#include "formfields.h"

namespace pages {
class BlendPage;
class BrightnessPage;
class RotatePage;
}  // namespace pages

namespace platform {
class CheckBox;
class Frame;
class HScrollBar;
class Label;
class OptionButton;
class PictureBox;
}  // namespace platform

// Three pages stacked in one place (the frames fraScreen(0..2): Brightness, AlphaBlend,
// Rotate) and the row of option buttons optMenu(0..2) that brings one to the front. Index i
// means the same page in both arrays. The window owns every control; the pointers below stay
// valid for its lifetime. Each control's Name is its name, with the index appended for array
// elements ("optMenu0", "fraScreen2").
class frmDemo : public platform::Form {
public:
    // Creates every control with its design settings and pictures; the caption is "Form1".
    frmDemo();
    ~frmDemo() override;

    // The start-up sequence, run once before the window is first shown.
    void Load();

    // Controls, in creation order.
    std::array<platform::OptionButton *, 3> optMenu{};
    std::array<platform::Frame *, 3> fraScreen{};
    // Brightness page: fraScreen[0].
    platform::PictureBox *picBrightness = nullptr;
    platform::HScrollBar *HScroll1 = nullptr;
    platform::Label *Label1 = nullptr;
    platform::Label *labBrightness = nullptr;
    // Rotate page: fraScreen[2].
    platform::PictureBox *picRot = nullptr;  // hidden; holds the rotation source
    platform::CheckBox *chkRotMask = nullptr;
    platform::CheckBox *chkRotSmooth = nullptr;
    platform::HScrollBar *HScroll3 = nullptr;
    platform::PictureBox *picRotate = nullptr;
    platform::Label *labAngle = nullptr;
    // AlphaBlend page: fraScreen[1].
    platform::CheckBox *Check1 = nullptr;
    platform::PictureBox *picSchwan = nullptr;  // hidden; holds the sprite
    platform::HScrollBar *HScroll2 = nullptr;
    platform::PictureBox *picBlend = nullptr;
    platform::Label *Label2 = nullptr;
    platform::Label *labAlpha = nullptr;

    // The fields the pages share.
    pages::FormFields fields;

private:
    void createControls();
    void orderTabStops();
    void connectEvents();
    void optMenu_Click(int16_t Index);

    std::unique_ptr<pages::BrightnessPage> m_brightness;
    std::unique_ptr<pages::BlendPage> m_blend;
    std::unique_ptr<pages::RotatePage> m_rotate;
};
