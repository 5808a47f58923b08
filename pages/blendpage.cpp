// SPDX-License-Identifier: MIT
#include "blendpage.h"

#include <string>

#include "checkbox.h"
#include "effects.h"
#include "form.h"
#include "formfields.h"
#include "formtext.h"
#include "hscrollbar.h"
#include "label.h"
#include "picture.h"
#include "picturebox.h"
#include "ticks.h"

namespace pages {

// Redraws the blend whenever the slider, the check box or the mouse raises an event: each handler
// ends up in DrawBlend, which reads the controls and the shared BlendX and BlendY afresh. The
// handlers capture this and Event offers no disconnect, so the page must stay at its address while
// the controls can raise events.
BlendPage::BlendPage(platform::Form *form, FormFields *fields, const Controls &controls)
    : m_form(form), m_fields(fields), m_controls(controls) {
    m_controls.HScroll2->Change.connect([this] { HScroll2_Change(); });
    m_controls.HScroll2->Scroll.connect([this] { HScroll2_Scroll(); });
    m_controls.Check1->Click.connect([this] { Check1_Click(); });
    m_controls.picBlend->MouseMove.connect([this](int16_t button, int16_t shift, float x, float y) {
        picBlend_MouseMove(button, shift, x, y);
    });
}

void BlendPage::DrawBlend() {
    m_controls.picBlend->Cls();
    // Taken after Cls, so the displayed time leaves out the clearing; the Refresh below falls
    // outside it too.
    m_fields->StartTick = int32_t(platform::GetTickCount());
    const uint32_t dstDc = m_controls.picBlend->hDC();
    const float w = m_controls.picSchwan->ScaleWidth();
    const float h = m_controls.picSchwan->ScaleHeight();
    const uint32_t srcDc = m_controls.picSchwan->hDC();
    const uint32_t sprite = m_controls.picSchwan->Picture().Handle();
    const auto alpha = uint8_t(m_controls.HScroll2->Value());  // the slider keeps it in 0..255
    const int32_t useMask = m_controls.Check1->Value() != 0 ? 1 : 0;
    // From centre to top-left corner, with integer halving: BlendX 200 and a width of 101 give 200
    // - 50 = 150.
    const int32_t x = m_fields->BlendX - roundHalfEven(w) / 2;
    const int32_t y = m_fields->BlendY - roundHalfEven(h) / 2;
    effects::ZemBlendIn(dstDc, x, y, srcDc, sprite, kMaskColour, alpha, useMask);
    m_form->setCaption(durationCaption(elapsedSince(m_fields->StartTick), true));
    m_controls.picBlend->Refresh();
}

void BlendPage::HScroll2_Change() {
    DrawBlend();
    m_controls.labAlpha->setCaption("Alpha-Value: " + std::to_string(m_controls.HScroll2->Value()));
    m_controls.labAlpha->Refresh();
}

// Dragging raises Scroll rather than Change, so forwarding keeps picture and label in step with
// the thumb.
void BlendPage::HScroll2_Scroll() { HScroll2_Change(); }

void BlendPage::Check1_Click() { DrawBlend(); }

// Buttons and shift state are not looked at: the sprite follows every movement.
void BlendPage::picBlend_MouseMove(int16_t, int16_t, float X, float Y) {
    m_fields->BlendX = roundHalfEven(X);
    m_fields->BlendY = roundHalfEven(Y);
    DrawBlend();
}

}  // namespace pages
