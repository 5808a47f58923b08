// SPDX-License-Identifier: MIT
// Loading ZemCBmp.dll from the program's own directory or the system directory, never from the
// current directory or PATH, where anybody may have put a file of that name.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>

#include "loader.h"
#include "text.h"

namespace effects::loader {

using platform::win32::errorText;
using platform::win32::utf8;
using platform::win32::wide;

const char kLibrary[] = "ZemCBmp.dll";

namespace {

std::string directoryOf(HMODULE module) {
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(module, path, MAX_PATH);
    std::wstring p(path, n);
    return utf8(p.substr(0, p.rfind(L'\\') == std::wstring::npos ? 0 : p.rfind(L'\\')));
}

std::string systemDirectory() {
    wchar_t path[MAX_PATH];
    const UINT n = GetSystemDirectoryW(path, MAX_PATH);
    return utf8(std::wstring(path, n));
}

}  // namespace

void *open(bool overridden, const std::string &directory, std::string *failure) {
    HMODULE library = nullptr;
    if (overridden) {
        // An absolute path; the DLL's own dependencies come from its directory or the system's.
        const std::wstring path = wide(directory + '\\' + kLibrary);
        library = LoadLibraryExW(path.c_str(), nullptr,
                                 LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    } else {
        library =
            LoadLibraryExW(L"ZemCBmp.dll", nullptr,
                           LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    }
    if (library != nullptr) return reinterpret_cast<void *>(library);
    const DWORD code = GetLastError();  // before any other call resets it
    const std::string where =
        overridden ? directory : directoryOf(nullptr) + ", " + systemDirectory();
    *failure = std::string("Cannot load the effects library ") + kLibrary + ": " +
               (code == ERROR_MOD_NOT_FOUND ? "not in " + where : errorText(code));
    return nullptr;
}

void *symbol(void *library, const char *name) {
    return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void close(void *library) { FreeLibrary(static_cast<HMODULE>(library)); }

}  // namespace effects::loader
