// SPDX-License-Identifier: MIT
// The thread count (zem_set_threads, zem_threads) and the pool of workers that runs the bands
// of large calls.
//
// - No thread starts before a call needs one: the pool grows to the count a call asks for, at
//   that call; zem_set_threads only stores the count, and stops workers beyond a lower one.
// - A call posts a job (its tasks and a counter of the next one) and works on it itself; idle
//   workers join a posted job until it has as many threads as the call asked for. The calling
//   thread never waits for a worker to start a task, only for tasks already started, so calls
//   from several threads never deadlock, and no more threads run than the pool's workers plus
//   the callers.
// - fork(): the child has only the forking thread. The handlers below hold the pool's lock
//   across fork() so the child sees a consistent pool, and the child drops the parent's state
//   (workers, jobs, lock) without touching it and starts a fresh pool on its next large call.
// - Unloading (dlclose) and exit: the pool's destructor stops and joins every worker, so no
//   thread runs the library's code after it is gone. glibc drops the fork handlers of an
//   unloaded library. On Windows the workers keep the DLL loaded instead (workers_win32.cc).
#include "workers.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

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

// Set once the pool exists, so that a fork before any large call costs nothing.
std::atomic<bool> g_poolMade{false};

struct Job {
    Job(TaskFn t, void *c, int32_t n, int32_t helpersWanted)
        : task(t), context(c), tasks(n), maxHelpers(helpersWanted) {}

    TaskFn task;
    void *context;
    int32_t tasks;
    int32_t maxHelpers;            // workers that may join, threads − 1
    std::atomic<int32_t> next{0};  // the next task to take; may run past `tasks`
    int32_t helpers = 0;           // workers on the job now (under the pool's lock)
    std::condition_variable idle;  // helpers fell to 0

    void work() {
        for (int32_t i = next.fetch_add(1, std::memory_order_relaxed); i < tasks;
             i = next.fetch_add(1, std::memory_order_relaxed))
            task(context, i);
    }
    bool open() const {
        return helpers < maxHelpers && next.load(std::memory_order_relaxed) < tasks;
    }
};

struct Worker {
    std::thread thread;
    bool stop = false;  // under the pool's lock
};

// Everything a fork() child must abandon, in one allocation.
struct State {
    std::mutex mutex;
    std::condition_variable wake;  // a job was posted or a worker was told to stop
    std::vector<std::unique_ptr<Worker>> workers;
    std::vector<Job *> jobs;
};

class Pool {
public:
    Pool() : m_state(new State) {
        static std::once_flag registered;
        std::call_once(registered, [] { os::atFork(&prepareFork, &parentFork, &childFork); });
    }
    Pool(const Pool &) = delete;
    Pool &operator=(const Pool &) = delete;
    ~Pool() {
        if (os::exiting()) return;  // the workers are gone, their state is left as it is
        g_poolMade.store(false, std::memory_order_release);
        trim(0);
        delete m_state;
    }

    void run(int32_t threads, int32_t tasks, TaskFn task, void *context) {
        Job job{task, context, tasks, threads - 1};
        State &s = *m_state;
        {
            std::lock_guard lock(s.mutex);
            grow(s, threads - 1);
            s.jobs.push_back(&job);
        }
        s.wake.notify_all();
        job.work();
        std::unique_lock lock(s.mutex);
        std::erase(s.jobs, &job);  // no worker joins from now on
        job.idle.wait(lock, [&] { return job.helpers == 0; });
    }

    // Stops and joins the workers beyond `keep`.
    void trim(size_t keep) {
        State &s = *m_state;
        std::vector<std::unique_ptr<Worker>> leaving;
        {
            std::lock_guard lock(s.mutex);
            while (s.workers.size() > keep) {
                s.workers.back()->stop = true;
                leaving.push_back(std::move(s.workers.back()));
                s.workers.pop_back();
            }
        }
        s.wake.notify_all();
        for (auto &w : leaving) {
            w->thread.join();
            os::releaseLibrary();
        }
    }

private:
    // Under the lock. A thread that cannot be started leaves fewer workers; the caller does
    // the rest of the work itself.
    void grow(State &s, int32_t wanted) {
        while (int32_t(s.workers.size()) < wanted) {
            auto w = std::make_unique<Worker>();
            try {
                w->thread = std::thread(&Pool::loop, this, w.get());
            } catch (const std::system_error &) {
                return;
            }
            os::holdLibrary();
            // Named from here, so that the name is there as soon as the thread is.
            os::nameThread(w->thread, kWorkerName);
            s.workers.push_back(std::move(w));
        }
    }

    void loop(Worker *self) {
        State &s = *m_state;
        std::unique_lock lock(s.mutex);
        for (;;) {
            Job *job = nullptr;
            s.wake.wait(lock, [&] {
                for (Job *j : s.jobs)
                    if (j->open()) job = j;
                return self->stop || job != nullptr;
            });
            if (self->stop) return;
            ++job->helpers;
            lock.unlock();
            job->work();
            lock.lock();
            // The caller waits under the lock, so it cannot return (and destroy the job)
            // before this notification is done.
            if (--job->helpers == 0) job->idle.notify_one();
        }
    }

    static void prepareFork();
    static void parentFork();
    static void childFork();

    State *m_state;  // replaced only in a fork() child, which has a single thread
};

Pool &pool() {
    static Pool instance;
    return instance;
}

Pool &startedPool() {
    Pool &p = pool();
    g_poolMade.store(true, std::memory_order_release);
    return p;
}

// The state whose lock this thread took for fork(), or none; thread-local because a pool made
// by another thread between the handlers must not be unlocked here.
thread_local State *t_lockedForFork = nullptr;

void Pool::prepareFork() {
    if (!g_poolMade.load(std::memory_order_acquire)) return;
    t_lockedForFork = pool().m_state;
    t_lockedForFork->mutex.lock();
}
void Pool::parentFork() {
    if (t_lockedForFork) t_lockedForFork->mutex.unlock();
    t_lockedForFork = nullptr;
}
void Pool::childFork() {
    if (!t_lockedForFork) return;
    // The parent's workers do not exist here; their std::thread objects must not be joined
    // or destroyed, and the lock and wake-up stay as the fork left them. Leak them all.
    for (auto &w : t_lockedForFork->workers) (void)w.release();
    pool().m_state = new State;
    t_lockedForFork = nullptr;
}

void setThreads(int32_t n) {
    g_requested.store(n, std::memory_order_relaxed);
    if (g_poolMade.load(std::memory_order_acquire)) pool().trim(size_t(resolve(n) - 1));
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
    startedPool().run(threads, tasks, task, context);
}

}  // namespace zem::workers

extern "C" int32_t zem_set_threads(int32_t n) noexcept {
    if (n < 0) return ZEM_E_THREAD_COUNT;
    zem::workers::setThreads(n);
    return ZEM_OK;
}

extern "C" int32_t zem_threads(void) noexcept {
    return zem::workers::resolve(zem::workers::g_requested.load(std::memory_order_relaxed));
}
