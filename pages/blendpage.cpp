// SPDX-License-Identifier: MIT
#include "blendpage.h"

#include <QObject>
#include <QString>
#include <QWidget>

#include "checkbox.h"
#include "effects.h"
#include "formtext.h"
#include "hscrollbar.h"
#include "label.h"
#include "picture.h"
#include "picturebox.h"
#include "ticks.h"

namespace pages {
namespace {
constexpr uint32_t kMaskColour = 0xFF00FF;  // magenta, 0x00BBGGRR
}

BlendPage::BlendPage(const PageContext &context, const Centre &centre, const Controls &controls)
    : m_form(context), m_centre(centre), m_c(controls) {
    QObject::connect(m_c.HScroll2, &platform::HScrollBar::Change, m_c.HScroll2,
                     [this] { HScroll2_Change(); });
    QObject::connect(m_c.HScroll2, &platform::HScrollBar::Scroll, m_c.HScroll2,
                     [this] { HScroll2_Scroll(); });
    QObject::connect(m_c.Check1, &platform::CheckBox::Click, m_c.Check1,
                     [this] { Check1_Click(); });
    QObject::connect(m_c.picBlend, &platform::PictureBox::MouseMove, m_c.picBlend,
                     [this](Qt::MouseButtons button, Qt::KeyboardModifiers shift, float x,
                            float y) { picBlend_MouseMove(button, shift, x, y); });
}

void BlendPage::DrawBlend() {
    m_c.picBlend->Cls();
    *m_form.StartTick = int32_t(platform::GetTickCount());
    const uint32_t dstDc = m_c.picBlend->hDC();
    const float w = m_c.picSchwan->ScaleWidth();
    const float h = m_c.picSchwan->ScaleHeight();
    const uint32_t srcDc = m_c.picSchwan->hDC();
    const uint32_t sprite = m_c.picSchwan->Picture().Handle();
    const auto alpha = uint8_t(m_c.HScroll2->Value());  // the slider keeps it in 0..255
    const int32_t useMask = m_c.Check1->Value() != 0 ? 1 : 0;
    const int32_t x = *m_centre.BlendX - roundHalfEven(w) / 2;
    const int32_t y = *m_centre.BlendY - roundHalfEven(h) / 2;
    effects::ZemBlendIn(dstDc, x, y, srcDc, sprite, kMaskColour, alpha, useMask);
    m_form.form->setWindowTitle(durationCaption(elapsedSince(*m_form.StartTick), true));
    m_c.picBlend->Refresh();
}

void BlendPage::HScroll2_Change() {
    DrawBlend();
    m_c.labAlpha->setCaption(QStringLiteral("Alpha-Value: ") +
                             QString::number(m_c.HScroll2->Value()));
    m_c.labAlpha->Refresh();
}

void BlendPage::HScroll2_Scroll() { HScroll2_Change(); }

void BlendPage::Check1_Click() { DrawBlend(); }

// Buttons and shift state are not looked at: the sprite follows every movement.
void BlendPage::picBlend_MouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, float X, float Y) {
    *m_centre.BlendX = roundHalfEven(X);
    *m_centre.BlendY = roundHalfEven(Y);
    DrawBlend();
}

}  // namespace pages
