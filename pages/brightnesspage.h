// SPDX-License-Identifier: MIT
// The Brightness page: the photo redrawn at the slider's brightness level.
#pragma once

#include "pagecontext.h"

namespace platform {
class HScrollBar;
class Label;
class PictureBox;
}  // namespace platform

namespace pages {

class BrightnessPage {
public:
    struct Controls {
        platform::PictureBox *picBrightness = nullptr;
        platform::HScrollBar *HScroll1 = nullptr;
        platform::Label *labBrightness = nullptr;
    };

    BrightnessPage(const PageContext &context, const Controls &controls);

    // Computes the backing image afresh from the unchanged photo at level HScroll1.Value,
    // timed, then repaints and updates the level label.
    void ApplyBrightness();

    void HScroll1_Change();
    void HScroll1_Scroll();

private:
    PageContext m_form;
    Controls m_c;
};

}  // namespace pages
