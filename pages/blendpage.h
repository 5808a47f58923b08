// SPDX-License-Identifier: MIT
// The AlphaBlend page: the sprite blended over the photo under the mouse.
#pragma once

#include <cstdint>

namespace platform {
class Form;
class CheckBox;
class HScrollBar;
class Label;
class PictureBox;
}  // namespace platform

namespace pages {

struct FormFields;

class BlendPage {
public:
    struct Controls {
        platform::PictureBox *picBlend = nullptr;
        platform::PictureBox *picSchwan = nullptr;  // hidden; holds the sprite
        platform::HScrollBar *HScroll2 = nullptr;
        platform::CheckBox *Check1 = nullptr;
        platform::Label *labAlpha = nullptr;
    };
    BlendPage(platform::Form *form, FormFields *fields, const Controls &controls);

    // Resets picBlend to the photo and blends exactly one sprite onto it, centred on
    // (BlendX, BlendY), at alpha HScroll2.Value, masked while Check1 is ticked; timed.
    void DrawBlend();

    void HScroll2_Change();
    void HScroll2_Scroll();
    void Check1_Click();
    void picBlend_MouseMove(int16_t Button, int16_t Shift, float X, float Y);

private:
    platform::Form *m_form;  // the window: its caption shows each redraw's duration
    FormFields *m_fields;
    Controls m_controls;
};

}  // namespace pages
