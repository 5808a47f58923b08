// SPDX-License-Identifier: MIT
#include "rotatepage.h"

#include "bitmap.h"
#include "checkbox.h"
#include "effects.h"
#include "form.h"
#include "formfields.h"
#include "formtext.h"
#include "hscrollbar.h"
#include "label.h"
#include "picturebox.h"
#include "ticks.h"
#include "zemcbmp.h"

namespace pages {

// Redraws the rotation from the slider and both check boxes; each handler just calls DrawRotation,
// which reads the controls afresh and leaves only StartTick behind in the shared fields. The
// control pointers must be set before construction, because the constructor dereferences four of
// them. The lambdas hold this, so the page must not move or die while events can still arrive.
RotatePage::RotatePage(platform::Form *form, FormFields *fields, const Controls &controls)
    : m_form(form), m_fields(fields), m_controls(controls) {
    m_controls.HScroll3->Change.connect([this] { HScroll3_Change(); });
    m_controls.HScroll3->Scroll.connect([this] { HScroll3_Scroll(); });
    m_controls.chkRotMask->Click.connect([this] { chkRotMask_Click(); });
    m_controls.chkRotSmooth->Click.connect([this] { chkRotSmooth_Click(); });
}

void RotatePage::DrawRotation() {
    m_controls.picRotate->Cls();
    m_fields->StartTick = int32_t(platform::GetTickCount());
    const uint32_t dstDc = m_controls.picRotate->hDC();
    const float sw = m_controls.picRotate->ScaleWidth();
    const float sh = m_controls.picRotate->ScaleHeight();
    const uint32_t srcDc = m_controls.picRot->hDC();
    const uint32_t source = m_controls.picRot->Image().Handle();
    const int16_t v = m_controls.HScroll3->Value();
    // The two flags are independent and joined by OR, so either, both or neither may be set.
    const auto flags = int16_t((m_controls.chkRotMask->Value() != 0 ? ZEM_ROTATE_MASK : 0) |
                               (m_controls.chkRotSmooth->Value() != 0 ? ZEM_ROTATE_SMOOTH : 0));
    // Dividing by 10.0 keeps the tenths: -125 gives -12.5, where integer division would give -12.
    const double angle = v / 10.0;
    effects::ZemRotate(dstDc, roundHalfEven(sw) / 2, roundHalfEven(sh) / 2, srcDc, source,
                       kMaskColour, angle, flags);
    // The elapsed time is read before Refresh, so painting is not counted.
    m_form->setCaption(durationCaption(elapsedSince(m_fields->StartTick), false));
    m_controls.picRotate->Refresh();
    m_controls.labAngle->setCaption(angleCaption(m_controls.HScroll3->Value()));
    m_controls.labAngle->Refresh();
}

void RotatePage::HScroll3_Change() { DrawRotation(); }

void RotatePage::HScroll3_Scroll() { DrawRotation(); }

void RotatePage::chkRotMask_Click() { DrawRotation(); }

void RotatePage::chkRotSmooth_Click() { DrawRotation(); }

}  // namespace pages
