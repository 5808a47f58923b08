// SPDX-License-Identifier: MIT
// The kernels' targets as tests run them: every target this machine can run, the scalar
// reference included. Pinning goes through the library's disabled-target set, the one
// ZEMCBMP_DISABLE fills.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dispatch.h"

namespace zemtest {

struct TargetCase {
    int64_t target;
    std::string name() const { return zem::targetName(target); }
};

inline std::vector<TargetCase> targetCases() {
    std::vector<TargetCase> cases;
    for (const int64_t target : zem::runnableTargets()) cases.push_back({target});
    return cases;
}

// Runs the kernels on one target while it lives; back to ZEMCBMP_DISABLE's choice after.
class PinnedTarget {
public:
    explicit PinnedTarget(const TargetCase &c) { zem::setDisabledTargets(~c.target); }
    ~PinnedTarget() { zem::setDisabledTargets(zem::environmentDisabledTargets()); }
    PinnedTarget(const PinnedTarget &) = delete;
    PinnedTarget &operator=(const PinnedTarget &) = delete;
};

}  // namespace zemtest
