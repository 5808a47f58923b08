// SPDX-License-Identifier: MIT
// Loading ZemCBmp.dll from the program's own directory or the system directory, never from the
// current directory or PATH, where anybody may have put a file of that name.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>

#include "loader.h"

namespace effects::loader {

const char kLibrary[] = "ZemCBmp.dll";

namespace {

std::string utf8(const wchar_t *text, int length) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(size_t(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring wide(const std::string &text) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring out(size_t(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n);
    return out;
}

// The system's text for an error code, without its line end.
std::string errorText(DWORD code) {
    wchar_t *text = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    std::string message = n > 0 ? utf8(text, int(n)) : "error " + std::to_string(code);
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    return message;
}

std::string directoryOf(HMODULE module) {
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(module, path, MAX_PATH);
    std::wstring p(path, n);
    return utf8(p.c_str(), int(p.rfind(L'\\') == std::wstring::npos ? 0 : p.rfind(L'\\')));
}

std::string systemDirectory() {
    wchar_t path[MAX_PATH];
    const UINT n = GetSystemDirectoryW(path, MAX_PATH);
    return utf8(path, int(n));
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
