// SPDX-License-Identifier: MIT
// Test seam of the binding: where libZemCBmp.so.1 is looked for, and forgetting what was
// bound. Production code never calls these.
#pragma once

#include <string>

namespace effects::testing {

// Looks for the library in directory only (in the file system's encoding; not in the system's
// paths), from the next binding on. An empty string restores the default: the absolute directories
// the loader searches for the program's libraries.
void setLibraryDirectory(const std::string &directory);

// Forgets every bound function and failure and closes the library, so the next call of each
// function binds again. Only while no call into the library is running.
void resetBindings();

}  // namespace effects::testing
