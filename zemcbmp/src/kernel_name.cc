// SPDX-License-Identifier: MIT
// The dispatcher's choice: zem_kernel_name asks the dispatcher itself which target it picks, so
// the name is always the target the kernels really run on (also when tests restrict targets).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "kernel_name.cc"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
// clang-format off
#include "hwy/highway.h"
// clang-format on

#include "dispatch.h"
#include "zemcbmp.h"

HWY_BEFORE_NAMESPACE();
namespace zem {
namespace HWY_NAMESPACE {

const char *TargetNameHere() { return hwy::TargetName(HWY_TARGET); }

}  // namespace HWY_NAMESPACE
}  // namespace zem
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace zem {

HWY_EXPORT(TargetNameHere);

const char *dispatched_target_name() { return HWY_DYNAMIC_DISPATCH(TargetNameHere)(); }

void choose_target() {
    // What the first dispatched call would do; storing the same choice twice is harmless, so
    // concurrent callers need no lock.
    hwy::ChosenTarget &chosen = hwy::GetChosenTarget();
    if (!chosen.IsInitialized()) chosen.Update(hwy::SupportedTargets());
}

}  // namespace zem

extern "C" ZEM_API const char *zem_kernel_name(void) ZEM_NOEXCEPT {
    return zem::dispatched_target_name();
}
#endif
