// SPDX-License-Identifier: MIT
// The toolkit's native controls on the DOM: each peer is an element made by dom.js, known here
// by its number; gestures come back through zem_web_gesture.
#include <emscripten/emscripten.h>

#include <string>
#include <vector>

#include "toolkit.h"

namespace platform::toolkit {

// Carries the toolkit's calls on native controls to the page's ZemDom object and brings the user's
// input back. Going out, a function takes the id from its Peer and hands it to a small EM_JS
// function, which converts the arguments for JavaScript and calls ZemDom. Coming back,
// zem_web_gesture receives the Peer's address that createPeer passed along, packs the plain
// numbers into a Gesture and gives it to the receiver. A Peer therefore has to stay at one address
// from createPeer until destroyPeer.
struct Peer {
    int id = 0;
    Receiver *receiver = nullptr;
};

}  // namespace platform::toolkit

// clang-format off
EM_JS(int, zem_dom_create, (int kind, int container, void *native), {
    return ZemDom.create(kind, container, native);
});
EM_JS(void, zem_dom_destroy, (int id), { ZemDom.destroy(id); });
// UTF8ToString copies the text out of the program's memory during the call, so the C string need
// not outlive it.
EM_JS(void, zem_dom_set_name, (int id, const char *name), {
    ZemDom.setName(id, UTF8ToString(name));
});
EM_JS(void, zem_dom_set_geometry, (int id, int left, int top, int width, int height), {
    ZemDom.setGeometry(id, left, top, width, height);
});
EM_JS(void, zem_dom_set_visible, (int id, bool visible), { ZemDom.setVisible(id, visible); });
EM_JS(void, zem_dom_set_covered, (int id, bool covered), { ZemDom.setCovered(id, covered); });
EM_JS(void, zem_dom_stack, (int id, bool inFront), { ZemDom.stack(id, inFront); });
EM_JS(void, zem_dom_set_text, (int id, const char *text), {
    ZemDom.setText(id, UTF8ToString(text));
});
EM_JS(int, zem_dom_natural_width, (int id), { return ZemDom.naturalWidth(id); });
EM_JS(void, zem_dom_set_checked, (int id, bool checked), { ZemDom.setChecked(id, checked); });
EM_JS(void, zem_dom_set_scroll_range, (int id, int min, int max, int page), {
    ZemDom.setScrollRange(id, min, max, page);
});
EM_JS(void, zem_dom_set_scroll_position, (int id, int position), {
    ZemDom.setScrollPosition(id, position);
});
EM_JS(void, zem_dom_set_canvas, (int id, uint32_t bitmap), { ZemDom.setCanvas(id, bitmap); });
// JavaScript's 32-bit operators give signed results, and a pixel with X = 0xFF has its top bit
// set: `>>> 0` turns -16777216 into 4278190080, which is 0xFF000000.
EM_JS(uint32_t, zem_dom_background, (void), { return ZemDom.background() >>> 0; });
EM_JS(void, zem_dom_repaint, (int id), { ZemDom.repaint(id); });
EM_JS(void, zem_dom_set_icon, (int id, const char *name), {
    ZemDom.setIcon(id, UTF8ToString(name));
});
EM_JS(void, zem_dom_set_client_size, (int id, int width, int height), {
    ZemDom.setClientSize(id, width, height);
});
// HEAP32 is indexed in 4-byte elements, hence the shift: ids at address 4096 start at element
// 1024. subarray is only a view of that memory, so Array.from copies the ids before the caller's
// vector is freed.
EM_JS(void, zem_dom_set_tab_order, (const int *ids, int count), {
    ZemDom.setTabOrder(Array.from(HEAP32.subarray(ids >> 2, (ids >> 2) + count)));
});
EM_JS(void, zem_dom_show, (int id), { ZemDom.show(id); });
// clang-format on

// A gesture from dom.js, for the peer at `native`.
extern "C" EMSCRIPTEN_KEEPALIVE void zem_web_gesture(platform::toolkit::Peer *peer, int type,
                                                     int position, float x, float y,
                                                     float areaWidth, float areaHeight, int held) {
    using platform::toolkit::Gesture;
    if (peer == nullptr || peer->receiver == nullptr) return;
    Gesture g;
    // The number follows the declaration order of Gesture::Type, from Click = 0 to PointerMoved =
    // 9, so reordering the enumerators changes what a number from JavaScript means.
    g.type = Gesture::Type(type);
    g.position = position;
    g.x = x, g.y = y, g.areaWidth = areaWidth, g.areaHeight = areaHeight;
    g.held = held;
    peer->receiver->gesture(g);
}

namespace platform::toolkit {

Peer *createPeer(Kind kind, Peer *container, Receiver *receiver) {
    auto *peer = new Peer;
    // Set before the element exists, so that a gesture arriving during creation already finds its
    // receiver.
    peer->receiver = receiver;
    peer->id = zem_dom_create(int(kind), container ? container->id : 0, peer);
    return peer;
}

void destroyPeer(Peer *peer) {
    if (peer == nullptr) return;
    // Cleared before the element goes, since its removal may still raise events; the Peer is
    // deleted last because zem_web_gesture reads it to see the cleared receiver.
    peer->receiver = nullptr;  // reports nothing from here on
    zem_dom_destroy(peer->id);
    delete peer;
}

void setName(Peer *peer, const std::string &name) {
    if (peer) zem_dom_set_name(peer->id, name.c_str());
}
void setGeometry(Peer *peer, const Rect &r) {
    if (peer) zem_dom_set_geometry(peer->id, r.left, r.top, r.width, r.height);
}
void setVisible(Peer *peer, bool visible) {
    if (peer) zem_dom_set_visible(peer->id, visible);
}
void setCovered(Peer *peer, bool covered) {
    if (peer) zem_dom_set_covered(peer->id, covered);
}
void stack(Peer *peer, bool inFront) {
    if (peer) zem_dom_stack(peer->id, inFront);
}
void setText(Peer *peer, const std::string &text) {
    if (peer) zem_dom_set_text(peer->id, text.c_str());
}
int naturalWidth(const Peer *peer) { return peer ? zem_dom_natural_width(peer->id) : 0; }
void setChecked(Peer *peer, bool checked) {
    if (peer) zem_dom_set_checked(peer->id, checked);
}
void setScrollRange(Peer *peer, int min, int max, int page) {
    if (peer) zem_dom_set_scroll_range(peer->id, min, max, page);
}
void setScrollPosition(Peer *peer, int position) {
    if (peer) zem_dom_set_scroll_position(peer->id, position);
}
void setCanvas(Peer *peer, uintptr_t bitmap) {
    // Handles have 32 significant bits, so the cast loses nothing.
    if (peer) zem_dom_set_canvas(peer->id, uint32_t(bitmap));
}
uint32_t canvasBackground(const Peer *) { return zem_dom_background(); }
void repaintNow(Peer *peer) {
    if (peer) zem_dom_repaint(peer->id);
}
void setIcon(Peer *window, const char *name) {
    if (window) zem_dom_set_icon(window->id, name);
}
void setClientSize(Peer *window, Size size) {
    if (window) zem_dom_set_client_size(window->id, size.width, size.height);
}
void setTabOrder(const std::vector<Peer *> &order) {
    std::vector<int> ids;
    // A null peer keeps its place in the list as id 0.
    for (const Peer *p : order) ids.push_back(p ? p->id : 0);
    zem_dom_set_tab_order(ids.data(), int(ids.size()));
}
void show(Peer *window) {
    if (window) zem_dom_show(window->id);
}

}  // namespace platform::toolkit
