// SPDX-License-Identifier: MIT
#include "labelwidget.h"

namespace platform::qt {

// Sets up wrapped, top-left text that shows markup literally and lets mouse events through.
LabelWidget::LabelWidget(QWidget *parent) : QLabel(parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

}  // namespace platform::qt
