// SPDX-License-Identifier: MIT
// The system's part of the binding: finding, opening and closing the effects library.
#pragma once

#include <string>

namespace effects::loader {

// The library's file name: "libZemCBmp.so.1" on Linux, "ZemCBmp.dll" on Windows.
extern const char kLibrary[];

// Opens the library: from `directory` alone when overridden (the test seam), else from the
// places the system's loader takes the program's own libraries from, but never from the
// current directory. nullptr when it cannot, with *failure saying why and where it looked.
void *open(bool overridden, const std::string &directory, std::string *failure);

// The function's address, or nullptr.
void *symbol(void *library, const char *name);

void close(void *library);

}  // namespace effects::loader
