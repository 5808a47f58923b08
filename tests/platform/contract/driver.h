// SPDX-License-Identifier: MIT
// What the controls' contract suite asks of a toolkit's test driver: real input, delivered the
// way the toolkit delivers the user's (synthetic events on Qt, window messages on Win32), and
// the little the suite must read back that the forms API does not show.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {
class Bitmap;
class Control;
class Form;
class HScrollBar;
class PictureBox;
}  // namespace platform

namespace contract {

enum class Key { Space, Left, Right, Up, Down, PageUp, PageDown, Home, End, Tab };

// The parts of a scroll bar a click can land on; the track halves are clicked at their far end.
enum class Part { LeftArrow, RightArrow, TrackLeft, TrackRight };

class Driver {
public:
    virtual ~Driver() = default;

    // Shows the window and waits until it is on the screen.
    virtual void show(platform::Form &form) = 0;
    // A left click near the control's left end (on a check box's mark), half-way down, delivered to
    // whatever the toolkit finds there (a control behind another, or disabled, gets nothing).
    virtual void click(platform::Form &form, platform::Control &control) = 0;
    // Gives the control the keyboard focus and presses and releases the key.
    virtual void press(platform::Control &control, Key key) = 0;
    // Presses and releases Tab in the window, as its event loop would take it.
    virtual void tab(platform::Form &form) = 0;
    virtual bool hasFocus(const platform::Control &control) = 0;

    virtual void click(platform::HScrollBar &bar, Part part) = 0;
    // Presses the thumb, moves the pointer by each offset (pixels from the press, along the
    // bar) in turn, and releases it where it last was.
    virtual void drag(platform::HScrollBar &bar, const std::vector<int> &offsets) = 0;

    // Moves the pointer over the box to (x, y), in pixels of its drawing area.
    virtual void movePointer(platform::PictureBox &box, int x, int y) = 0;
    // The colour the toolkit fills a picture box's background with, as a pixel (X = 0xFF).
    virtual uint32_t background(platform::PictureBox &box) = 0;

    // A bitmap's pixels, rows top first, and writing them.
    virtual std::vector<uint32_t> pixels(const platform::Bitmap &bitmap) = 0;
    virtual void write(const platform::Bitmap &bitmap, const std::vector<uint32_t> &pixels) = 0;
};

// The driver of the toolkit the suite is built with.
Driver &driver();

}  // namespace contract
