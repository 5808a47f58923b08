// SPDX-License-Identifier: MIT
// The kernels' targets as tests run them: every target this machine can run (the scalar
// reference included), and for targets whose kernels have branches of their own, the same
// target once more with those branches off, so that the generic code runs here too. Pinning
// goes through the library's disabled-target set, the one ZEMCBMP_DISABLE fills.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dispatch.h"

namespace zemtest {

struct TargetCase {
    int64_t target;
    bool generic = false;  // the target's own branches turned off
    std::string name() const {
        return std::string(zem::targetName(target)) + (generic ? "_generic" : "");
    }
};

inline std::vector<TargetCase> targetCases() {
    std::vector<TargetCase> cases;
    for (const int64_t target : zem::runnableTargets()) {
        cases.push_back({target, false});
        if (zem::tuning(target).ownPaths) cases.push_back({target, true});
    }
    return cases;
}

// Runs the kernels on one target while it lives; back to ZEMCBMP_DISABLE's choice after.
class PinnedTarget {
public:
    explicit PinnedTarget(const TargetCase &c) {
        zem::setDisabledTargets(~c.target);
        zem::setGenericPathsOnly(c.generic);
    }
    ~PinnedTarget() {
        zem::setDisabledTargets(zem::environmentDisabledTargets());
        zem::setGenericPathsOnly(false);
    }
    PinnedTarget(const PinnedTarget &) = delete;
    PinnedTarget &operator=(const PinnedTarget &) = delete;
};

}  // namespace zemtest
