// SPDX-License-Identifier: MIT
#include "brightnesspage.h"

#include <string>

#include "bitmap.h"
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

BrightnessPage::BrightnessPage(platform::Form *form, FormFields *fields, const Controls &controls)
    : m_form(form), m_fields(fields), m_controls(controls) {
    m_controls.HScroll1->Change.connect([this] { HScroll1_Change(); });
    m_controls.HScroll1->Scroll.connect([this] { HScroll1_Scroll(); });
}

void BrightnessPage::ApplyBrightness() {
    // The timed span covers reading the controls and the call; the backing image is not
    // cleared first, since the library rewrites all of it from the photo.
    m_fields->StartTick = int32_t(platform::GetTickCount());
    const uint32_t dc = m_controls.picBrightness->hDC();
    const uint32_t image = m_controls.picBrightness->Image().Handle();
    const uint32_t sameDc = m_controls.picBrightness->hDC();
    const uint32_t photo = m_controls.picBrightness->Picture().Handle();
    const int32_t level = m_controls.HScroll1->Value();
    effects::ZemBrightness(dc, image, sameDc, photo, 0, level, 0);
    m_form->setCaption(durationCaption(elapsedSince(m_fields->StartTick), true));
    m_controls.picBrightness->Refresh();
    m_controls.labBrightness->setCaption("Brightness-level: " +
                                         std::to_string(m_controls.HScroll1->Value()));
    m_controls.labBrightness->Refresh();
}

void BrightnessPage::HScroll1_Change() { ApplyBrightness(); }

void BrightnessPage::HScroll1_Scroll() { ApplyBrightness(); }

}  // namespace pages
