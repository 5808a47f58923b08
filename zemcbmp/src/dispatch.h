// SPDX-License-Identifier: MIT
// Run-time dispatch: which SIMD target the kernels run on. The best target that is compiled,
// supported by the CPU and not disabled, where ZEMCBMP_DISABLE (read at the first call) says
// what is disabled; with none left, the scalar reference kernels. Tests and the benchmark pin
// targets through setDisabledTargets, the same set the environment variable fills.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "hwy/targets.h"

namespace zem {

// stream: write around the caches, for destinations much larger than them. Same bytes either way.
using BrightnessRowFn = void (*)(uint8_t *dst, const uint8_t *src, size_t count, int32_t level,
                                 bool stream);
using BlendRowFn = void (*)(uint8_t *dst, const uint8_t *src, size_t count, uint32_t key,
                            uint8_t alpha, bool use_mask);

// Return the row kernels of the target the dispatcher picks; callers look them up once per
// image, not once per row.
BrightnessRowFn dispatched_brightness_row();
BlendRowFn dispatched_blend_row();

// Highway's bit for the plain scalar reference: what runs when every SIMD target is disabled.
inline constexpr int64_t kReferenceTarget = HWY_SCALAR;

// Target bits a ZEMCBMP_DISABLE list names: words separated by spaces or commas, any case;
// "avx3" (every AVX-512 target), "avx2", "sse4", "ssse3", "neon", "sve" (every SVE target),
// "simd" (every SIMD target). Unknown words are ignored; NULL names nothing.
int64_t parseDisabledTargets(const char *list);

// What ZEMCBMP_DISABLE disables, read from the environment once, at the first use.
int64_t environmentDisabledTargets();

// Replaces the disabled set, initially environmentDisabledTargets(). Kernels looked up after
// the call see it.
void setDisabledTargets(int64_t targets);

// SIMD targets the kernels may run on now: compiled, supported by this CPU, not disabled.
int64_t enabledTargets();

// Every target that can run here, best first: the compiled SIMD targets this CPU supports,
// then kReferenceTarget. And the compiled SIMD targets it does not support.
std::vector<int64_t> runnableTargets();
std::vector<int64_t> unrunnableTargets();

// SIMD targets whose kernels have branches of their own next to the generic Highway code: the
// x86 blend (raw intrinsics on SSSE3 and up), AVX2's smooth-rotation reads, and AVX3's use of
// the AVX2 kernels where those measured faster.
inline constexpr int64_t kTargetsWithOwnPaths = HWY_AVX3 | HWY_AVX2 | HWY_SSE4 | HWY_SSSE3;

// For tests only: with true, kernels that have a branch of their own for a target take the
// generic Highway code instead, so that it runs on every machine that has the target.
void setGenericPathsOnly(bool on);
bool genericPathsOnly();

// Name of the target the kernels run on now, as zem_kernel_name() gives it.
const char *kernelName();

// Name of a target bit ("AVX3", "AVX2", ..., "SCALAR" for the reference).
const char *targetName(int64_t target);

// The entry of a HWY_EXPORT table for the best enabled target, or `reference` when no SIMD
// target is enabled. Inline: the table's layout is that of the calling translation unit.
template <class Fn>
Fn pick(Fn const *table, Fn reference) {
    const int64_t enabled = enabledTargets();
    if (enabled == 0) return reference;
#if (HWY_TARGETS & (HWY_TARGETS - 1)) == 0
    return table[0];  // a single compiled target: the table has one entry
#else
    hwy::ChosenTarget chosen;  // our own choice, not Highway's process-wide one
    chosen.Update(enabled);
    return table[chosen.GetIndex()];
#endif
}

}  // namespace zem

// The function FUNC (exported with HWY_EXPORT in this file) of the target the dispatcher picks.
#define ZEM_DISPATCH(FUNC, REFERENCE) ::zem::pick(HWY_DISPATCH_TABLE(FUNC), REFERENCE)
