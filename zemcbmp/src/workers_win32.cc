// SPDX-License-Identifier: MIT
// The worker pool's ties to Windows: the process affinity mask, thread descriptions, and how
// the workers end without unloading the DLL inside a call of the program.
//
// A DLL's static destructors run in DllMain's DLL_PROCESS_DETACH, under the loader lock, and a
// thread that ends needs that lock too (for DLL_THREAD_DETACH): joining a worker there would
// hang for ever. So each worker holds a reference on the DLL, taken before its thread starts,
// and FreeLibrary with workers alive leaves the DLL loaded. The worker drops that reference
// itself, as the last thing its thread does (FreeLibraryAndExitThread, which never returns
// into the DLL): when zem_set_threads lowers the count, or after it has been idle for
// kIdleExit. The last worker to end thus unloads a DLL the program has freed, on its own
// thread and never inside a call of the program. The destructors then run only when no worker
// is left, or at process exit, when Windows has already ended the other threads and the pool
// must not touch their state.
#include <pthread.h>
#include <windows.h>

#include <atomic>
#include <cwchar>

#include "workers_os.h"

namespace zem::workers::os {
namespace {

std::atomic<bool> g_exiting{false};

// The DLL this code is in (the program, when it links the objects), its reference count
// unchanged.
HMODULE thisModule() {
    HMODULE self = nullptr;
    GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&thisModule), &self);
    return self;
}

}  // namespace

int32_t usableCores() {
    // Both masks are 0 when the process has threads in several processor groups; every active
    // processor is usable then.
    DWORD_PTR process = 0, system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
        int32_t n = 0;
        for (; process != 0; process &= process - 1) ++n;
        return n;
    }
    const DWORD n = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
    return n > 0 ? int32_t(n) : 1;
}

void nameThread(std::thread &thread, const char *name) {
    // SetThreadDescription came with Windows 10 1607; looked up so that older systems still
    // load the DLL.
    using SetDescription = HRESULT(WINAPI *)(HANDLE, PCWSTR);
    static const auto setDescription = reinterpret_cast<SetDescription>(reinterpret_cast<void *>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription")));
    if (setDescription == nullptr) return;
    wchar_t wide[16] = {};
    for (int i = 0; i < 15 && name[i] != '\0'; ++i) wide[i] = wchar_t(name[i]);
    setDescription(static_cast<HANDLE>(pthread_gethandle(thread.native_handle())), wide);
}

bool atFork(void (*)(), void (*)(), void (*)()) { return true; }

void holdLibrary() {
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                       reinterpret_cast<LPCWSTR>(&holdLibrary), &self);
}

// Only on the failed start of a worker, inside a call, which the program's own reference
// keeps loaded.
void releaseHeldLibrary() {
    if (HMODULE self = thisModule()) FreeLibrary(self);
}

void leaveThread() {
    if (HMODULE self = thisModule()) FreeLibraryAndExitThread(self, 0);
}

bool exiting() { return g_exiting.load(std::memory_order_acquire); }

}  // namespace zem::workers::os

// Runs before the C runtime's own detach work, which includes the static destructors. A
// non-null `reserved` at DLL_PROCESS_DETACH means the process is ending (FreeLibrary passes
// null). In a program that links the library's objects directly this is never called.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_DETACH && reserved != nullptr)
        zem::workers::os::g_exiting.store(true, std::memory_order_release);
    return TRUE;
}
