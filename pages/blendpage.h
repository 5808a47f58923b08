// SPDX-License-Identifier: MIT
// The AlphaBlend page: the sprite blended over the photo under the mouse.
#pragma once

#include <QtCore/qnamespace.h>

#include <cstdint>

#include "pagecontext.h"

namespace platform {
class CheckBox;
class HScrollBar;
class Label;
class PictureBox;
}  // namespace platform

namespace pages {

class BlendPage {
public:
    struct Controls {
        platform::PictureBox *picBlend = nullptr;
        platform::PictureBox *picSchwan = nullptr;  // hidden; holds the sprite
        platform::HScrollBar *HScroll2 = nullptr;
        platform::CheckBox *Check1 = nullptr;
        platform::Label *labAlpha = nullptr;
    };
    // The window's fields: the sprite's centre on picBlend, in pixels.
    struct Centre {
        int32_t *BlendX = nullptr;
        int32_t *BlendY = nullptr;
    };

    BlendPage(const PageContext &context, const Centre &centre, const Controls &controls);

    // Resets picBlend to the photo and blends exactly one sprite onto it, centred on
    // (BlendX, BlendY), at alpha HScroll2.Value, masked while Check1 is ticked; timed.
    void DrawBlend();

    void HScroll2_Change();
    void HScroll2_Scroll();
    void Check1_Click();
    void picBlend_MouseMove(Qt::MouseButtons Button, Qt::KeyboardModifiers Shift, float X, float Y);

private:
    PageContext m_form;
    Centre m_centre;
    Controls m_c;
};

}  // namespace pages
