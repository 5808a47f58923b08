// SPDX-License-Identifier: MIT
#include "devicecontext.h"

#include <QString>
#include <utility>

#include "errorreport.h"

namespace platform {
namespace {

// Ties a drawing context in the handle table to the lifetime of one C++ object. Handle 0 marks an
// empty object, left by a failed creation or a move, and selecting or destroying then does
// nothing. Failures to create or select are reported here and do not throw.
void check(int32_t status, const char *what) {
    if (status != GFX_OK)
        reportError(QStringLiteral("Cannot %1 a drawing context: %2.")
                        .arg(QString::fromUtf8(what), QString::fromUtf8(gfx_status_text(status)))
                        .toStdString());
}

}  // namespace

DeviceContext::DeviceContext() {
    const int32_t status = gfx_dc_create(&m_handle);
    if (status != GFX_OK) m_handle = 0;
    check(status, "create");
}

DeviceContext::~DeviceContext() {
    if (m_handle != 0) gfx_dc_destroy(m_handle);
}

DeviceContext::DeviceContext(DeviceContext &&other) noexcept
    : m_handle(std::exchange(other.m_handle, 0)) {}

DeviceContext &DeviceContext::operator=(DeviceContext &&other) noexcept {
    if (this != &other) {
        // The old context must go before its handle is overwritten, or it would leak.
        if (m_handle != 0) gfx_dc_destroy(m_handle);
        m_handle = std::exchange(other.m_handle, 0);
    }
    return *this;
}

void DeviceContext::select(gfx_handle bitmap) {
    if (m_handle != 0) check(gfx_dc_select(m_handle, bitmap, nullptr), "select a bitmap into");
}

}  // namespace platform
