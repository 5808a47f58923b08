// SPDX-License-Identifier: MIT
// What the worker pool needs from the operating system, one implementation per platform
// (workers_posix.cc, workers_win32.cc); the pool itself (workers.cc) is the same everywhere.
#pragma once

#include <chrono>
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

// How the workers end. Where a thread may wait for another to end inside a call (Linux),
// zem_set_threads and unloading join the workers, and the library holds no reference on
// itself. On Windows a worker ends on its own: it holds a reference on the DLL from before it
// starts (holdLibrary) and drops it as it ends, on its own thread (leaveThread), so that the
// DLL is never unloaded inside a call of the program; a worker idle for kIdleExit ends too, so
// that a DLL freed with workers alive is unloaded soon after, by its last worker.
#if defined(_WIN32)
inline constexpr bool kJoinWorkers = false;
inline constexpr std::chrono::milliseconds kIdleExit{2000};
#else
inline constexpr bool kJoinWorkers = true;
inline constexpr std::chrono::milliseconds kIdleExit{0};  // never
#endif
void holdLibrary();
void releaseHeldLibrary();  // when the worker's thread could not be started
void leaveThread();         // the last thing a worker's thread does

// True once the process is ending and the system has stopped the other threads: the pool's
// destructor then leaves the workers' state as it is instead of waiting for them.
bool exiting();

}  // namespace zem::workers::os
