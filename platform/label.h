// SPDX-License-Identifier: MIT
// The label: fixed text in a fixed box.
#pragma once

#include <string>

#include "control.h"

namespace platform {

// Text from the top-left corner, wrapped at word boundaries to the label's width; what does
// not fit the height is cut off. The mouse passes through to what lies beneath.
class Label : public Control {
public:
    explicit Label(Control &container);

    std::string Caption() const;
    void setCaption(const std::string &caption);
    // Paints the label now, without handling any other event.
    void Refresh();

private:
    std::string m_caption;
};

}  // namespace platform
