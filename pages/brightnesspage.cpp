// SPDX-License-Identifier: MIT
#include "brightnesspage.h"

#include <QObject>
#include <QString>
#include <QWidget>

#include "bitmap.h"
#include "effects.h"
#include "formtext.h"
#include "hscrollbar.h"
#include "label.h"
#include "picture.h"
#include "picturebox.h"
#include "ticks.h"

namespace pages {

BrightnessPage::BrightnessPage(const PageContext &context, const Controls &controls)
    : m_form(context), m_c(controls) {
    QObject::connect(m_c.HScroll1, &platform::HScrollBar::Change, m_c.HScroll1,
                     [this] { HScroll1_Change(); });
    QObject::connect(m_c.HScroll1, &platform::HScrollBar::Scroll, m_c.HScroll1,
                     [this] { HScroll1_Scroll(); });
}

void BrightnessPage::ApplyBrightness() {
    // The timed span covers reading the controls and the call; the backing image is not
    // cleared first, since the library rewrites all of it from the photo.
    *m_form.StartTick = int32_t(platform::GetTickCount());
    const uint32_t dc = m_c.picBrightness->hDC();
    const uint32_t image = m_c.picBrightness->Image().Handle();
    const uint32_t sameDc = m_c.picBrightness->hDC();
    const uint32_t photo = m_c.picBrightness->Picture().Handle();
    const int32_t level = m_c.HScroll1->Value();
    effects::ZemBrightness(dc, image, sameDc, photo, 0, level, 0);
    m_form.form->setWindowTitle(durationCaption(elapsedSince(*m_form.StartTick), true));
    m_c.picBrightness->Refresh();
    m_c.labBrightness->setCaption(QStringLiteral("Brightness-level: ") +
                                  QString::number(m_c.HScroll1->Value()));
    m_c.labBrightness->Refresh();
}

void BrightnessPage::HScroll1_Change() { ApplyBrightness(); }

void BrightnessPage::HScroll1_Scroll() { ApplyBrightness(); }

}  // namespace pages
