// SPDX-License-Identifier: MIT
// The worker pool's ties to the browser, where the web build runs without threads: a page
// gets them only when it is cross-origin isolated (served with the headers
// Cross-Origin-Opener-Policy: same-origin and Cross-Origin-Embedder-Policy: require-corp,
// which SharedArrayBuffer needs) and built with -pthread. zem_set_threads refuses a count above
// 1 (os::kHasThreads), so the pool never starts a worker here.
#include "workers_os.h"

namespace zem::workers::os {

int32_t usableCores() { return 1; }
void nameThread(std::thread &, const char *) {}
bool atFork(void (*)(), void (*)(), void (*)()) { return true; }
void holdLibrary() {}
void releaseHeldLibrary() {}
void leaveThread() {}
bool exiting() { return false; }

}  // namespace zem::workers::os
