// SPDX-License-Identifier: MIT
// A graphics-handle drawing context owned by a C++ object.
#pragma once

#include "zemgfx.h"

namespace platform {

// Owns one DC of the handle table; the bitmap selected into it is not owned. Move-only.
class DeviceContext {
public:
    // A DC with no bitmap selected. A failure goes to the error report and leaves it empty.
    DeviceContext();
    ~DeviceContext();

    DeviceContext(DeviceContext &&other) noexcept;
    DeviceContext &operator=(DeviceContext &&other) noexcept;
    DeviceContext(const DeviceContext &) = delete;
    DeviceContext &operator=(const DeviceContext &) = delete;

    // Selects the bitmap (0 deselects).
    void select(gfx_handle bitmap);

    // The DC's handle, the value passed to the effects library as a device context.
    gfx_handle Handle() const { return m_handle; }

private:
    gfx_handle m_handle = 0;
};

}  // namespace platform
