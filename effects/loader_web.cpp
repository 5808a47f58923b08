// SPDX-License-Identifier: MIT
// The web build links the library into the program's module (WebAssembly has no shared
// libraries there), so opening it finds its handle entry points in the module itself. A module
// the browser cannot fetch or run (missing beside the page, or a browser without WebAssembly
// SIMD) is reported by the page before the program starts (app/web/demo.js), in the words of
// the missing-library report.
#include <cstring>
#include <string>

#include "loader.h"
#include "zemcbmp.h"

namespace effects::loader {

const char kLibrary[] = "zemcbmp-demo.wasm";

namespace {

struct Entry {
    const char *name;
    void *address;
};
const Entry kEntries[] = {
    {"ZemBrightness", reinterpret_cast<void *>(&::ZemBrightness)},
    {"ZemBlendIn", reinterpret_cast<void *>(&::ZemBlendIn)},
    {"ZemRotate", reinterpret_cast<void *>(&::ZemRotate)},
};

}  // namespace

void *open(bool overridden, const std::string &directory, std::string *failure) {
    if (overridden) {  // the test seam names a directory, which the browser has none of
        *failure = std::string("Cannot load the effects library ") + kLibrary + " from " +
                   directory + ": the web build has the library inside the program.";
        return nullptr;
    }
    return const_cast<Entry *>(kEntries);
}

void *symbol(void *, const char *name) {
    for (const Entry &e : kEntries)
        if (std::strcmp(e.name, name) == 0) return e.address;
    return nullptr;
}

void close(void *) {}

}  // namespace effects::loader
