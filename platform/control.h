// SPDX-License-Identifier: MIT
// What every forms control has: a name, a place in its container, visibility, and the
// toolkit's control behind it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "geometry.h"

namespace platform {

// A control is owned by its container (a window or a frame), which destroys it with itself;
// a window owns itself. Controls are neither copied nor moved: events and the toolkit's
// control refer to them by address.
class Control {
public:
    // The toolkit's control behind this one (a widget on Qt, a window on Win32). Each
    // implementation defines it; only that implementation and its tests look inside.
    struct Native;

    virtual ~Control();
    Control(const Control &) = delete;
    Control &operator=(const Control &) = delete;

    // The control's name, by which tests and tools find it ("HScroll1", "optMenu0").
    const std::string &Name() const { return m_name; }
    void setName(const std::string &name);

    // Place and size in pixels, relative to the container's client area.
    Rect geometry() const;
    void setGeometry(const Rect &rect);

    // Whether the control itself is set visible (true inside a page that lies behind another).
    bool Visible() const;
    void setVisible(bool visible);

    Control *container() const { return m_container; }
    Native &native() const { return *m_native; }

protected:
    // Takes the toolkit's control; the new control is owned by `container` (nullptr for a
    // window).
    Control(Control *container, std::unique_ptr<Native> native);

private:
    Control *m_container;
    std::vector<Control *> m_children;  // owned, in creation order
    std::unique_ptr<Native> m_native;
    std::string m_name;
};

}  // namespace platform
