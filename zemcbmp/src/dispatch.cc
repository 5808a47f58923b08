// SPDX-License-Identifier: MIT
// The dispatcher's state: the disabled targets (ZEMCBMP_DISABLE, or what a test or the
// benchmark sets) and the targets this CPU has, and zem_kernel_name, which asks the dispatch
// itself, so that the name is always that of the target the kernels really run on.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "dispatch.cc"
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
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace zem {
namespace {

constexpr int64_t kAvx3Family = HWY_AVX3 | HWY_AVX3_DL
#ifdef HWY_AVX3_ZEN4
                                | HWY_AVX3_ZEN4
#endif
#ifdef HWY_AVX3_SPR
                                | HWY_AVX3_SPR
#endif
    ;

struct Word {
    const char *name;
    int64_t targets;
};
constexpr Word kWords[] = {
    {"avx3", kAvx3Family},       {"avx2", HWY_AVX2},
    {"sse4", HWY_SSE4},          {"ssse3", HWY_SSSE3},
    {"neon", HWY_NEON},          {"sve", HWY_SVE | HWY_SVE2 | HWY_SVE_256 | HWY_SVE2_128},
    {"simd", ~kReferenceTarget},
};

int64_t wordTargets(const char *word, size_t length) {
    for (const Word &w : kWords) {
        if (std::strlen(w.name) != length) continue;
        bool same = true;
        for (size_t i = 0; i < length && same; ++i) {
            const char c = word[i] >= 'A' && word[i] <= 'Z' ? char(word[i] - 'A' + 'a') : word[i];
            same = c == w.name[i];
        }
        if (same) return w.targets;
    }
    return 0;
}

// The SIMD targets compiled in and supported by this CPU, found once.
int64_t availableTargets() {
    static const int64_t targets = hwy::SupportedTargets() & HWY_TARGETS & ~kReferenceTarget;
    return targets;
}

std::atomic<int64_t> &disabledTargets() {
    static std::atomic<int64_t> disabled{environmentDisabledTargets()};
    return disabled;
}

std::atomic<bool> g_genericPathsOnly{false};

}  // namespace

HWY_EXPORT(TargetNameHere);

int64_t parseDisabledTargets(const char *list) {
    int64_t targets = 0;
    if (list == nullptr) return targets;
    const char *const separators = " ,";
    for (const char *p = list; *p != '\0';) {
        const size_t length = std::strcspn(p, separators);
        targets |= wordTargets(p, length);
        p += length;
        p += std::strspn(p, separators);
    }
    return targets;
}

int64_t environmentDisabledTargets() {
    static const int64_t targets = parseDisabledTargets(std::getenv("ZEMCBMP_DISABLE"));
    return targets;
}

void setDisabledTargets(int64_t targets) { disabledTargets().store(targets); }

int64_t enabledTargets() { return availableTargets() & ~disabledTargets().load(); }

std::vector<int64_t> runnableTargets() {
    std::vector<int64_t> targets;
    for (int64_t rest = availableTargets(); rest != 0; rest &= rest - 1)
        targets.push_back(rest & -rest);
    targets.push_back(kReferenceTarget);
    return targets;
}

std::vector<int64_t> unrunnableTargets() {
    std::vector<int64_t> targets;
    for (int64_t rest = HWY_TARGETS & ~kReferenceTarget & ~availableTargets(); rest != 0;
         rest &= rest - 1)
        targets.push_back(rest & -rest);
    return targets;
}

const char *targetName(int64_t target) { return hwy::TargetName(target); }

void setGenericPathsOnly(bool on) { g_genericPathsOnly.store(on); }
bool genericPathsOnly() { return g_genericPathsOnly.load(std::memory_order_relaxed); }

namespace {
const char *referenceName() { return hwy::TargetName(kReferenceTarget); }
}  // namespace

const char *kernelName() { return ZEM_DISPATCH(TargetNameHere, &referenceName)(); }

}  // namespace zem

extern "C" ZEM_API const char *zem_kernel_name(void) ZEM_NOEXCEPT { return zem::kernelName(); }
#endif
