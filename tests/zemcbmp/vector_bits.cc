// SPDX-License-Identifier: MIT
// Prints each target the per-target tests run here with the vector length it runs at, best
// first, e.g. "SVE2 512, SVE 512, NEON 128, SCALAR": Highway's own lane count, not the length
// asked of the CPU, so an emulator that ignored the request would show.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "vector_bits.cc"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
// clang-format off
#include "hwy/highway.h"
// clang-format on

#include <cstdio>
#include <string>

#include "dispatch.h"
#include "pinned_target.h"

HWY_BEFORE_NAMESPACE();
namespace zemtest {
namespace HWY_NAMESPACE {

size_t VectorBits() {
    namespace hn = hwy::HWY_NAMESPACE;
    return 8 * hn::Lanes(hn::ScalableTag<uint8_t>());
}

}  // namespace HWY_NAMESPACE
}  // namespace zemtest
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace zemtest {
namespace {

HWY_EXPORT(VectorBits);

size_t noVector() { return 0; }

std::string targetsWithBits() {
    std::string line;
    for (const TargetCase &c : targetCases()) {
        const PinnedTarget pinned(c);
        const int64_t enabled = zem::enabledTargets();  // the pinned one: the best
        const size_t bits =
            zem::pick(HWY_DISPATCH_TABLE(VectorBits), &noVector, enabled & -enabled)();
        line += (line.empty() ? "" : ", ") + c.name();
        if (bits != 0) line += " " + std::to_string(bits);
    }
    return line;
}

}  // namespace
}  // namespace zemtest

int main() {
    std::printf("%s\n", zemtest::targetsWithBits().c_str());
    return 0;
}
#endif
