// SPDX-License-Identifier: MIT
// What the worker pool needs from the operating system, one implementation per platform
// (workers_posix.cc, workers_win32.cc); the pool itself (workers.cc) is the same everywhere.
#pragma once

#include <cstdint>
#include <thread>

namespace zem::workers::os {

// The processors this process may run on now, at least 1.
int32_t usableCores();

// Gives a worker the name that debuggers and process viewers show (at most 15 characters).
void nameThread(std::thread &thread, const char *name);

// fork() handlers where the system has fork(); nothing elsewhere. False when they could not
// be registered (out of memory).
bool atFork(void (*prepare)(), void (*parent)(), void (*child)());

// Each running worker keeps the library loaded: holdLibrary() when it has started,
// releaseLibrary() once it has been joined (by a thread inside a call into the library, which
// itself keeps the library loaded). Where unloading runs the pool's destructor, which joins
// the workers (dlclose), both do nothing; on Windows, where a DLL's destructors run under the
// loader lock and must not wait for threads, they make FreeLibrary leave the DLL loaded for as
// long as it has workers.
void holdLibrary();
void releaseLibrary();

// True once the process is ending and the system has stopped the other threads: the pool's
// destructor then leaves the workers' state as it is instead of waiting for them.
bool exiting();

}  // namespace zem::workers::os
