// SPDX-License-Identifier: MIT
// The Qt widget behind Label: fixed text in a fixed box.
#pragma once

#include <QLabel>

namespace platform::qt {

// Text from the top-left corner, wrapped at word boundaries to the label's width; what does
// not fit the height is cut off. The mouse passes through to what lies beneath, as it does for
// the classic windowless label.
class LabelWidget : public QLabel {
public:
    explicit LabelWidget(QWidget *parent = nullptr);

    QString Caption() const { return text(); }
    void setCaption(const QString &caption) { setText(caption); }
    // Paints the label now, without handling any other event.
    void Refresh() { repaint(); }
};

}  // namespace platform::qt
