// SPDX-License-Identifier: MIT
// The Rotate page: the rotation source drawn rotated in the middle of the photo.
#pragma once

namespace platform {
class Form;
class CheckBox;
class HScrollBar;
class Label;
class PictureBox;
}  // namespace platform

namespace pages {

struct FormFields;

class RotatePage {
public:
    struct Controls {
        platform::PictureBox *picRotate = nullptr;
        platform::PictureBox *picRot = nullptr;    // hidden; holds the rotation source
        platform::HScrollBar *HScroll3 = nullptr;  // the angle in tenths of a degree
        platform::CheckBox *chkRotMask = nullptr;
        platform::CheckBox *chkRotSmooth = nullptr;
        platform::Label *labAngle = nullptr;
    };

    RotatePage(platform::Form *form, FormFields *fields, const Controls &controls);

    // Resets picRotate to the photo and draws the rotation source onto it at HScroll3.Value / 10
    // degrees around the canvas centre, masked and smoothed as the check boxes say; timed.
    void DrawRotation();

    void HScroll3_Change();
    void HScroll3_Scroll();
    void chkRotMask_Click();
    void chkRotSmooth_Click();

private:
    platform::Form *m_form;  // the window: its caption shows each redraw's duration
    FormFields *m_fields;
    Controls m_controls;
};

}  // namespace pages
