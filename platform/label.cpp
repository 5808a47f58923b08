// SPDX-License-Identifier: MIT
#include "label.h"

namespace platform {

// PlainText stops Qt from detecting markup in a caption, so tags show as typed.
Label::Label(QWidget *parent) : QLabel(parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

}  // namespace platform
