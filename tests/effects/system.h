// SPDX-License-Identifier: MIT
// What the binding's tests ask the system, on Linux and Windows alike: the library file in a
// directory, whether a library is loaded, an export of a loaded one, and an empty directory.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>

#include "loader.h"

namespace effects_test {

// The directory as the program sees it (under Wine the build's Unix paths become Z:\...), in
// the file system's encoding, as the binding takes it.
inline std::string nativeDirectory(const std::string &directory) {
    return std::filesystem::absolute(directory).make_preferred().string();
}

// The library's file name in directory.
inline std::string libraryIn(const std::string &directory) {
    return (std::filesystem::path(nativeDirectory(directory)) / effects::loader::kLibrary).string();
}

#if defined(_WIN32)
inline HMODULE loadedModule(const std::string &path) {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       std::filesystem::path(path).wstring().c_str(), &module);
    return module;
}

inline bool isLoaded(const std::string &path) { return loadedModule(path) != nullptr; }

// An export of the library at path if it is loaded, else nullptr; loads nothing.
inline void *loadedSymbol(const std::string &path, const char *name) {
    HMODULE module = loadedModule(path);
    return module != nullptr ? reinterpret_cast<void *>(GetProcAddress(module, name)) : nullptr;
}
#else
inline bool isLoaded(const std::string &path) {
    void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr) dlclose(handle);
    return handle != nullptr;
}

// An export of the library at path if it is loaded, else nullptr; loads nothing. The library
// stays loaded for as long as the binding keeps it.
inline void *loadedSymbol(const std::string &path, const char *name) {
    void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) return nullptr;
    void *symbol = dlsym(handle, name);
    dlclose(handle);
    return symbol;
}
#endif

// A new empty directory under the system's temporary directory, removed with what it holds.
class EmptyDirectory {
public:
    EmptyDirectory() {
        static std::atomic<uint32_t> serial{0};
        const auto base = std::filesystem::temp_directory_path();
        for (uint32_t tries = 0; tries < 100 && m_path.empty(); ++tries) {
            const std::filesystem::path candidate =
                base / ("zem-effects-test-" + std::to_string(processId()) + "-" +
                        std::to_string(serial++));
            std::error_code error;
            if (std::filesystem::create_directory(candidate, error)) m_path = candidate;
        }
    }
    EmptyDirectory(const EmptyDirectory &) = delete;
    EmptyDirectory &operator=(const EmptyDirectory &) = delete;
    ~EmptyDirectory() {
        std::error_code error;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, error);
    }

    bool isValid() const { return !m_path.empty(); }
    std::string path() const { return m_path.string(); }

private:
    static unsigned long processId() {
#if defined(_WIN32)
        return GetCurrentProcessId();
#else
        return static_cast<unsigned long>(getpid());
#endif
    }

    std::filesystem::path m_path;
};

}  // namespace effects_test
