// SPDX-License-Identifier: MIT
// The worker pool's ties to Linux: the affinity mask, pthread names and fork handlers. dlclose
// and exit() run the pool's destructor, which joins the workers, so nothing keeps the library
// loaded.
#include <pthread.h>
#include <sched.h>

#include "workers_os.h"

namespace zem::workers::os {

int32_t usableCores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return n;
    }
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? int32_t(n) : 1;
}

void nameThread(std::thread &thread, const char *name) {
    pthread_setname_np(thread.native_handle(), name);
}

bool atFork(void (*prepare)(), void (*parent)(), void (*child)()) {
    return pthread_atfork(prepare, parent, child) == 0;
}

void holdLibrary() {}
void releaseHeldLibrary() {}
void leaveThread() {}
bool exiting() { return false; }

}  // namespace zem::workers::os
