// SPDX-License-Identifier: MIT
#include "label.h"

namespace platform {

// Caption is answered from the copy kept here, while setCaption also passes the text to the native
// control behind peer().
Label::Label(Control &container) : Control(&container, toolkit::Kind::Label) {}

std::string Label::Caption() const { return m_caption; }

void Label::setCaption(const std::string &caption) {
    m_caption = caption;
    toolkit::setText(peer(), caption);
}

void Label::Refresh() { toolkit::repaintNow(peer()); }

}  // namespace platform
