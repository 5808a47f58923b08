// SPDX-License-Identifier: MIT
// The window: caption, icon, fixed client size, tab order.
#pragma once

#include <string>
#include <vector>

#include "control.h"

namespace platform {

// A top-level window. It is first placed where the system puts new windows and cannot be
// resized by the user. Closing it ends the event loop.
class Form : public Control {
public:
    Form();
    ~Form() override;

    // The window caption (UTF-8).
    std::string Caption() const;
    void setCaption(const std::string &caption);
    // The window's icon: the icon embedded in the program under `name` ("demo.ico").
    void setIcon(const char *name);
    // The size of the client area, which the user cannot change.
    void setClientSize(Size size);
    // The order in which Tab visits the given controls, first to last.
    void setTabOrder(const std::vector<Control *> &order);
    void show();

private:
    std::string m_caption;
};

}  // namespace platform
