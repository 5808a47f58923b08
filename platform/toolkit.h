// SPDX-License-Identifier: MIT
// The small parts each toolkit (qt/, win32/, web/; gfxtable.cpp has the bitmaps and drawing
// contexts that Qt and the web share) supplies to the forms runtime of this folder, which holds
// every rule of the controls: a native control is created, placed, given text, a check mark, a
// scroll range or a bitmap to paint, and reports raw gestures; the control that owns it decides
// what they mean. Nothing here names a toolkit's types.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry.h"

namespace platform::toolkit {

// The system's millisecond counter, modulo 2^32.
uint32_t systemTicks();

// Shows the message to the user as the platform does and ends the program with status 1.
[[noreturn]] void showErrorAndExit(const std::string &message);

// Bitmaps: 32 bits a pixel, bytes B, G, R, X, rows top first. A handle is 0 for none; the
// handles have 32 significant bits, as the effects library takes them.

// A new opaque black width × height bitmap (1 <= width, height), or 0 with *failure saying why.
uintptr_t createBitmap(int32_t width, int32_t height, std::string *failure);
void destroyBitmap(uintptr_t bitmap);

// A bitmap's pixels, reachable until unlockPixels. data is nullptr when the bitmap is unknown.
struct Pixels {
    uint32_t *data = nullptr;
    int32_t width = 0, height = 0;
    int32_t stride = 0;  // bytes from one row to the next
    void *lock = nullptr;
};
Pixels lockPixels(uintptr_t bitmap);
void unlockPixels(Pixels &pixels);

// Drawing contexts, which the effects library draws into: one selects at most one bitmap.
uintptr_t createDrawingContext();
// Selects the bitmap (0: none) into the context.
void selectBitmap(uintptr_t context, uintptr_t bitmap);
void destroyDrawingContext(uintptr_t context);

// A native control; each toolkit defines it.
struct Peer;

enum class Kind { Window, Frame, Label, CheckBox, OptionButton, ScrollBar, PictureBox };

// Buttons and modifier keys held during a pointer move.
enum Held : int {
    LeftButton = 1,
    RightButton = 2,
    MiddleButton = 4,
    ShiftKey = 8,
    ControlKey = 16,
    AltKey = 32,
};

// What the user did to a native control, before any rule of the forms runtime applies.
struct Gesture {
    enum Type {
        Click,          // a check box or option button was clicked or chosen with the keyboard
        LineLeft,       // a scroll bar's left arrow (or key)
        LineRight,      // its right arrow
        PageLeft,       // the track left of the thumb
        PageRight,      // the track right of the thumb
        First,          // the Home key
        Last,           // the End key
        ThumbMoved,     // the thumb dragged to `position`
        ThumbReleased,  // the thumb let go at `position`
        PointerMoved,   // the pointer moved over a picture box (or anywhere, captured)
    };
    Type type = Click;
    int position = 0;  // ThumbMoved, ThumbReleased: in the range of setScrollRange
    // PointerMoved: relative to the top-left of the drawing area (the box less its border), in
    // the toolkit's own units, with the drawing area's size in the same units.
    float x = 0, y = 0, areaWidth = 0, areaHeight = 0;
    int held = 0;  // PointerMoved: Held bits
};

// Where a native control reports its gestures (the forms control that owns it). A peer
// reports nothing once destroyPeer has begun.
class Receiver {
public:
    virtual void gesture(const Gesture &gesture) = 0;

protected:
    ~Receiver() = default;
};

// A native control of the kind, a child of `container` (nullptr for the window), shown unless
// it is the window, laid out at 0, 0 with no size. nullptr when the toolkit cannot make it (it
// has gone to the error report); every function below takes nullptr and does nothing.
Peer *createPeer(Kind kind, Peer *container, Receiver *receiver);
void destroyPeer(Peer *peer);

// The name tests and tools find it by.
void setName(Peer *peer, const std::string &name);
// Place and size in logical pixels (1/96 inch), relative to the container's client area.
void setGeometry(Peer *peer, const Rect &rect);
void setVisible(Peer *peer, bool visible);
// A frame that a sibling in front covers whole: it takes no input (and need not be painted).
void setCovered(Peer *peer, bool covered);
// Stacks the peer in front of its siblings, or behind them.
void stack(Peer *peer, bool inFront);
// The window's caption, a frame's title, the text of a label, check box or button (UTF-8).
void setText(Peer *peer, const std::string &text);
// The width a check box needs to show its text whole, with its mark and focus indicator.
int naturalWidth(const Peer *peer);
void setChecked(Peer *peer, bool checked);
// A scroll bar's positions min..max, the thumb covering `page` of them.
void setScrollRange(Peer *peer, int min, int max, int page);
void setScrollPosition(Peer *peer, int position);
// The bitmap a picture box paints in its drawing area (0: the background colour).
void setCanvas(Peer *peer, uintptr_t bitmap);
// The background colour of a picture box, as a pixel (X = 0xFF).
uint32_t canvasBackground(const Peer *peer);
// Paints the peer now, without handling any other event.
void repaintNow(Peer *peer);

// The window: its icon (embedded in the program under `name`), a client area the user cannot
// resize, the order Tab visits its controls in, and showing it.
void setIcon(Peer *window, const char *name);
void setClientSize(Peer *window, Size size);
void setTabOrder(const std::vector<Peer *> &order);
void show(Peer *window);

}  // namespace platform::toolkit
