// SPDX-License-Identifier: MIT
// The Qt widget behind Frame: a captioned, opaque group box.
#pragma once

#include <QGroupBox>

namespace platform::qt {

// A group box that fills its background, so a frame in front hides the frames stacked
// behind it. The caption is the group box's title.
//
// Only what the user can see takes input: once ZOrder has stacked the frames of a container,
// a frame that a frame above it covers whole is disabled, so none of its controls takes
// focus, keys or clicks; it is enabled again when it comes out from under the cover.
class FrameWidget : public QGroupBox {
public:
    explicit FrameWidget(QWidget *parent = nullptr);

    // Position 0 brings the frame in front of its siblings, any other sends it behind them.
    void ZOrder(int Position = 0);
};

}  // namespace platform::qt
