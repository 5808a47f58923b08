// SPDX-License-Identifier: MIT
// The library's worker threads: how many a call may use, and running a call's rows as bands on
// them. The entry points validate, clip and copy first, then hand independent bands of rows
// here; the bytes written never depend on how the rows were split. docs/threads.md says why
// this is a pool of our own.
#pragma once

#include <cstdint>
#include <type_traits>

namespace zem::workers {

// The most threads a call uses, whatever zem_set_threads asked for.
inline constexpr int32_t kMaxThreads = 256;

// The threads a call with `work` units (pixels it writes or visits) may use: 1 when the count
// is 1 or the work is below 2 × minWorkPerThread, else the count, at most one thread per
// minWorkPerThread units. The effects take minWorkPerThread from their kernel's target's
// Tuning::splitWork (dispatch.h), measured per effect and target (docs/threads.md). A positive
// overrideMinimumWork() replaces minWorkPerThread.
int32_t threadsFor(uint64_t work, uint64_t minWorkPerThread);

// Tests and fuzz targets split even tiny images with a small value; 0 restores the effects'
// own thresholds.
void overrideMinimumWork(uint64_t units);

// Runs task(context, i) for every i in [0, tasks), on the calling thread and up to threads − 1
// workers; returns when all have run. Tasks must not throw. The caller always takes tasks
// itself, so the call completes even when no worker is free or none could be started. Each
// thread starts with the tasks i ≡ its seat (mod threads), the caller's seat being 0 and a
// worker's the same in every call, so that it finds what its tasks touched last time in its
// caches; then it takes what the others left.
using TaskFn = void (*)(void *context, int32_t task);
void run(int32_t threads, int32_t tasks, TaskFn task, void *context);

// Splits [0, count) into consecutive bands whose starts are multiples of `granule` (except 0)
// and calls band(begin, end) for each, on up to `threads` threads. One thread: one band, on the
// calling thread.
template <class Band>
void forBands(int32_t threads, int64_t count, int64_t granule, Band &&band) {
    if (threads <= 1 || count <= granule) {
        if (count > 0) band(int64_t(0), count);
        return;
    }
    // A few bands a thread, each thread first taking its own every threads-th band and then
    // the others' leftovers, so that a thread that is slowed down (long rows, a busy machine)
    // does not hold up the others.
    const int64_t units = (count + granule - 1) / granule;
    const auto bands = int32_t(units < 4 * int64_t(threads) ? units : 4 * int64_t(threads));
    struct Context {
        std::remove_reference_t<Band> *band;
        int64_t count, granule, units;
        int32_t bands;
    } context{&band, count, granule, units, bands};
    run(
        threads, bands,
        [](void *p, int32_t i) {
            const Context &c = *static_cast<const Context *>(p);
            const int64_t begin = c.units * i / c.bands * c.granule;
            const int64_t end = c.units * (i + 1) / c.bands * c.granule;
            (*c.band)(begin, end < c.count ? end : c.count);
        },
        &context);
}

}  // namespace zem::workers
