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
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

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

// The words of ZEMCBMP_DISABLE with the other spellings people use for the same targets.
struct Word {
    const char *name;
    int64_t targets;
};
constexpr int64_t kEverySimd = ~kReferenceTarget;
constexpr Word kWords[] = {
    {"avx3", kAvx3Family},
    {"avx512", kAvx3Family},
    {"avx-512", kAvx3Family},
    {"avx3_dl", HWY_AVX3_DL},  // only the later AVX-512 target: such CPUs then run AVX3
    {"avx3-dl", HWY_AVX3_DL},
    {"avx2", HWY_AVX2},
    {"sse4", HWY_SSE4},
    {"sse4.1", HWY_SSE4},
    {"sse4.2", HWY_SSE4},
    {"ssse3", HWY_SSSE3},
    {"neon", HWY_NEON},
    {"sve", HWY_SVE | HWY_SVE2 | HWY_SVE_256 | HWY_SVE2_128},
    {"sve2", HWY_SVE2 | HWY_SVE2_128},
    {"simd", kEverySimd},
    {"all", kEverySimd},
    {"scalar", kEverySimd},  // "run the scalar code": every SIMD target off
};

// Whether word[0, length) is `name`, in any case.
bool sameWord(const char *word, size_t length, const char *name) {
    if (std::strlen(name) != length) return false;
    for (size_t i = 0; i < length; ++i) {
        const char c = word[i] >= 'A' && word[i] <= 'Z' ? char(word[i] - 'A' + 'a') : word[i];
        if (c != name[i]) return false;
    }
    return true;
}

// A value found at its first use without a function-local static's guard: a fork() child of
// a parent in the middle of making one would wait for the guard for ever. Threads that find
// it at once each find it, and the same value.
struct FoundOnce {
    std::atomic<int64_t> value{0};
    std::atomic<bool> found{false};

    template <class Find>
    int64_t get(Find find) {
        if (found.load(std::memory_order_acquire)) return value.load(std::memory_order_relaxed);
        const int64_t v = find();
        value.store(v, std::memory_order_relaxed);
        found.store(true, std::memory_order_release);
        return v;
    }
};

// The SIMD targets compiled in and supported by this CPU.
constinit FoundOnce g_available;
int64_t availableTargets() {
    return g_available.get(
        [] { return hwy::SupportedTargets() & HWY_TARGETS & ~kReferenceTarget; });
}

// The disabled set: the environment's until setDisabledTargets replaces it.
constinit std::atomic<int64_t> g_disabled{0};
constinit std::atomic<bool> g_disabledSet{false};
int64_t disabledTargets() {
    if (g_disabledSet.load(std::memory_order_acquire))
        return g_disabled.load(std::memory_order_relaxed);
    return environmentDisabledTargets();
}

std::atomic<bool> g_genericPathsOnly{false};

// The demo's 160 × 120 source is 75 KiB, a 1920 × 1080 one 8 MiB.
constexpr uint64_t kInCache = 256 * 1024;
// Measured on a 32 MiB-L3 AVX2 machine: a 1920 × 1080 destination (8 MiB) is faster through
// the caches, 2560 × 1440 (14 MiB) and up faster around them (3840 × 2160: 2.4 ms instead of
// 3.5 ms). The other targets were not measured apart and keep the same size.
constexpr uint64_t kStream = 12 << 20;
constexpr int32_t kTiles = 512;

constexpr int64_t kNone = 0;  // no hand-over

// Split work, by Work (brightness, blend, nearest, smooth, smooth in cache): measured with
// zem-bench-threads on the AMD EPYC (Zen 5), fresh destinations, with AVX3_DL, AVX2 and SSE4
// (docs/threads.md, "Threads that pay"). AVX3 takes AVX3_DL's; SSSE3, WASM and the reference
// take SSE4's, which for their slower kernels errs towards fewer threads.
constexpr std::array<uint64_t, kWorkKinds> kSplitWide{1200000, 500000, 180000, 48000, 48000};
constexpr std::array<uint64_t, kWorkKinds> kSplitAvx2{500000, 300000, 120000, 40000, 40000};
constexpr std::array<uint64_t, kWorkKinds> kSplitOthers{500000, 100000, 120000, 40000, 40000};

}  // namespace

// The measured tuning of each target. Hand-overs go to a lower target that every CPU with the
// higher one has.
//
// - AVX3 is the target of the Skylake-SP Xeon (no VNNI) its hand-overs were measured on. There
//   512-bit vectors made brightness of the demo's 320 × 240 about 1.2× slower (14.2 µs against
//   11.8 µs) and 3840 × 2160 no faster, the memory being the limit; and a source in cache draws
//   faster with AVX2's kernel (8 lanes, plain loads): at the demo's size 133 µs, against
//   168 µs for the same loads at 16 lanes and 200 µs for 16-lane gathers. Larger sources draw
//   faster on AVX3: 22 ms against 37 ms at 3840 × 2160.
// - AVX3_DL, run by CPUs with the later AVX-512 extensions, hands nothing over: on the AMD
//   EPYC (Zen 5) we measure, its kernels at the demo's size took as long as AVX2's for
//   brightness (2.6 µs each, 2.5 against 2.6 darkening) and less for smooth rotation of a
//   source in cache (27.7 µs against 30.7 µs, masked 30.7 µs against 36.6 µs).
// - Tiles where the smooth kernel reads large sources with hardware gathers: measured on AVX2
//   (Zen 3) and AVX3_DL (Zen 5, 1.01 to 1.08 × faster there); AVX3's gathers read the same
//   pairs (not measured there). The other targets' reads measured no faster in tiles (SSE4) or
//   were not measured.
// - Branches of their own: the blend on every x86 target from SSSE3 up and on WASM, the
//   smooth reads on AVX2 and the two AVX-512 targets.
constexpr Tuning kTuningTable[] = {
    // target, own paths, tiles, in cache, stream, hand-overs (brightness, blend, nearest, smooth,
    // in cache), split work
    {HWY_AVX3_DL, true, kTiles, kInCache, kStream, {kNone, kNone, kNone, kNone, kNone}, kSplitWide},
    {HWY_AVX3,
     true,
     kTiles,
     kInCache,
     kStream,
     {HWY_AVX2, kNone, kNone, kNone, HWY_AVX2},
     kSplitWide},
#ifdef HWY_AVX3_ZEN4
    {HWY_AVX3_ZEN4, true, 0, kInCache, kStream, {kNone, kNone, kNone, kNone, kNone}, kSplitWide},
#endif
#ifdef HWY_AVX3_SPR
    {HWY_AVX3_SPR, true, 0, kInCache, kStream, {kNone, kNone, kNone, kNone, kNone}, kSplitWide},
#endif
    {HWY_AVX2, true, kTiles, kInCache, kStream, {kNone, kNone, kNone, kNone, kNone}, kSplitAvx2},
    {HWY_SSE4, true, 0, kInCache, kStream, {kNone, kNone, kNone, kNone, kNone}, kSplitOthers},
    {HWY_SSSE3, true, 0, kInCache, kStream, {kNone, kNone, kNone, kNone, kNone}, kSplitOthers},
    {HWY_WASM, true, 0, kInCache, kStream, {kNone, kNone, kNone, kNone, kNone}, kSplitOthers},
    // The reference (and every target without a row of its own): Highway's generic code only.
    {kReferenceTarget,
     false,
     0,
     kInCache,
     kStream,
     {kNone, kNone, kNone, kNone, kNone},
     kSplitOthers},
};
constexpr size_t kReferenceRow = std::size(kTuningTable) - 1;

std::span<const Tuning> tunings() { return kTuningTable; }

const Tuning &tuning(int64_t target) {
    for (const Tuning &t : kTuningTable)
        if (t.target == target) return t;
    return kTuningTable[kReferenceRow];
}

HWY_EXPORT(TargetNameHere);

const char kDisableWords[] =
    "avx3 (also avx512, avx-512), avx3_dl (also avx3-dl), avx2, sse4 (also sse4.1, sse4.2), "
    "ssse3, neon, sve, sve2, simd (also all, scalar)";

int64_t parseDisabledTargets(const char *list, UnknownWordFn unknown) {
    int64_t targets = 0;
    if (list == nullptr) return targets;
    const char *const separators = " ,";
    for (const char *p = list + std::strspn(list, separators); *p != '\0';) {
        const size_t length = std::strcspn(p, separators);
        bool known = false;
        for (const Word &w : kWords) {
            if (!sameWord(p, length, w.name)) continue;
            targets |= w.targets;
            known = true;
            break;
        }
        if (!known && unknown != nullptr) unknown(p, length);
        p += length;
        p += std::strspn(p, separators);
    }
    return targets;
}

std::string quotedWord(const char *word, size_t length) {
    constexpr size_t kShown = 64;
    std::string text = "\"";
    for (size_t i = 0; i < length && i < kShown; ++i) {
        const auto c = static_cast<unsigned char>(word[i]);
        if (c == '"' || c == '\\') {
            text += '\\';
            text += char(c);
        } else if (c >= 0x20 && c < 0x7F) {
            text += char(c);
        } else {
            constexpr char kHex[] = "0123456789abcdef";
            text += "\\x";
            text += kHex[c >> 4];
            text += kHex[c & 15];
        }
    }
    text += '"';
    if (length > kShown) text += "...";
    return text;
}

namespace {

// One line on stderr for every unknown word, the accepted words after the last.
bool g_reportedUnknown = false;
void reportUnknownWord(const char *word, size_t length) {
    std::fprintf(stderr, "ZemCBmp: ZEMCBMP_DISABLE: %s is not a target; ignored\n",
                 quotedWord(word, length).c_str());
    g_reportedUnknown = true;
}

constinit FoundOnce g_fromEnvironment;
constinit std::atomic<bool> g_reporting{false};

}  // namespace

int64_t environmentDisabledTargets() {
    return g_fromEnvironment.get([] {
        // Only the first thread to read it reports unknown words, so that they are reported
        // once.
        const bool report = !g_reporting.exchange(true, std::memory_order_acq_rel);
        const int64_t parsed = parseDisabledTargets(std::getenv("ZEMCBMP_DISABLE"),
                                                    report ? &reportUnknownWord : nullptr);
        if (report && g_reportedUnknown)
            std::fprintf(stderr, "ZemCBmp: ZEMCBMP_DISABLE takes %s\n", kDisableWords);
        return parsed;
    });
}

void setDisabledTargets(int64_t targets) {
    g_disabled.store(targets, std::memory_order_relaxed);
    g_disabledSet.store(true, std::memory_order_release);
}

int64_t enabledTargets() { return availableTargets() & ~disabledTargets(); }

int64_t targetFor(Work work, int64_t enabled) {
    const int64_t best = enabled & -enabled;  // Highway's better targets have lower bits
    if (best == 0) return 0;
    const int64_t instead = tuning(best).handOver[int(work)];
    return (enabled & instead) != 0 ? instead : best;
}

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
bool ownPaths(int64_t target) {
    return tuning(target).ownPaths && !g_genericPathsOnly.load(std::memory_order_relaxed);
}

namespace {
const char *referenceName() { return hwy::TargetName(kReferenceTarget); }
}  // namespace

const char *kernelName() {
    const int64_t enabled = enabledTargets();
    return pick(HWY_DISPATCH_TABLE(TargetNameHere), &referenceName, enabled & -enabled)();
}

}  // namespace zem

extern "C" ZEM_API const char *zem_kernel_name(void) ZEM_NOEXCEPT { return zem::kernelName(); }
#endif
