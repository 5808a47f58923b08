// SPDX-License-Identifier: MIT
// The Brightness page: the photo redrawn at the slider's brightness level.
#pragma once

namespace platform {
class Form;
class HScrollBar;
class Label;
class PictureBox;
}  // namespace platform

namespace pages {

struct FormFields;

class BrightnessPage {
public:
    struct Controls {
        platform::PictureBox *picBrightness = nullptr;
        platform::HScrollBar *HScroll1 = nullptr;
        platform::Label *labBrightness = nullptr;
    };

    BrightnessPage(platform::Form *form, FormFields *fields, const Controls &controls);

    // Computes the backing image afresh from the unchanged photo at level HScroll1.Value,
    // timed, then repaints and updates the level label.
    void ApplyBrightness();

    void HScroll1_Change();
    void HScroll1_Scroll();

private:
    platform::Form *m_form;  // the window: its caption shows each redraw's duration
    FormFields *m_fields;
    Controls m_controls;
};

}  // namespace pages
