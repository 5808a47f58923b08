// SPDX-License-Identifier: MIT
// Prints which targets the per-target tests run on this machine (the same list they are
// instantiated from) and which compiled SIMD targets this CPU cannot run; `make test` ends
// with this line.
#include <cstdio>
#include <string>

#include "dispatch.h"
#include "pinned_target.h"

int main() {
    std::string tested, untested;
    for (const zemtest::TargetCase &c : zemtest::targetCases()) tested += " " + c.name();
    for (const int64_t target : zem::unrunnableTargets())
        untested += std::string(" ") + zem::targetName(target);
    std::printf("SIMD targets tested:%s; compiled, not run on this CPU:%s\n", tested.c_str(),
                untested.empty() ? " none" : untested.c_str());
    return 0;
}
