// SPDX-License-Identifier: MIT
// The frame: a captioned, opaque container.
#pragma once

#include <string>

#include "control.h"

namespace platform {

// A container drawn as a group box that fills its background, so a frame in front hides the
// frames stacked behind it.
//
// Only what the user can see takes input: once ZOrder has stacked the frames of a container,
// a frame that a frame above it covers whole is disabled, so none of its controls takes
// focus, keys or clicks; it is enabled again when it comes out from under the cover.
class Frame : public Control {
public:
    explicit Frame(Control &container);

    std::string Caption() const;
    void setCaption(const std::string &caption);
    // Position 0 brings the frame in front of its siblings, any other sends it behind them.
    void ZOrder(int Position = 0);

private:
    std::string m_caption;
    long long m_stacking;  // higher is further in front
};

}  // namespace platform
