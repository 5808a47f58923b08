// SPDX-License-Identifier: MIT
// The session's runtime directory, for programs started outside a login session.
#pragma once

namespace platform {

// Outside a login session (root through sudo, a CI job) XDG_RUNTIME_DIR is unset and Qt warns
// on every start before it falls back to <temp>/runtime-<user>. This names that same directory
// in XDG_RUNTIME_DIR when the variable is unset, so Qt behaves as before without the warning.
// Call it before the application object is created.
void setRuntimeDirIfUnset();

}  // namespace platform
