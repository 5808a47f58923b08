// SPDX-License-Identifier: MIT
// The thread count (zem_set_threads, zem_threads) and the pool of workers that runs the bands
// of large calls.
//
// - No thread starts before a call needs one: the pool grows to the count a call asks for, at
//   that call, but never beyond the count set now; zem_set_threads stores the count and stops
//   the workers beyond it, so once it has returned no call grows the pool past it again.
// - A call posts a job (its tasks and who takes which) and works on it itself; idle workers
//   join a posted job until it has as many threads as the call asked for. The calling thread
//   never waits for a worker to start a task, only for tasks already started, so calls from
//   several threads never deadlock, and no more threads run than the pool's workers plus the
//   callers.
// - Each thread of a job has a seat, the caller 0 and a worker its number in the pool (1 for the
//   first made), and first takes its seat's tasks (seat, seat + threads, seat + 2 × threads,
//   ...), then those left at the other seats. A worker therefore draws the same rows in every
//   call of the same size and finds what it wrote and read there in its own caches, which on a
//   machine whose cores do not all share one cache measured much faster than taking tasks in
//   turn (docs/threads.md).
// - A worker that runs out of work spins for kSpin before it sleeps, so that a call following
//   soon after the last one finds its workers awake: waking a sleeping thread costs the caller
//   a system call per worker and the worker tens of microseconds before it runs (docs/threads.md).
//   A call wakes workers only when some sleep.
// - Nothing on a call's path can throw: the pool's state, its workers and the jobs are linked
//   by hand, and what must be allocated (the state, a worker, a thread) is allocated without
//   exceptions. What cannot be had leaves fewer workers, none at worst, and the calling thread
//   does the rest itself: the same bytes, on fewer threads.
// - fork(): the child has only the forking thread. The handlers below hold the pool's lock
//   across fork() so the parent's pool stays consistent, and the child abandons the parent's
//   state (workers, jobs, lock) without touching it and starts a fresh pool on its next large
//   call.
// - Unloading (dlclose) and exit: the pool's destructor stops and joins every worker, so no
//   thread runs the library's code after it is gone. glibc drops the fork handlers of an
//   unloaded library. On Windows the workers keep the DLL loaded instead (workers_win32.cc).
#include "workers.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>

#include "workers_os.h"
#include "zemcbmp.h"

namespace zem::workers {
namespace {

// What zem_set_threads stored: 0 for one thread per core, else the count.
std::atomic<int32_t> g_requested{1};
std::atomic<uint64_t> g_minimumWork{0};

int32_t resolve(int32_t requested) {
    const int32_t n = requested == 0 ? os::usableCores() : requested;
    return n < kMaxThreads ? n : kMaxThreads;
}

// What ps, top and debuggers show for the workers (at most 15 characters).
constexpr char kWorkerName[] = "zemcbmp-worker";

// How long an idle worker watches for the next job before it sleeps: longer than a sleeping
// worker takes to wake (30 to 80 µs measured under KVM) plus the wait of the workers that
// finish a call first for its last bands.
constexpr std::chrono::microseconds kSpin{200};

// Tells the core that this thread is spinning (a sibling thread may use it meanwhile).
inline void relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// False once the pool has been destroyed (the library unloaded or the process ending), so that
// the fork handlers and zem_set_threads leave it alone then.
std::atomic<bool> g_poolAlive{true};

struct Job {
    Job(TaskFn t, void *c, int32_t n, int32_t threads)
        : task(t), context(c), tasks(n), seats(std::clamp(threads, 1, kMaxThreads)) {}

    TaskFn task;
    void *context;
    int32_t tasks;
    int32_t seats;                                 // the threads the call asked for
    std::atomic<int32_t> taken{0};                 // tasks taken so far by all seats
    std::atomic<int32_t> turns[kMaxThreads] = {};  // seat s's next task: s + seats × turns[s]
    int32_t helpers = 0;                           // workers on the job now (under the pool's lock)
    std::condition_variable idle;                  // helpers fell to 0
    Job *nextPosted = nullptr;  // the list of posted jobs (under the pool's lock)

    // Runs the tasks of `seat`, then those still left at the seats after it.
    void work(int32_t seat) {
        for (int32_t k = 0; k < seats; ++k) {
            const int32_t owner = (seat + k) % seats;
            for (;;) {
                const int64_t i =
                    owner + int64_t(seats) * turns[owner].fetch_add(1, std::memory_order_relaxed);
                if (i >= tasks) break;
                taken.fetch_add(1, std::memory_order_relaxed);
                task(context, int32_t(i));
            }
        }
    }
    bool open() const {
        return helpers < seats - 1 && taken.load(std::memory_order_relaxed) < tasks;
    }
};

struct Worker {
    std::thread thread;
    int32_t seat = 0;        // 1 for the first worker made, and so on
    bool stop = false;       // under the pool's lock
    Worker *next = nullptr;  // the pool's list, then a list of leaving workers
};

// Everything a fork() child must abandon, in one allocation.
struct State {
    std::mutex mutex;
    std::condition_variable wake;  // a job was posted or a worker was told to stop
    Worker *workers = nullptr;     // under the mutex
    int32_t workerCount = 0;
    Job *jobs = nullptr;
    std::atomic<uint32_t> posts{0};  // changes at every post and stop, for spinning workers
    int32_t sleeping = 0;            // workers waiting on `wake`, under the mutex
};

void prepareFork();
void parentFork();
void childFork();

// Registered when the library is loaded, before any call can make the pool's state, so that
// every fork() that can find a state runs them. Without them a child could inherit a held
// lock: no workers then.
const bool g_forkSafe = os::atFork(&prepareFork, &parentFork, &childFork);

// Made when the library is loaded (constant initialisation: no code runs, no guard), so that
// no thread can be constructing it when another forks.
class Pool {
public:
    constexpr Pool() = default;
    Pool(const Pool &) = delete;
    Pool &operator=(const Pool &) = delete;
    ~Pool() {
        g_poolAlive.store(false, std::memory_order_release);
        if (os::exiting()) return;  // the workers are gone, their state is left as it is
        if (State *s = m_state.exchange(nullptr, std::memory_order_acq_rel)) {
            trim(*s, 0);
            delete s;
        }
    }

    void run(int32_t threads, int32_t tasks, TaskFn task, void *context) {
        Job job{task, context, tasks, threads};
        State *const s = state();
        if (s != nullptr) {
            bool sleepers;
            {
                std::lock_guard lock(s->mutex);
                grow(*s, std::min(threads, threadCount()) - 1);
                job.nextPosted = s->jobs;
                s->jobs = &job;
                s->posts.fetch_add(1, std::memory_order_release);
                sleepers = s->sleeping > 0;
            }
            // After unlocking, so that the woken workers do not wait for the lock; the spinning
            // ones see `posts` change.
            if (sleepers) s->wake.notify_all();
        }
        job.work(0);
        if (s == nullptr) return;
        std::unique_lock lock(s->mutex);
        for (Job **j = &s->jobs; *j != nullptr; j = &(*j)->nextPosted) {
            if (*j != &job) continue;
            *j = job.nextPosted;  // no worker joins from now on
            break;
        }
        job.idle.wait(lock, [&] { return job.helpers == 0; });
    }

    // Stops and joins the workers beyond the count set now.
    void trimToCount() {
        if (State *s = m_state.load(std::memory_order_acquire)) trim(*s, -1);
    }

private:
    // The pool's state, made at the first call that splits; nullptr when it cannot be.
    State *state() {
        State *s = m_state.load(std::memory_order_acquire);
        if (s != nullptr || !g_forkSafe) return s;
        auto *made = new (std::nothrow) State;
        if (made == nullptr) return nullptr;
        if (m_state.compare_exchange_strong(s, made, std::memory_order_acq_rel)) return made;
        delete made;  // another call made it first
        return s;
    }

    // Stops the workers beyond `keep` (−1: the count set now, read under the lock) and joins
    // them outside it.
    static void trim(State &s, int32_t keep) {
        Worker *leaving = nullptr;
        {
            std::lock_guard lock(s.mutex);
            if (keep < 0) keep = threadCount() - 1;
            while (s.workerCount > keep) {
                Worker *w = s.workers;
                s.workers = w->next;
                --s.workerCount;
                w->stop = true;
                w->next = leaving;
                leaving = w;
            }
            s.posts.fetch_add(1, std::memory_order_release);
        }
        s.wake.notify_all();
        while (leaving != nullptr) {
            Worker *w = leaving;
            leaving = w->next;
            w->thread.join();
            delete w;
            os::releaseLibrary();
        }
    }

    // Under the lock. A worker or thread that cannot be had leaves fewer workers; the caller
    // does the rest of the work itself.
    void grow(State &s, int32_t wanted) {
        while (s.workerCount < wanted) {
            auto *w = new (std::nothrow) Worker;
            if (w == nullptr) return;
            w->seat = s.workerCount + 1;
            try {
                w->thread = std::thread(&Pool::loop, &s, w);
            } catch (...) {  // std::system_error (no thread) or std::bad_alloc
                delete w;
                return;
            }
            // Named from here, so that the name is there as soon as the thread is.
            os::holdLibrary();
            os::nameThread(w->thread, kWorkerName);
            w->next = s.workers;
            s.workers = w;
            ++s.workerCount;
        }
    }

    static void loop(State *state, Worker *self) {
        State &s = *state;
        std::unique_lock lock(s.mutex);
        for (;;) {
            Job *job = nullptr;
            const auto ready = [&] {
                for (Job *j = s.jobs; j != nullptr && job == nullptr; j = j->nextPosted)
                    if (j->open()) job = j;
                return self->stop || job != nullptr;
            };
            if (!ready()) {
                spin(s, lock);
                if (!ready()) {
                    ++s.sleeping;
                    s.wake.wait(lock, ready);
                    --s.sleeping;
                }
            }
            if (self->stop) return;
            ++job->helpers;
            lock.unlock();
            job->work(self->seat % job->seats);
            lock.lock();
            // The caller waits under the lock, so it cannot return (and destroy the job)
            // before this notification is done.
            if (--job->helpers == 0) job->idle.notify_one();
        }
    }

    // Called and left with `lock` held: waits without it until a job is posted or a worker
    // told to stop, or kSpin has passed.
    static void spin(State &s, std::unique_lock<std::mutex> &lock) {
        const uint32_t seen = s.posts.load(std::memory_order_acquire);
        lock.unlock();
        const auto end = std::chrono::steady_clock::now() + kSpin;
        // A post sets every spinning worker going at once: take the lock spinning as well, as
        // sleeping in the mutex behind the others delayed the last of 8 threads by 20 µs.
        if (!spinUntil([&] { return s.posts.load(std::memory_order_acquire) != seen; }, end) ||
            !spinUntil([&] { return lock.try_lock(); }, end))
            lock.lock();
    }

    // Spins until done() returns true (then true) or `end` has passed (then false).
    template <class Done>
    static bool spinUntil(Done done, std::chrono::steady_clock::time_point end) {
        for (uint32_t i = 1; !done(); ++i) {
            relax();
            if (i % 64 == 0 && std::chrono::steady_clock::now() >= end) return false;
        }
        return true;
    }

    // The threads the count set now asks for.
    static int32_t threadCount() { return resolve(g_requested.load(std::memory_order_acquire)); }

    friend void prepareFork();
    friend void childFork();

    std::atomic<State *> m_state{nullptr};  // replaced only in a fork() child
};

constinit Pool g_pool;
Pool &pool() { return g_pool; }

// The state whose lock this thread took for fork(), or none; thread-local because a state
// made by another thread between the handlers must not be unlocked here.
thread_local State *t_lockedForFork = nullptr;

void prepareFork() {
    if (!g_poolAlive.load(std::memory_order_acquire)) return;
    t_lockedForFork = pool().m_state.load(std::memory_order_acquire);
    if (t_lockedForFork != nullptr) t_lockedForFork->mutex.lock();
}
void parentFork() {
    if (t_lockedForFork != nullptr) t_lockedForFork->mutex.unlock();
    t_lockedForFork = nullptr;
}
void childFork() {
    t_lockedForFork = nullptr;
    if (!g_poolAlive.load(std::memory_order_acquire)) return;
    // The parent's workers do not exist here; their std::thread objects must not be joined
    // or destroyed, and the lock and wake-up stay as the fork left them. Leak the whole
    // state, whoever made it, and let the next large call make a fresh one.
    pool().m_state.store(nullptr, std::memory_order_release);
}

void setThreads(int32_t n) {
    g_requested.store(n, std::memory_order_release);
    if (g_poolAlive.load(std::memory_order_acquire)) pool().trimToCount();
}

}  // namespace

int32_t threadsFor(uint64_t work, uint64_t minWorkPerThread) {
    const int32_t requested = g_requested.load(std::memory_order_relaxed);
    if (requested == 1) return 1;
    const uint64_t forced = g_minimumWork.load(std::memory_order_relaxed);
    const uint64_t perThread = forced > 0 ? forced : minWorkPerThread;
    if (perThread == 0 || work / perThread < 2) return 1;
    const int32_t n = resolve(requested);
    return work / perThread < uint64_t(n) ? int32_t(work / perThread) : n;
}

void overrideMinimumWork(uint64_t units) { g_minimumWork.store(units, std::memory_order_relaxed); }

void run(int32_t threads, int32_t tasks, TaskFn task, void *context) {
    if (threads <= 1 || tasks <= 1) {
        for (int32_t i = 0; i < tasks; ++i) task(context, i);
        return;
    }
    pool().run(threads, tasks, task, context);
}

}  // namespace zem::workers

extern "C" int32_t zem_set_threads(int32_t n) noexcept {
    if (n < 0) return ZEM_E_THREAD_COUNT;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    if (n > 1) return ZEM_E_NO_THREADS;  // no worker could start (workers_web.cc)
#endif
    zem::workers::setThreads(n);
    return ZEM_OK;
}

extern "C" int32_t zem_threads(void) noexcept {
    return zem::workers::resolve(zem::workers::g_requested.load(std::memory_order_relaxed));
}
