// SPDX-License-Identifier: MIT
// Run-time dispatch: which SIMD target the kernels run on, and how each target is tuned. The
// best target that is compiled, supported by the CPU and not disabled, where ZEMCBMP_DISABLE
// (read at the first call) says what is disabled; with none left, the scalar reference
// kernels. Where a lower target's kernel measured faster for some work, that work runs on the
// lower target, but only when it is enabled too (targetFor, the one place that decides). What
// else was measured per target (tuning()) is one table in dispatch.cc. Tests and the benchmark
// pin targets through setDisabledTargets, the same set the environment variable fills.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "hwy/targets.h"

namespace zem {

// stream: write around the caches, for destinations much larger than them. Same bytes either way.
using BrightnessRowFn = void (*)(uint8_t *dst, const uint8_t *src, size_t count, int32_t level,
                                 bool stream);
using BlendRowFn = void (*)(uint8_t *dst, const uint8_t *src, size_t count, uint32_t key,
                            uint8_t alpha, bool use_mask);

// Highway's bit for the plain scalar reference: what runs when every SIMD target is disabled.
inline constexpr int64_t kReferenceTarget = HWY_SCALAR;

// A dispatched kernel and the target it was compiled for, as that target's own code reports
// it, so that tests see which code a call runs.
template <class Fn>
struct Kernel {
    Fn row;
    int64_t target;
};

// The row kernels for the work of one call; callers look them up once per image, not once per
// row.
Kernel<BrightnessRowFn> dispatched_brightness_row();
Kernel<BlendRowFn> dispatched_blend_row();

// The kinds of work a target may hand to a lower one.
enum class Work {
    Brightness,
    Blend,
    RotateNearest,
    RotateSmooth,         // a source larger than Tuning::inCacheBytes
    RotateSmoothInCache,  // a source of at most Tuning::inCacheBytes
};
inline constexpr int kWorkKinds = 5;

// What one target's kernels do besides their arithmetic, as measured on it. Every choice gives
// the same bytes; only the time differs.
struct Tuning {
    int64_t target;
    // Its kernels have branches of their own next to the generic Highway code: the x86 blend
    // (raw intrinsics on SSSE3 and up) and the smooth-rotation reads of AVX2 and AVX-512.
    bool ownPaths;
    // Smooth runs of boxes wider than this are drawn in tiles of this many columns where the
    // source is larger than inCacheBytes (docs/rotation.md, "Tiles"); 0: whole rows.
    int32_t tileWidth;
    // Sources up to this many bytes count as in cache: smooth rotation reads them with plain
    // loads where that measured faster (Work::RotateSmoothInCache).
    uint64_t inCacheBytes;
    // Brightness writes destinations from this size on around the caches.
    uint64_t streamBytes;
    // handOver[int(work)]: the lower target that does `work` when it is enabled too; 0: none.
    int64_t handOver[kWorkKinds];
    // splitWork[int(work)]: the least work (pixels written, or of the rotation's bounding box)
    // each thread must get before a call splits over more threads (docs/threads.md, "Threads
    // that pay").
    std::array<uint64_t, kWorkKinds> splitWork;
};

// The tuning table, one row a target, and the row of `target` (a target without a row of its
// own gets the plain row: no branches of its own, no tiles, no hand-overs).
std::span<const Tuning> tunings();
const Tuning &tuning(int64_t target);

// The target whose kernel does `work` when `enabled` holds the SIMD targets that may run: the
// best of them, or a lower one of them where that measured faster for this work (on AVX3, not
// AVX3_DL: brightness and smooth rotation of sources in cache run AVX2's kernels). 0 when `enabled`
// is empty: then the reference kernels run.
int64_t targetFor(Work work, int64_t enabled);

// Target bits a ZEMCBMP_DISABLE list names: words separated by spaces or commas, any case (the
// words and their other spellings are kDisableWords). Unknown words name nothing and are
// passed to `unknown`, when given, one at a time (not NUL-terminated); NULL names nothing.
using UnknownWordFn = void (*)(const char *word, size_t length);
int64_t parseDisabledTargets(const char *list, UnknownWordFn unknown = nullptr);

// The accepted words, as the message about an unknown one lists them.
extern const char kDisableWords[];

// An unknown word as the message quotes it, safe to print on a terminal: in double quotes,
// printable ASCII as it is but for `"` and `\`, which get a backslash, every other byte as
// \xHH; at most its first 64 bytes, with "..." after the quote when it is longer.
std::string quotedWord(const char *word, size_t length);

// What ZEMCBMP_DISABLE disables, read from the environment once, at the first use; unknown
// words are reported on stderr then, once, with the accepted ones.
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

// For tests only: with true, kernels looked up afterwards are those of the generic Highway
// code even where a target has branches of its own, so that it runs on every machine that has
// the target. Read when kernels are looked up, never inside one.
void setGenericPathsOnly(bool on);

// Whether kernels looked up now for `target` take its own branches: its row says it has
// them, and tests have not turned them off.
bool ownPaths(int64_t target);

// Name of the best enabled target, as zem_kernel_name() gives it: the target of every kernel
// but those targetFor hands to a lower target.
const char *kernelName();

// Name of a target bit ("AVX3", "AVX2", ..., "SCALAR" for the reference).
const char *targetName(int64_t target);

// The entry of a HWY_EXPORT table for `target` (one compiled, enabled SIMD target bit), or
// `reference` for 0. Inline: the table's layout is that of the calling translation unit.
template <class Fn>
Fn pick(Fn const *table, Fn reference, int64_t target) {
    if (target == 0) return reference;
#if (HWY_TARGETS & (HWY_TARGETS - 1)) == 0
    return table[0];  // a single compiled target: the table has one entry
#else
    hwy::ChosenTarget chosen;  // our own choice, not Highway's process-wide one
    chosen.Update(target);
    return table[chosen.GetIndex()];
#endif
}

}  // namespace zem

// The kernel of the target that does WORK: FUNC (exported with HWY_EXPORT in this file, and
// REFERENCE alike) takes whether that target's own branches run and returns its Kernel.
#define ZEM_DISPATCH(FUNC, REFERENCE, WORK)                                         \
    ([] {                                                                           \
        const int64_t zem_target = ::zem::targetFor(WORK, ::zem::enabledTargets()); \
        return ::zem::pick(HWY_DISPATCH_TABLE(FUNC), REFERENCE,                     \
                           zem_target)(::zem::ownPaths(zem_target));                \
    }())
