// SPDX-License-Identifier: MIT
// What the worker pool needs from the operating system, one implementation per platform
// (workers_posix.cc, workers_win32.cc); the pool itself (workers.cc) is the same everywhere.
#pragma once

#include <chrono>
#include <condition_variable>  // std::condition_variable, and std::cv_status on Windows
#include <cstdint>
#include <mutex>
#include <thread>
#ifdef _WIN32
#include <windows.h>
#endif

namespace zem::workers::os {

#ifdef _WIN32
// The pool's lock and condition variable on Windows: a slim reader/writer lock and a
// condition variable of the system's own. MinGW-w64's std::mutex and std::condition_variable
// (winpthreads) wait on semaphores and events, kernel objects, where these wait on an address;
// under Wine each kernel object wait or signal is a round trip to its server, which made a
// call split over 4 threads 300 to 400 µs slower than on Linux.
class Mutex {
public:
    void lock() { AcquireSRWLockExclusive(&m_lock); }
    bool try_lock() { return TryAcquireSRWLockExclusive(&m_lock) != 0; }
    void unlock() { ReleaseSRWLockExclusive(&m_lock); }
    SRWLOCK *native() { return &m_lock; }

private:
    SRWLOCK m_lock = SRWLOCK_INIT;
};

class CondVar {
public:
    void notify_one() { WakeConditionVariable(&m_cv); }
    void notify_all() { WakeAllConditionVariable(&m_cv); }
    // Waits, the lock released meanwhile, until notified (or woken spuriously).
    void wait(std::unique_lock<Mutex> &lock) {
        SleepConditionVariableSRW(&m_cv, lock.mutex()->native(), INFINITE, 0);
    }
    // Waits until ready() returns true.
    template <class Ready>
    void wait(std::unique_lock<Mutex> &lock, Ready ready) {
        while (!ready()) wait(lock);
    }
    // Waits until notified or `timeout` has passed.
    std::cv_status wait_for(std::unique_lock<Mutex> &lock, std::chrono::milliseconds timeout) {
        const bool woken = SleepConditionVariableSRW(&m_cv, lock.mutex()->native(),
                                                     DWORD(timeout.count()), 0) != 0;
        return woken || GetLastError() != ERROR_TIMEOUT ? std::cv_status::no_timeout
                                                        : std::cv_status::timeout;
    }

private:
    CONDITION_VARIABLE m_cv = CONDITION_VARIABLE_INIT;
};
#else
using Mutex = std::mutex;
using CondVar = std::condition_variable;
#endif

// Whether the system can start a thread at all: not in a web build without -pthread
// (workers_web.cc), where zem_set_threads refuses a count above 1.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kHasThreads = false;
#else
inline constexpr bool kHasThreads = true;
#endif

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
