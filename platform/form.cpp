// SPDX-License-Identifier: MIT
#include "form.h"

namespace platform {

// A window has no container, so no parent control deletes it; Visible() starts false here,
// overriding Control's default of true, until the window is shown.
Form::Form() : Control(nullptr, toolkit::Kind::Window) { m_visible = false; }

Form::~Form() = default;

std::string Form::Caption() const { return m_caption; }

void Form::setCaption(const std::string &caption) {
    m_caption = caption;
    toolkit::setText(peer(), caption);
}

void Form::setIcon(const char *name) { toolkit::setIcon(peer(), name); }

void Form::setClientSize(Size size) { toolkit::setClientSize(peer(), size); }

// Each pointer must be non-null, as it is dereferenced to collect the native controls in the same
// sequence.
void Form::setTabOrder(const std::vector<Control *> &order) {
    std::vector<toolkit::Peer *> peers;
    for (const Control *control : order) peers.push_back(control->peer());
    toolkit::setTabOrder(peers);
}

void Form::show() {
    m_visible = true;
    toolkit::show(peer());
}

}  // namespace platform
