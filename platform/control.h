// SPDX-License-Identifier: MIT
// What every forms control has: a name, a place in its container, visibility, and the
// toolkit's native control behind it.
#pragma once

#include <string>
#include <vector>

#include "geometry.h"
#include "toolkit.h"

namespace platform {

// A control is owned by its container (a window or a frame), which destroys it with itself;
// a window owns itself. Controls are neither copied nor moved: events and the native control
// refer to them by address.
class Control : private toolkit::Receiver {
public:
    virtual ~Control();
    Control(const Control &) = delete;
    Control &operator=(const Control &) = delete;

    // The control's name, by which tests and tools find it ("HScroll1", "optMenu0").
    const std::string &Name() const { return m_name; }
    void setName(const std::string &name);

    // Place and size in pixels, relative to the container's client area.
    Rect geometry() const { return m_geometry; }
    void setGeometry(const Rect &rect);

    // Whether the control itself is set visible (true inside a page that lies behind another).
    bool Visible() const { return m_visible; }
    void setVisible(bool visible);

    Control *container() const { return m_container; }
    // The controls this one contains, in creation order.
    const std::vector<Control *> &children() const { return m_children; }
    // The native control; only the toolkit and its tests look inside.
    toolkit::Peer *peer() const { return m_peer; }

protected:
    // Makes the native control of the kind; the new control is owned by `container` (nullptr
    // for a window).
    Control(Control *container, toolkit::Kind kind);

    // What the user did to the native control.
    virtual void onGesture(const toolkit::Gesture &) {}
    // After setGeometry, with the new place already in geometry().
    virtual void geometryChanged() {}

    bool m_visible = true;

private:
    void gesture(const toolkit::Gesture &gesture) final;

    Control *m_container;
    std::vector<Control *> m_children;  // owned, in creation order
    toolkit::Peer *m_peer = nullptr;
    std::string m_name;
    Rect m_geometry;
    bool m_destroying = false;
};

}  // namespace platform
