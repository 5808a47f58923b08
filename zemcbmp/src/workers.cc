// SPDX-License-Identifier: MIT
// The thread count (zem_set_threads, zem_threads) and the pool of workers that runs the bands
// of large calls.
//
// - No thread starts before a call needs one: the pool grows to the threads a call uses, at
//   that call, but never beyond the count set now; zem_set_threads stores the count and stops
//   the workers beyond it, so once it has returned no call grows the pool past it again.
// - A call posts a job (its tasks and who takes which), wakes as many sleeping workers as the
//   job has seats left that spinning workers will not fill, and works on it itself. Idle
//   workers join a posted job until every seat is taken or no task is left. The calling thread
//   then waits only for tasks that have started, never for a worker that has joined but found
//   nothing left: calls from several threads never deadlock, and no more threads run than the
//   pool's workers plus the callers.
// - Each thread of a job has a seat, the caller 0. A worker takes the seat of its own number
//   in the pool (1 for the first made) when the job has it and it is free, else the lowest
//   free one, and first takes that seat's tasks (seat, seat + seats, ...), then those left at
//   the other seats. When a call's workers are those of the last call of its size (a loop of
//   equal calls, or sleeping workers, which a call wakes from the lowest seat up), each draws
//   the same rows as last time and finds them in its own caches, which on a machine whose
//   cores do not all share one cache measured much faster than taking tasks in turn
//   (docs/threads.md).
// - Spinning only while calls come back to back: a worker that runs out of work spins for
//   kSpin before it sleeps, but only when the call it served started less than kSpin after
//   the call before it had ended. A program that calls now and then (60 times a second) then
//   finds its workers asleep and pays their wake-up, tens of microseconds, instead of 200 µs
//   of spinning per worker per call; a loop of calls finds them awake (docs/threads.md).
// - Nothing on a call's path can throw: the pool's state, its workers and the jobs are linked
//   by hand, and what must be allocated (the state, a worker, a job, a thread) is allocated
//   without exceptions. What cannot be had leaves fewer workers, none at worst, and the
//   calling thread does the rest itself: the same bytes, on fewer threads. Workers and jobs
//   are kept for reuse until the state goes, so a late wake-up never reaches freed memory.
// - fork(): the child has only the forking thread. The pool exists from load time and its
//   handlers are registered then; they hold the pool's lock across fork() so the parent's
//   pool stays consistent, and the child abandons the parent's state (workers, jobs, lock)
//   without touching it and starts a fresh pool on its next large call.
// - Unloading and exit: on Linux the pool's destructor (dlclose, exit) stops and joins every
//   worker, so no thread runs the library's code after it is gone; glibc drops the fork
//   handlers of an unloaded library. On Windows each worker holds a reference on the DLL and
//   drops it itself as it ends (workers_win32.cc), never inside a call of the program.
#include "workers.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

#include "workers_os.h"
#include "zemcbmp.h"

namespace zem::workers {
namespace {

using Clock = std::chrono::steady_clock;

// What zem_set_threads stored: 0 for one thread per core, else the count.
std::atomic<int32_t> g_requested{1};
std::atomic<uint64_t> g_minimumWork{0};

int32_t resolve(int32_t requested) {
    const int32_t n = requested == 0 ? os::usableCores() : requested;
    return n < kMaxThreads ? n : kMaxThreads;
}

// What ps, top and debuggers show for the workers (at most 15 characters).
constexpr char kWorkerName[] = "zemcbmp-worker";

// How long an idle worker watches for the next job before it sleeps, when calls come back to
// back: longer than a sleeping worker takes to wake (30 to 80 µs measured under KVM) plus the
// wait of the workers that finish a call first for its last bands.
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

// A call's tasks and who takes which. Owned by the pool and reused: a worker that joined may
// still look at it after its caller has returned.
struct Job {
    TaskFn task = nullptr;
    void *context = nullptr;
    int32_t tasks = 0;
    int32_t seats = 0;                             // the threads the call asked for
    std::atomic<int32_t> taken{0};                 // tasks taken so far by all seats
    std::atomic<int32_t> finished{0};              // tasks run to their end
    std::atomic<int32_t> turns[kMaxThreads] = {};  // seat s's next task: s + seats × turns[s]
    // Under the pool's lock:
    bool seated[kMaxThreads] = {};  // a thread has taken the seat (0: the caller)
    int32_t helpers = 0;            // workers on the job now
    int32_t holders = 0;            // the caller and the workers that may still look at it
    os::CondVar done;               // finished reached tasks
    Job *next = nullptr;            // the posted list, or the spare jobs

    void reset(TaskFn t, void *c, int32_t n, int32_t threads) {
        task = t;
        context = c;
        tasks = n;
        seats = std::clamp(threads, 1, kMaxThreads);
        taken.store(0, std::memory_order_relaxed);
        finished.store(0, std::memory_order_relaxed);
        for (int32_t s = 0; s < seats; ++s) {
            turns[s].store(0, std::memory_order_relaxed);
            seated[s] = false;
        }
        seated[0] = true;
        helpers = 0;
        holders = 1;
    }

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
                finished.fetch_add(1, std::memory_order_release);
            }
        }
    }
    bool open() const {
        return helpers < seats - 1 && taken.load(std::memory_order_relaxed) < tasks;
    }
    // The seat a worker numbered `own` takes: its own when free, else the lowest free one.
    int32_t seatFor(int32_t own) const {
        if (own < seats && !seated[own]) return own;
        for (int32_t s = 1; s < seats; ++s)
            if (!seated[s]) return s;
        return own % seats;  // not reached: an open job has a free seat
    }
    bool complete() const { return finished.load(std::memory_order_acquire) == tasks; }
};

struct Worker {
    std::thread thread;
    int32_t seat = 0;  // 1 for the first worker made, and so on
    // Under the pool's lock:
    bool stop = false;      // told to leave
    bool left = false;      // has left the pool's state for good
    bool sleeping = false;  // waiting on `wake`
    bool woken = false;     // a call has woken it for its job
    os::CondVar wake;
    Worker *next = nullptr;  // the spare workers, or a list of leaving workers
};

// Everything a fork() child must abandon, in one allocation.
struct State {
    os::Mutex mutex;
    os::CondVar left;                     // a worker told to stop has left
    Worker *bySeat[kMaxThreads] = {};     // the workers by seat, 1 up; under the mutex
    Worker *spareWorkers = nullptr;       // under the mutex
    Job *jobs = nullptr;                  // posted, under the mutex
    Job *spareJobs = nullptr;             // under the mutex
    int32_t spinning = 0;                 // workers spinning for the next job, under the mutex
    std::atomic<uint32_t> posts{0};       // changes at every post and stop, for spinning workers
    std::atomic<bool> backToBack{false};  // the last call started within kSpin of the one before
    std::atomic<Clock::rep> lastEnd{0};   // when the last call ended

    ~State() {
        for (Worker *w = spareWorkers; w != nullptr;) delete std::exchange(w, w->next);
        for (Job *j = spareJobs; j != nullptr;) delete std::exchange(j, j->next);
    }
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
        State *const s = state();
        Job *job = nullptr;
        Worker *toWake[kMaxThreads];
        int32_t woken = 0;
        if (s != nullptr) {
            std::lock_guard lock(s->mutex);
            grow(*s, std::min(threads, threadCount()) - 1);
            job = s->spareJobs != nullptr ? std::exchange(s->spareJobs, s->spareJobs->next)
                                          : new (std::nothrow) Job;
            if (job != nullptr) {
                job->reset(task, context, tasks, threads);
                job->next = s->jobs;
                s->jobs = job;
                s->posts.fetch_add(1, std::memory_order_release);
                const Clock::rep now = Clock::now().time_since_epoch().count();
                s->backToBack.store(now - s->lastEnd.load(std::memory_order_relaxed) <
                                        std::chrono::duration_cast<Clock::duration>(kSpin).count(),
                                    std::memory_order_relaxed);
                // The seats that spinning workers will not fill, from the lowest: those are
                // the workers whose own seats the job has.
                int32_t wanted = std::min(job->seats, tasks) - 1 - s->spinning;
                for (int32_t seat = 1; seat < kMaxThreads && wanted > 0; ++seat) {
                    Worker *w = s->bySeat[seat];
                    if (w == nullptr || !w->sleeping || w->woken) continue;
                    w->woken = true;
                    toWake[woken++] = w;
                    --wanted;
                }
            }
        }
        // After unlocking, so that the woken workers do not wait for the lock. A worker is
        // never freed while the state lives, so this reaches one that has left at worst.
        for (int32_t i = 0; i < woken; ++i) toWake[i]->wake.notify_one();
        if (job == nullptr) {  // no state or no job could be had: all on this thread
            for (int32_t i = 0; i < tasks; ++i) task(context, i);
            return;
        }
        job->work(0);
        std::unique_lock lock(s->mutex);
        for (Job **j = &s->jobs; *j != nullptr; j = &(*j)->next) {
            if (*j != job) continue;
            *j = job->next;  // no worker joins from now on
            break;
        }
        job->done.wait(lock, [&] { return job->complete(); });
        s->lastEnd.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
        release(*s, job);
    }

    // Stops the workers beyond the count set now.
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

    // Under the lock: one holder of the job lets it go; the last makes it a spare.
    static void release(State &s, Job *job) {
        if (--job->holders > 0) return;
        job->next = s.spareJobs;
        s.spareJobs = job;
    }

    // Stops the workers beyond `keep` (−1: the count set now, read under the lock) and waits
    // until they have left the pool's state: joins them where the system lets a thread wait
    // for another to end (os::kJoinWorkers), else waits for each to say it has left.
    static void trim(State &s, int32_t keep) {
        Worker *leaving = nullptr;
        std::unique_lock lock(s.mutex);
        if (keep < 0) keep = threadCount() - 1;
        for (int32_t seat = kMaxThreads - 1; seat > keep; --seat) {
            Worker *w = s.bySeat[seat];
            if (w == nullptr) continue;
            s.bySeat[seat] = nullptr;
            w->stop = true;
            w->wake.notify_one();
            w->next = leaving;
            leaving = w;
        }
        s.posts.fetch_add(1, std::memory_order_release);
        if (leaving == nullptr) return;
        if constexpr (os::kJoinWorkers) {
            lock.unlock();
            for (Worker *w = leaving; w != nullptr; w = w->next) w->thread.join();
            lock.lock();
        } else {
            s.left.wait(lock, [&] {
                for (Worker *w = leaving; w != nullptr; w = w->next)
                    if (!w->left) return false;
                return true;
            });
            for (Worker *w = leaving; w != nullptr; w = w->next) w->thread.detach();
        }
        while (leaving != nullptr) {
            Worker *w = std::exchange(leaving, leaving->next);
            w->next = s.spareWorkers;
            s.spareWorkers = w;
        }
    }

    // Under the lock: workers for seats 1 to `wanted`. A worker or thread that cannot be had
    // leaves fewer workers; the caller does the rest of the work itself.
    static void grow(State &s, int32_t wanted) {
        for (int32_t seat = 1; seat <= wanted; ++seat) {
            if (s.bySeat[seat] != nullptr) continue;
            Worker *w = s.spareWorkers;
            if (w != nullptr) {
                // Reset, not remade: a call that found it asleep may still notify its `wake`.
                s.spareWorkers = w->next;
                w->stop = w->left = w->sleeping = w->woken = false;
                w->next = nullptr;
            } else {
                w = new (std::nothrow) Worker;
                if (w == nullptr) return;
            }
            w->seat = seat;
            os::holdLibrary();  // before the thread can end and drop it
            try {
                w->thread = std::thread(&Pool::main, &s, w);
            } catch (...) {  // std::system_error (no thread) or std::bad_alloc
                os::releaseHeldLibrary();
                w->next = s.spareWorkers;
                s.spareWorkers = w;
                return;
            }
            // Named from here, so that the name is there as soon as the thread is.
            os::nameThread(w->thread, kWorkerName);
            s.bySeat[seat] = w;
        }
    }

    // Under the lock: the first posted job a worker can join.
    static Job *openJob(const State &s) {
        for (Job *j = s.jobs; j != nullptr; j = j->next)
            if (j->open()) return j;
        return nullptr;
    }

    static void main(State *state, Worker *self) {
        loop(*state, self);
        os::leaveThread();
    }

    static void loop(State &s, Worker *self) {
        std::unique_lock lock(s.mutex);
        for (;;) {
            Job *job = self->stop ? nullptr : openJob(s);
            if (job == nullptr && !self->stop && s.backToBack.load(std::memory_order_relaxed)) {
                ++s.spinning;
                spin(s, lock);
                --s.spinning;
                if (!self->stop) job = openJob(s);
            }
            while (job == nullptr && !self->stop) {
                self->sleeping = true;
                self->woken = false;
                const bool timedOut = !wait(self->wake, lock);
                self->sleeping = false;
                if (!self->stop) job = openJob(s);
                if (job == nullptr && timedOut && !self->woken && !self->stop) {
                    // Idle for os::kIdleExit: leave the pool (where the system asks for it).
                    s.bySeat[self->seat] = nullptr;
                    self->thread.detach();
                    self->next = s.spareWorkers;
                    s.spareWorkers = self;
                    return;
                }
            }
            if (self->stop) {
                self->left = true;
                s.left.notify_all();
                return;
            }
            const int32_t seat = job->seatFor(self->seat);
            job->seated[seat] = true;
            ++job->helpers;
            ++job->holders;
            lock.unlock();
            job->work(seat);
            lock.lock();
            --job->helpers;
            // The caller waits under the lock, so it sees this once it waits.
            if (job->complete()) job->done.notify_one();
            release(s, job);
        }
    }

    // Waits on `wake` until notified (true), or until os::kIdleExit has passed (false) where
    // workers leave when idle.
    static bool wait(os::CondVar &wake, std::unique_lock<os::Mutex> &lock) {
        if constexpr (os::kIdleExit.count() == 0) {
            wake.wait(lock);
            return true;
        } else {
            return wake.wait_for(lock, os::kIdleExit) == std::cv_status::no_timeout;
        }
    }

    // Called and left with `lock` held: waits without it until a job is posted or a worker
    // told to stop, or kSpin has passed.
    static void spin(State &s, std::unique_lock<os::Mutex> &lock) {
        const uint32_t seen = s.posts.load(std::memory_order_acquire);
        lock.unlock();
        const auto end = Clock::now() + kSpin;
        // A post sets every spinning worker going at once: take the lock spinning as well, as
        // sleeping in the mutex behind the others delayed the last of 8 threads by 20 µs.
        if (!spinUntil([&] { return s.posts.load(std::memory_order_acquire) != seen; }, end) ||
            !spinUntil([&] { return lock.try_lock(); }, end))
            lock.lock();
    }

    // Spins until done() returns true (then true) or `end` has passed (then false).
    template <class Done>
    static bool spinUntil(Done done, Clock::time_point end) {
        for (uint32_t i = 1; !done(); ++i) {
            relax();
            if (i % 64 == 0 && Clock::now() >= end) return false;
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
    // or destroyed, and the lock and wake-ups stay as the fork left them. Leak the whole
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
    if (!zem::workers::os::kHasThreads && n > 1) return ZEM_E_NO_THREADS;
    zem::workers::setThreads(n);
    return ZEM_OK;
}

extern "C" int32_t zem_threads(void) noexcept {
    return zem::workers::resolve(zem::workers::g_requested.load(std::memory_order_relaxed));
}
