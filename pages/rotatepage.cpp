// SPDX-License-Identifier: MIT
#include "rotatepage.h"

#include <QObject>
#include <QWidget>

#include "bitmap.h"
#include "checkbox.h"
#include "effects.h"
#include "formtext.h"
#include "hscrollbar.h"
#include "label.h"
#include "picturebox.h"
#include "ticks.h"

namespace pages {
namespace {
constexpr uint32_t kMaskColour = 0xFF00FF;  // magenta, 0x00BBGGRR
}

RotatePage::RotatePage(const PageContext &context, const Controls &controls)
    : m_form(context), m_c(controls) {
    QObject::connect(m_c.HScroll3, &platform::HScrollBar::Change, m_c.HScroll3,
                     [this] { HScroll3_Change(); });
    QObject::connect(m_c.HScroll3, &platform::HScrollBar::Scroll, m_c.HScroll3,
                     [this] { HScroll3_Scroll(); });
    QObject::connect(m_c.chkRotMask, &platform::CheckBox::Click, m_c.chkRotMask,
                     [this] { chkRotMask_Click(); });
    QObject::connect(m_c.chkRotSmooth, &platform::CheckBox::Click, m_c.chkRotSmooth,
                     [this] { chkRotSmooth_Click(); });
}

void RotatePage::DrawRotation() {
    m_c.picRotate->Cls();
    *m_form.StartTick = int32_t(platform::GetTickCount());
    const uint32_t dstDc = m_c.picRotate->hDC();
    const float sw = m_c.picRotate->ScaleWidth();
    const float sh = m_c.picRotate->ScaleHeight();
    const uint32_t srcDc = m_c.picRot->hDC();
    const uint32_t source = m_c.picRot->Image().Handle();
    const int16_t v = m_c.HScroll3->Value();
    // Bit 0 masks, bit 1 smooths.
    const auto flags = int16_t(m_c.chkRotMask->Value() + 2 * m_c.chkRotSmooth->Value());
    const double angle = v / 10.0;
    effects::ZemRotate(dstDc, roundHalfEven(sw) / 2, roundHalfEven(sh) / 2, srcDc, source,
                       kMaskColour, angle, flags);
    m_form.form->setWindowTitle(durationCaption(elapsedSince(*m_form.StartTick), false));
    m_c.picRotate->Refresh();
    m_c.labAngle->setCaption(angleCaption(m_c.HScroll3->Value()));
    m_c.labAngle->Refresh();
}

void RotatePage::HScroll3_Change() { DrawRotation(); }

void RotatePage::HScroll3_Scroll() { DrawRotation(); }

void RotatePage::chkRotMask_Click() { DrawRotation(); }

void RotatePage::chkRotSmooth_Click() { DrawRotation(); }

}  // namespace pages
