// SPDX-License-Identifier: MIT
// The side-by-side benchmark: every library function against the OpenCV and pixman pipelines
// that do the same work, and memcpy as the floor, single-threaded, at the demo's sizes and at
// 3840 × 2160; then the scaling rows at 3840 × 2160, ZemCBmp and OpenCV at 1, 2, 4 and all
// cores with memcpy split over the same threads. Before anything is timed, each peer's image is
// compared with ours.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>
#include <regex>
#include <set>
#include <string>

#include "check.h"
#include "dispatch.h"
#include "regime.h"
#include "scenes.h"

namespace bench {
namespace {

constexpr Size kSizes[] = {
    {"demo", 320, 240, 174, 120, 160, 120},
    {"4k", 3840, 2160, 1920, 1080, 1920, 1080},
};
constexpr int32_t kLevel = 64;
constexpr uint8_t kAlpha = 128;
constexpr double kDegrees = 30.0;

// One effect at one size: the scene, the pipelines that draw it and how to check them.
struct Group {
    std::string name;  // "rotate_smooth_mask/demo"
    std::shared_ptr<void> scene;
    const Image *dst = nullptr;
    double pixels = 0;  // pixels of work a call does, for the pixels/s counter
    std::function<void()> reset = {};
    Excluded excluded = {};  // only for rotation: where edge handling may differ
    std::vector<Pipeline> pipelines = {};
};

template <class Scene>
void append(std::vector<Pipeline> &to, std::vector<Pipeline> (*make)(Scene &), Scene &s) {
    for (auto &p : make(s)) to.push_back(std::move(p));
}

std::string sizeTitle(const Size &s) {
    auto x = [](int32_t w, int32_t h) { return std::to_string(w) + " × " + std::to_string(h); };
    return "canvas " + x(s.canvasWidth, s.canvasHeight) + ", sprite " +
           x(s.spriteWidth, s.spriteHeight) + ", source " + x(s.sourceWidth, s.sourceHeight);
}

// Titles for the report, once per group name.
void describe(const std::string &group, const std::string &title) {
    static std::set<std::string> described;
    if (described.insert(group).second) benchmark::AddCustomContext("title " + group, title);
}

std::vector<Group> makeGroups() {
    std::vector<Group> groups;
    for (const Size &size : kSizes) {
        benchmark::AddCustomContext(std::string("size ") + size.name, sizeTitle(size));
        for (const int32_t level : {kLevel, -kLevel}) {
            auto s = std::make_shared<BrightnessScene>(
                BrightnessScene{makePhoto(size.canvasWidth, size.canvasHeight, 1),
                                Image(size.canvasWidth, size.canvasHeight), level});
            const std::string name = level > 0 ? "brightness_pos" : "brightness_neg";
            describe(name, "Brightness, level " + std::string(level > 0 ? "+" : "−") +
                               std::to_string(std::abs(level)));
            Group g{name + "/" + size.name, s, &s->dst,
                    double(size.canvasWidth) * size.canvasHeight};
            // Every pipeline must write every pixel: start the check from a pattern no
            // result has.
            g.reset = [s] {
                for (int32_t y = 0; y < s->dst.height(); ++y)
                    std::fill_n(s->dst.row(y), s->dst.width(), 0x5A3C1E00u + uint32_t(y));
            };
            append(g.pipelines, zemBrightness, *s);
            append(g.pipelines, opencvBrightness, *s);
            append(g.pipelines, pixmanBrightness, *s);
            append(g.pipelines, memcpyFloor, *s);
            groups.push_back(std::move(g));
        }
        for (const bool mask : {true, false}) {
            auto s = std::make_shared<BlendScene>(makeBlendScene(size, kAlpha, mask));
            const std::string name = mask ? "blend_key" : "blend";
            describe(name, "Blend, alpha " + std::to_string(kAlpha) +
                               (mask ? ", key masked" : ", no key"));
            Group g{name + "/" + size.name, s, &s->dst, double(s->box.width()) * s->box.height()};
            g.reset = [s] { s->dst.copyFrom(s->background); };
            append(g.pipelines, zemBlend, *s);
            append(g.pipelines, opencvBlend, *s);
            append(g.pipelines, pixmanBlend, *s);
            append(g.pipelines, memcpyFloor, *s);
            groups.push_back(std::move(g));
        }
        for (const int32_t flags :
             {0, ZEM_ROTATE_MASK, ZEM_ROTATE_SMOOTH, ZEM_ROTATE_MASK | ZEM_ROTATE_SMOOTH}) {
            auto s = std::make_shared<RotateScene>(makeRotateScene(size, kDegrees, flags));
            std::string name = flags & ZEM_ROTATE_SMOOTH ? "rotate_smooth" : "rotate_nearest";
            if (flags & ZEM_ROTATE_MASK) name += "_mask";
            describe(name, "Rotation " + std::to_string(int(kDegrees)) + "°, " +
                               (flags & ZEM_ROTATE_SMOOTH ? "smooth" : "nearest") +
                               (flags & ZEM_ROTATE_MASK ? ", key masked" : ""));
            // Work is counted in source pixels: the area the rotated source covers.
            Group g{name + "/" + size.name, s, &s->dst, double(s->src.width()) * s->src.height()};
            g.reset = [s] { s->dst.copyFrom(s->background); };
            g.excluded = rotationEdgeZone(*s);
            append(g.pipelines, zemRotate, *s);
            append(g.pipelines, opencvRotate, *s);
            append(g.pipelines, pixmanRotate, *s);
            append(g.pipelines, memcpyFloor, *s);
            groups.push_back(std::move(g));
        }
    }
    return groups;
}

// Our call once more per SIMD target this CPU runs (and the scalar reference), pinned to it,
// so that the targets compare side by side in the same interleaved run.
void addTargetRows(std::vector<Group> &groups) {
    for (Group &g : groups) {
        const Pipeline ours = g.pipelines.front();
        for (const int64_t target : zem::runnableTargets()) {
            const std::string name = zem::targetName(target);
            g.pipelines.push_back({"zem_" + name, ours.label + " on " + name + " only",
                                   Role::Target, ours.run, target});
        }
    }
}

// Thread counts of the scaling rows: 1, 2, 4 and one per CPU this process may use.
std::vector<int32_t> scalingThreads() {
    zem_set_threads(0);
    const int32_t cores = zem_threads();
    zem_set_threads(1);
    std::vector<int32_t> counts;
    for (const int32_t n : {1, 2, 4, cores})
        if (n <= cores && (counts.empty() || n > counts.back())) counts.push_back(n);
    return counts;
}

// The floor of a scaling row: memcpy of the bytes the call writes, its rows split over the
// threads OpenCV runs on (the count of the row). `copy(r0, r1)` copies rows [r0, r1).
Pipeline threadedCopy(const std::string &label, int32_t rows,
                      std::function<void(int32_t, int32_t)> copy) {
    return {"memcpy_threads", label + ", rows split over the threads", Role::Floor, [=] {
                cv::parallel_for_(
                    cv::Range(0, rows), [&](const cv::Range &r) { copy(r.start, r.end); },
                    cv::getNumThreads());
            }};
}

// The scaling rows at 3840 × 2160: for each count, ZemCBmp, OpenCV's pipelines for the same
// work and the threaded memcpy, each at that count. Group "scaling_<effect>/t<count>".
std::vector<Group> makeScalingGroups(const Size &size) {
    std::vector<Group> groups;
    const std::vector<int32_t> counts = scalingThreads();
    std::string list;
    for (const int32_t n : counts) {
        if (!list.empty()) list += ' ';
        list += std::to_string(n);
    }
    benchmark::AddCustomContext("scaling_threads", list);
    benchmark::AddCustomContext("scaling_size", sizeTitle(size));
    auto add = [&](const std::string &effect, std::shared_ptr<void> scene, const Image *dst,
                   double pixels, std::function<void()> reset, Excluded excluded,
                   std::vector<Pipeline> pipelines) {
        for (const int32_t n : counts) {
            Group g{"scaling_" + effect + "/t" + std::to_string(n),
                    scene,
                    dst,
                    pixels,
                    reset,
                    excluded,
                    pipelines};
            for (Pipeline &p : g.pipelines) p.threads = n;
            groups.push_back(std::move(g));
        }
    };
    {
        auto s = std::make_shared<BrightnessScene>(
            BrightnessScene{makePhoto(size.canvasWidth, size.canvasHeight, 1),
                            Image(size.canvasWidth, size.canvasHeight), kLevel});
        std::vector<Pipeline> p = zemBrightness(*s);
        for (Pipeline &peer : opencvBrightness(*s))
            if (peer.name == "opencv_add") p.push_back(std::move(peer));
        const Image *src = &s->src, *dst = &s->dst;
        const size_t rowBytes = size_t(dst->stride());
        p.push_back(
            threadedCopy("copy of the destination", dst->height(), [=](int32_t r0, int32_t r1) {
                std::memcpy(dst->row(r0), src->row(r0), rowBytes * size_t(r1 - r0));
            }));
        add(
            "brightness_pos", s, &s->dst, double(size.canvasWidth) * size.canvasHeight,
            [s] { std::fill_n(s->dst.data(), s->dst.bytes(), uint8_t(0x5A)); }, {}, std::move(p));
    }
    {
        auto s = std::make_shared<BlendScene>(makeBlendScene(size, kAlpha, true));
        std::vector<Pipeline> p = zemBlend(*s);
        append(p, opencvBlend, *s);
        // What the blend writes: the box the sprite covers, not the whole canvas.
        const Image *sprite = &s->sprite, *dst = &s->dst;
        const Box b = s->box;
        const int32_t sx = s->sx, sy = s->sy;
        p.push_back(
            threadedCopy("copy of the blended area", b.height(), [=](int32_t r0, int32_t r1) {
                for (int32_t r = r0; r < r1; ++r)
                    std::memcpy(dst->row(b.y0 + r) + b.x0, sprite->row(sy + r) + sx,
                                4 * size_t(b.width()));
            }));
        add(
            "blend_key", s, &s->dst, double(s->box.width()) * s->box.height(),
            [s] { s->dst.copyFrom(s->background); }, {}, std::move(p));
    }
    for (const int32_t flags : {0, ZEM_ROTATE_SMOOTH}) {
        auto s = std::make_shared<RotateScene>(makeRotateScene(size, kDegrees, flags));
        std::vector<Pipeline> p = zemRotate(*s);
        append(p, opencvRotate, *s);
        // As the single-threaded floor: the source's rows into the box the rotation draws in.
        const Image *src = &s->src, *dst = &s->dst;
        const Box b = s->box;
        const int32_t w = std::min(src->width(), b.width());
        p.push_back(threadedCopy("copy of the source into the rotated area",
                                 std::min(src->height(), b.height()), [=](int32_t r0, int32_t r1) {
                                     for (int32_t r = r0; r < r1; ++r)
                                         std::memcpy(dst->row(b.y0 + r) + b.x0, src->row(r),
                                                     4 * size_t(w));
                                 }));
        add(
            flags ? "rotate_smooth" : "rotate_nearest", s, &s->dst,
            double(s->src.width()) * s->src.height(), [s] { s->dst.copyFrom(s->background); },
            rotationEdgeZone(*s), std::move(p));
    }
    return groups;
}

// ZemCBmp and OpenCV at a scaling row's thread count while it lives, its workers already
// started; back to one thread afterwards, as every other row runs.
class Threaded {
public:
    explicit Threaded(const Pipeline &p) : m_threads(p.threads) {
        if (m_threads == 0) return;
        zem_set_threads(m_threads);
        cv::setNumThreads(m_threads);
        p.run();  // not timed: wakes or starts the workers of both
    }
    ~Threaded() {
        if (m_threads == 0) return;
        zem_set_threads(1);
        cv::setNumThreads(1);
    }
    Threaded(const Threaded &) = delete;
    Threaded &operator=(const Threaded &) = delete;

private:
    int32_t m_threads;
};

// Runs the kernels on one target while it lives; 0 leaves ZEMCBMP_DISABLE's choice.
class Pinned {
public:
    explicit Pinned(int64_t target) : m_pinned(target != 0) {
        if (m_pinned) zem::setDisabledTargets(~target);
    }
    ~Pinned() {
        if (m_pinned) zem::setDisabledTargets(zem::environmentDisabledTargets());
    }
    Pinned(const Pinned &) = delete;
    Pinned &operator=(const Pinned &) = delete;

private:
    bool m_pinned;
};

std::string names(const std::vector<int64_t> &targets) {
    std::string out;
    for (const int64_t t : targets) {
        if (!out.empty()) out += ' ';
        out += zem::targetName(t);
    }
    return out.empty() ? "none" : out;
}

// Each pipeline's image against ours, into the run's context (printed in the header, saved in
// the JSON). A peer that should draw our image but does not makes the comparison meaningless,
// so the run stops. Rotations may differ in the edge zone and by more than 2 at no more than
// 1 % of the other pixels (nearest-pixel ties, the peers' fixed-point coordinates); brightness
// and blend by at most 2 anywhere.
bool checkGroups(std::vector<Group> &groups) {
    bool ok = true;
    for (Group &g : groups) {
        g.reset();
        {
            const Threaded threaded(g.pipelines.front());
            g.reset();
            g.pipelines.front().run();  // ours
        }
        Image ours(g.dst->width(), g.dst->height());
        ours.copyFrom(*g.dst);
        for (size_t i = 1; i < g.pipelines.size(); ++i) {
            const Pipeline &p = g.pipelines[i];
            if (p.role == Role::Floor) continue;
            g.reset();
            {
                const Pinned pinned(p.target);
                const Threaded threaded(p);
                g.reset();
                p.run();
            }
            if (p.role == Role::Target) {
                // Every target writes the same bytes (B, G, R compared here).
                const Difference d = compare(ours, *g.dst);
                if (d.maxAll != 0) {
                    std::fprintf(stderr, "zem-bench: %s/%s differs from the default target: %s\n",
                                 g.name.c_str(), p.name.c_str(), d.text().c_str());
                    ok = false;
                }
                continue;
            }
            const Difference d = compare(ours, *g.dst, g.excluded);
            const bool same = g.excluded ? d.offShare() <= 0.01 : d.maxAll <= 2;
            const bool required = p.role == Role::Peer || p.role == Role::Prepared;
            const std::string row = g.name + "/" + p.name;
            benchmark::AddCustomContext("check " + row, d.text() + (same ? "" : " (different)"));
            if (required && !same) {
                std::fprintf(stderr, "zem-bench: %s does not draw our image: %s\n", row.c_str(),
                             d.text().c_str());
                ok = false;
            }
        }
    }
    return ok;
}

std::string cpuModel() {
    std::ifstream in("/proc/cpuinfo");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("model name", 0) == 0) {
            const auto colon = line.find(':');
            if (colon != std::string::npos)
                return line.substr(line.find_first_not_of(' ', colon + 1));
        }
    }
    return "unknown";
}

// The report reads a row's role from the start of its label.
const char *roleTag(Role role) {
    switch (role) {
        case Role::Ours:
            return "[ours] ";
        case Role::Peer:
            return "[peer] ";
        case Role::Prepared:
            return "[prepared] ";
        case Role::Different:
            return "[different] ";
        case Role::Floor:
            return "[floor] ";
        case Role::Target:
            return "[target] ";
    }
    return "";
}

// Counts the repetitions as they end, for the progress lines: Google Benchmark reports an
// interleaved row only once all its repetitions are done, near the end, so the rows count
// themselves. Every run of a prepared row is a repetition (its call count is fixed); a loop
// row's first repetition is several runs back to back while its loop is sized, so runs of the
// row that ran just before count once (an estimate, capped at the total).
struct ProgressCount {
    int64_t total = 0, done = 0, repetitions = 1;
    double shown = 0;
    std::string last;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

    void tick(const std::string &name, bool prepared) {
        const bool again = name == last;
        last = name;
        if (again && !prepared) return;
        done = std::min(done + 1, total);
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (elapsed - shown < 20 && done != total) return;
        shown = elapsed;
        const double left = elapsed * double(total - done) / double(std::max<int64_t>(done, 1));
        const std::string rest = left < 120 ? std::to_string(int(left)) + " s"
                                            : std::to_string(int(left / 60 + 0.5)) + " min";
        std::fprintf(
            stderr,
            "zem-bench: about %lld of %lld runs (%.0f %%) in %.0f s, about %s left; last: %s\n",
            static_cast<long long>(done), static_cast<long long>(total),
            100.0 * double(done) / double(std::max<int64_t>(total, 1)), elapsed, rest.c_str(),
            name.c_str());
    }
};

ProgressCount &progressCount() {
    static ProgressCount count;
    return count;
}

// The regimes a row is timed in: the SIMD target rows only in the loop; the demo's size in the
// loop and fresh (its images fit the caches whatever ran before); 3840 × 2160 in all three.
std::vector<Regime> regimesOf(const Group &g, const Pipeline &p) {
    if (p.role == Role::Target) return {Regime::Loop};
    if (g.name.ends_with("/demo")) return {Regime::Loop, Regime::Fresh};
    return {std::begin(kRegimes), std::end(kRegimes)};
}

// Wall time that one repetition of a fresh or cold row aims at, preparations included: its call
// count is set from two calls timed before the run.
constexpr double kPreparedRepetitionSeconds = 0.12;

benchmark::IterationCount preparedIterations(const Group &g, const Pipeline &p, Regime regime) {
    const Pinned pinned(p.target);
    const Threaded threaded(p);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 2; ++i) timedCall(regime, g.reset, p.run);
    const double each =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 2;
    return std::clamp<benchmark::IterationCount>(
        benchmark::IterationCount(kPreparedRepetitionSeconds / each), 5, 20000);
}

std::vector<std::string> registerGroups(const std::vector<Group> &groups) {
    std::vector<std::string> names;
    for (const Group &g : groups) {
        for (const Pipeline &p : g.pipelines) {
            const std::string label = roleTag(p.role) + p.label;
            for (const Regime regime : regimesOf(g, p)) {
                const std::string name = g.name + "/" + p.name + "/" + regimeName(regime);
                names.push_back(name);
                if (regime == Regime::Loop) {
                    auto run = [&p, label, name, pixels = g.pixels,
                                dst = g.dst](benchmark::State &state) {
                        const Pinned pinned(p.target);
                        const Threaded threaded(p);
                        for (auto _ : state) {
                            p.run();
                            benchmark::DoNotOptimize(dst->data());
                            benchmark::ClobberMemory();
                        }
                        progressCount().tick(name, false);
                        state.SetLabel(label);
                        state.counters["pixels"] = benchmark::Counter(
                            pixels, benchmark::Counter::kIsIterationInvariantRate);
                    };
                    // Process CPU time next to wall time shows whether anything ran on other
                    // threads.
                    benchmark::RegisterBenchmark(name.c_str(), run)
                        ->Unit(benchmark::kMicrosecond)
                        ->MeasureProcessCPUTime()
                        ->UseRealTime();
                    continue;
                }
                // Each call timed by itself, its preparation (outside the timing) before it.
                auto run = [&g, &p, label, name, regime](benchmark::State &state) {
                    const Pinned pinned(p.target);
                    const Threaded threaded(p);
                    for (auto _ : state) {
                        state.SetIterationTime(timedCall(regime, g.reset, p.run));
                        benchmark::DoNotOptimize(g.dst->data());
                        benchmark::ClobberMemory();
                    }
                    progressCount().tick(name, true);
                    state.SetLabel(label);
                    state.counters["pixels"] =
                        benchmark::Counter(g.pixels, benchmark::Counter::kIsIterationInvariantRate);
                };
                benchmark::RegisterBenchmark(name.c_str(), run)
                    ->Unit(benchmark::kMicrosecond)
                    ->Iterations(preparedIterations(g, p, regime))
                    ->UseManualTime();
            }
        }
    }
    return names;
}

// What the console shows while the benchmark runs: the peers' differences and the machine once,
// in place of Google Benchmark's own header, then a line about every 20 seconds with the runs
// done, the row just measured and the time left; the medians come at the end.
class Progress : public benchmark::ConsoleReporter {
public:
    bool ReportContext(const Context &context) override {
        std::fprintf(stderr,
                     "zem-bench: %d CPUs at %.0f MHz. Debian's Google Benchmark library is a "
                     "debug build: that slows its own bookkeeping between timed batches, not the "
                     "timed calls, which are compiled here, so the figures are not affected.\n"
                     "zem-bench: %lld runs to go (each row %lld times, in random order); a "
                     "progress line about every 20 s\n",
                     context.cpu_info.num_cpus, context.cpu_info.cycles_per_second / 1e6,
                     static_cast<long long>(progressCount().total),
                     static_cast<long long>(progressCount().repetitions));
        progressCount().start = std::chrono::steady_clock::now();
        return true;
    }

    // Only the aggregates, which come at the end.
    void ReportRuns(const std::vector<Run> &runs) override {
        std::vector<Run> aggregates;
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Aggregate) aggregates.push_back(run);
        if (!aggregates.empty()) ConsoleReporter::ReportRuns(aggregates);
    }
};

// Rows the filter selects (a regular expression, or one to leave out after a '-'), times the
// repetitions: what the progress lines count down.
int64_t selectedRuns(const std::vector<std::string> &names) {
    std::string filter = benchmark::GetBenchmarkFilter();
    const bool negative = !filter.empty() && filter[0] == '-';
    if (negative) filter.erase(0, 1);
    if (filter.empty() || filter == "all") filter = ".";
    const std::regex re(filter);
    int64_t rows = 0;
    for (const std::string &name : names) rows += std::regex_search(name, re) != negative;
    return rows * progressCount().repetitions;
}

}  // namespace
}  // namespace bench

int main(int argc, char **argv) {
    // Single-threaded except the scaling rows: OpenCV (built on TBB here) gets an arena of one
    // thread; pixman never starts threads, the library not at its default of one.
    cv::setNumThreads(1);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--benchmark_repetitions=", 24) == 0)
            bench::progressCount().repetitions = std::max(1, std::atoi(argv[i] + 24));
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    std::vector<bench::Group> groups;
    try {
        groups = bench::makeGroups();
        bench::addTargetRows(groups);
        for (auto &g : bench::makeScalingGroups(bench::kSizes[1])) groups.push_back(std::move(g));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "zem-bench: %s\n", e.what());
        return 1;
    }
    if (!bench::checkGroups(groups)) {
        std::fprintf(stderr, "zem-bench: a peer pipeline does not draw our image; not timing\n");
        return 1;
    }
    benchmark::AddCustomContext("cpu_model", bench::cpuModel());
    benchmark::AddCustomContext("zem_kernel", zem_kernel_name());
    benchmark::AddCustomContext("zem_targets", bench::names(zem::runnableTargets()));
    benchmark::AddCustomContext("zem_unrunnable", bench::names(zem::unrunnableTargets()));
    if (const char *disabled = std::getenv("ZEMCBMP_DISABLE"))
        benchmark::AddCustomContext("zem_disable", disabled);
    benchmark::AddCustomContext("opencv", std::string(CV_VERSION) + ", " +
                                              std::to_string(cv::getNumThreads()) + " thread(s)");
    benchmark::AddCustomContext("pixman", pixman_version_string());
#if defined(__clang__)
    benchmark::AddCustomContext("compiler", "clang " __clang_version__);
#else
    benchmark::AddCustomContext("compiler", "GCC " __VERSION__);
#endif
    bench::progressCount().total = bench::selectedRuns(bench::registerGroups(groups));
    bench::Progress progress;
    benchmark::RunSpecifiedBenchmarks(&progress);
    benchmark::Shutdown();
    return 0;
}
