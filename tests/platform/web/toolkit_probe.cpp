// SPDX-License-Identifier: MIT
// A page of native controls made straight with the web toolkit's primitives (toolkit.h), for
// toolkit_test.py: every gesture a control reports is appended to window.zemGestures as
// {peer, type, position, x, y, w, h, held}, and nothing else happens, so the test sees what the
// toolkit reports before any rule of the forms runtime applies (a clicked check box stays
// unticked, a scroll bar's thumb stays where it was put).
#include <emscripten/emscripten.h>

#include <cstdint>
#include <string>

#include "toolkit.h"

namespace tk = platform::toolkit;

// clang-format off
EM_JS(void, zem_probe_record, (const char *peer, int type, int position, float x, float y,
                               float w, float h, int held), {
    (window.zemGestures = window.zemGestures || []).push(
        {peer: UTF8ToString(peer), type, position, x, y, w, h, held});
});
// clang-format on

namespace {

class Recorder : public tk::Receiver {
public:
    explicit Recorder(const char *name) : m_name(name) {}
    void gesture(const tk::Gesture &g) override {
        zem_probe_record(m_name.c_str(), int(g.type), g.position, g.x, g.y, g.areaWidth,
                         g.areaHeight, g.held);
    }

private:
    std::string m_name;
};

tk::Peer *make(tk::Kind kind, tk::Peer *container, const char *name, platform::Rect rect,
               const char *text = nullptr) {
    auto *peer = tk::createPeer(kind, container, new Recorder(name));  // lives with the page
    tk::setName(peer, name);
    tk::setGeometry(peer, rect);
    if (text) tk::setText(peer, text);
    return peer;
}

}  // namespace

int main() {
    tk::Peer *window = tk::createPeer(tk::Kind::Window, nullptr, new Recorder("window"));
    tk::setName(window, "probe");
    tk::setClientSize(window, {393, 506});
    tk::setText(window, "Probe caption");
    tk::Peer *left = make(tk::Kind::OptionButton, window, "left", {8, 8, 89, 25}, "Left");
    tk::Peer *right = make(tk::Kind::OptionButton, window, "right", {104, 8, 89, 25}, "Right");
    tk::setChecked(left, true);
    tk::Peer *frame = make(tk::Kind::Frame, window, "frame", {8, 48, 377, 441}, "Frame");
    tk::Peer *box = make(tk::Kind::PictureBox, frame, "box", {16, 24, 324, 244});
    tk::Peer *bar = make(tk::Kind::ScrollBar, frame, "bar", {16, 288, 321, 17});
    tk::setScrollRange(bar, -255, 255, 32);
    tk::setScrollPosition(bar, 0);
    tk::Peer *check = make(tk::Kind::CheckBox, frame, "check", {16, 312, 81, 17}, "Mask Color");
    make(tk::Kind::Label, frame, "label", {16, 336, 321, 81}, "A label that wraps over lines.");
    tk::Peer *covered = make(tk::Kind::Frame, window, "covered", {8, 48, 377, 441}, "Behind");
    make(tk::Kind::CheckBox, covered, "hidden-check", {16, 312, 81, 17}, "Behind");
    tk::stack(covered, false);
    tk::stack(frame, true);
    tk::setCovered(covered, true);

    // A 320 × 240 bitmap whose every pixel differs from its neighbours: B = x, G = y, R = x ^ y.
    std::string failure;
    const uintptr_t bitmap = tk::createBitmap(320, 240, &failure);
    tk::Pixels pixels = tk::lockPixels(bitmap);
    for (int32_t y = 0; y < pixels.height; ++y)
        for (int32_t x = 0; x < pixels.width; ++x)
            pixels.data[size_t(y) * size_t(pixels.stride / 4) + size_t(x)] =
                0xFF000000u | uint32_t((x ^ y) & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 |
                uint32_t(x & 0xFF);
    tk::unlockPixels(pixels);
    tk::setCanvas(box, bitmap);
    tk::setTabOrder({left, right, bar, check});
    tk::show(window);
    return 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE uint32_t zem_probe_ticks() { return tk::systemTicks(); }
extern "C" EMSCRIPTEN_KEEPALIVE void zem_probe_error() { tk::showErrorAndExit("Probe error"); }
