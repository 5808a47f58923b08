// SPDX-License-Identifier: MIT
// Loading libZemCBmp.so.1 with dlopen, from absolute directories only.
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "loader.h"

namespace effects::loader {

const char kLibrary[] = "libZemCBmp.so.1";

namespace {

// The directories the loader searches for the program's own libraries, in its order:
// LD_LIBRARY_PATH, the program's run path, the system's.
std::vector<std::string> loaderDirectories() {
    void *program = dlopen(nullptr, RTLD_NOW);
    if (program == nullptr) return {};
    std::vector<std::string> directories;
    Dl_serinfo size{};
    if (dlinfo(program, RTLD_DI_SERINFOSIZE, &size) == 0) {
        std::vector<std::max_align_t> buffer(size.dls_size / sizeof(std::max_align_t) + 1);
        auto *info = reinterpret_cast<Dl_serinfo *>(buffer.data());
        *info = size;
        if (dlinfo(program, RTLD_DI_SERINFOSIZE, info) == 0 &&
            dlinfo(program, RTLD_DI_SERINFO, info) == 0)
            for (unsigned i = 0; i < info->dls_cnt; ++i)
                directories.emplace_back(info->dls_serpath[i].dls_name);
    }
    dlclose(program);
    return directories;
}

// Where the library is looked for, in order: an absolute path for dlopen each, so dlopen itself
// searches nothing. The loader's empty and relative entries are skipped: it reads them against
// the current directory, where anybody may have put a file.
std::vector<std::string> candidates(bool overridden, const std::string &directory) {
    if (overridden) return {directory + '/' + kLibrary};
    std::vector<std::string> paths;
    for (const std::string &searched : loaderDirectories())
        if (searched.starts_with('/')) paths.push_back(searched + '/' + kLibrary);
    return paths;
}

// Joins the parts with the separator between them.
std::string joined(const std::vector<std::string> &parts, const char *separator) {
    std::string text;
    for (const std::string &part : parts) text += (text.empty() ? "" : separator) + part;
    return text;
}

}  // namespace

void *open(bool overridden, const std::string &directory, std::string *failure) {
    std::vector<std::string> absent, errors;
    for (const std::string &path : candidates(overridden, directory)) {
        if (void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
        const std::string error = dlerror();
        if (access(path.c_str(), F_OK) == 0)
            errors.push_back(error);
        else
            absent.push_back(std::filesystem::path(path).parent_path().string());
    }
    if (!absent.empty()) errors.push_back("not in " + joined(absent, ", "));
    *failure =
        std::string("Cannot load the effects library ") + kLibrary + ": " + joined(errors, "; ");
    return nullptr;
}

void *symbol(void *library, const char *name) { return dlsym(library, name); }

void close(void *library) { dlclose(library); }

}  // namespace effects::loader
