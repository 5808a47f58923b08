// SPDX-License-Identifier: MIT
#include "frame.h"

#include <algorithm>

namespace platform {
namespace {

// Stacking keys: frames made later lie in front of those made before; ZOrder puts a frame in
// front of (or behind) every key given so far.
long long g_made = 0;
long long g_front = 1LL << 40;
long long g_back = -1;

bool contains(const Rect &outer, const Rect &inner) {
    return outer.left <= inner.left && outer.top <= inner.top &&
           outer.left + outer.width >= inner.left + inner.width &&
           outer.top + outer.height >= inner.top + inner.height;
}

}  // namespace

Frame::Frame(Control &container)
    : Control(&container, toolkit::Kind::Frame), m_stacking(++g_made) {}

std::string Frame::Caption() const { return m_caption; }

void Frame::setCaption(const std::string &caption) {
    m_caption = caption;
    toolkit::setText(peer(), caption);
}

// A visible frame that a frame in front of it covers whole cannot be seen: it takes no input.
void Frame::ZOrder(int Position) {
    m_stacking = Position == 0 ? g_front++ : g_back--;
    toolkit::stack(peer(), Position == 0);
    std::vector<Frame *> frames;
    for (Control *sibling : container()->children())
        if (auto *frame = dynamic_cast<Frame *>(sibling); frame != nullptr && frame->Visible())
            frames.push_back(frame);
    std::sort(frames.begin(), frames.end(),
              [](const Frame *a, const Frame *b) { return a->m_stacking > b->m_stacking; });
    std::vector<Rect> above;
    for (Frame *frame : frames) {
        const Rect place = frame->geometry();
        toolkit::setCovered(frame->peer(),
                            std::any_of(above.begin(), above.end(),
                                        [&](const Rect &r) { return contains(r, place); }));
        above.push_back(place);
    }
}

}  // namespace platform
