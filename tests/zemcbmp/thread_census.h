// SPDX-License-Identifier: MIT
// What the thread tests ask the system: the library's workers now running in this process, by
// the name they give themselves (a sanitizer's own threads do not count), and the processors
// this process may run on.
#pragma once

#include <cstdint>

#if defined(_WIN32)
#include <tlhelp32.h>
#include <windows.h>

#include <cwchar>
#else
#include <sched.h>

#include <filesystem>
#include <fstream>
#include <string>
#endif

namespace zemtest {

#if defined(_WIN32)

// Threads of this process whose description (SetThreadDescription) is the workers' name.
inline int workerThreads() {
    using GetDescription = HRESULT(WINAPI *)(HANDLE, PWSTR *);
    static const auto getDescription = reinterpret_cast<GetDescription>(reinterpret_cast<void *>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetThreadDescription")));
    if (getDescription == nullptr) return -1;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    int n = 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID != GetCurrentProcessId()) continue;
        HANDLE thread = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ThreadID);
        if (thread == nullptr) continue;
        PWSTR name = nullptr;
        if (SUCCEEDED(getDescription(thread, &name)) && name != nullptr) {
            if (std::wcscmp(name, L"zemcbmp-worker") == 0) ++n;
            LocalFree(name);
        }
        CloseHandle(thread);
    }
    CloseHandle(snapshot);
    return n;
}

inline int32_t usableCpus() {
    DWORD_PTR process = 0, system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) return -1;
    int32_t n = 0;
    for (; process != 0; process &= process - 1) ++n;
    return n;
}

#else

inline int workerThreads() {
    int n = 0;
    for (const auto &task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name == "zemcbmp-worker") ++n;
    }
    return n;
}

inline int32_t usableCpus() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return -1;
    return CPU_COUNT(&set);
}

#endif

}  // namespace zemtest
