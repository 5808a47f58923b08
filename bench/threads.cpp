// SPDX-License-Identifier: MIT
// zem-bench-threads: how many threads each effect's calls repay, and what the pool costs a
// program that calls 60 times a second. docs/threads.md reads the split rule from its output.
//
//   zem-bench-threads [--loop] [rounds]   every effect at four sizes on 1 to 15 threads, each
//                                         call forced onto exactly that many; the destination
//                                         is rewritten before every call, outside the timing,
//                                         unless --loop. Medians, thread counts interleaved.
//   zem-bench-threads --idle [seconds]    brightness at 1920 × 1080, 60 calls a second, each
//                                         split over the whole count, at several counts: the
//                                         process's CPU time, and the part of it between calls.
// ZEMCBMP_DISABLE picks the target as for any program.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "image.h"
#include "workers.h"
#include "zemcbmp.h"

namespace {

using Clock = std::chrono::steady_clock;

enum Effect { Brightness, Blend, RotateNearest, RotateSmooth };
constexpr const char *kNames[] = {"brightness", "blend", "rotate_nearest", "rotate_smooth"};

struct Size {
    int32_t width, height;
};
constexpr Size kSizes[] = {{640, 480}, {1024, 768}, {1920, 1080}, {3840, 2160}};
constexpr int32_t kThreads[] = {1, 2, 3, 4, 6, 8, 11, 15};

// One effect at one size: the destination, its background and the call.
struct Scene {
    Effect effect;
    bench::Image background, dst, sprite, source;

    Scene(Effect e, Size s)
        : effect(e),
          background(bench::makePhoto(s.width, s.height, 1)),
          dst(s.width, s.height),
          sprite(bench::makeSprite(s.width, s.height, 2)),
          source(bench::makeRotationSource(s.width / 2, s.height / 2, 3)) {
        dst.copyFrom(background);
    }
    void call() {
        const ZemImage d = dst.view(), b = background.view(), p = sprite.view(), r = source.view();
        switch (effect) {
            case Brightness:
                zem_brightness(&d, &b, 64);
                break;
            case Blend:
                zem_blend_in(&d, 0, 0, &p, bench::kKey, 128, 1);
                break;
            case RotateNearest:
                zem_rotate(&d, d.width / 2, d.height / 2, &r, bench::kKey, 30, 0);
                break;
            case RotateSmooth:
                zem_rotate(&d, d.width / 2, d.height / 2, &r, bench::kKey, 30, ZEM_ROTATE_SMOOTH);
                break;
        }
    }
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int scaling(bool loop, int rounds) {
    std::printf("kernel %s, %s, %d rounds, medians in µs (speed-up over 1 thread)\n",
                zem_kernel_name(), loop ? "loop" : "fresh destination", rounds);
    zem::workers::overrideMinimumWork(1);
    for (int e = Brightness; e <= RotateSmooth; ++e) {
        for (const Size s : kSizes) {
            Scene scene(Effect(e), s);
            std::vector<std::vector<double>> times(std::size(kThreads));
            for (int r = 0; r < rounds; ++r) {
                for (size_t t = 0; t < std::size(kThreads); ++t) {
                    zem_set_threads(kThreads[t]);
                    scene.call();  // the workers of this count are up
                    for (int k = 0; k < 3; ++k) {
                        if (!loop) scene.dst.copyFrom(scene.background);
                        const auto start = Clock::now();
                        scene.call();
                        times[t].push_back(
                            std::chrono::duration<double, std::micro>(Clock::now() - start)
                                .count());
                    }
                }
            }
            const double one = median(times[0]);
            std::printf("%-15s %4dx%-4d", kNames[e], s.width, s.height);
            for (size_t t = 0; t < std::size(kThreads); ++t) {
                const double m = median(times[t]);
                std::printf("  %2d: %7.0f (%4.2f)", kThreads[t], m, one / m);
            }
            std::printf("\n");
            std::fflush(stdout);
        }
    }
    zem::workers::overrideMinimumWork(0);
    zem_set_threads(1);
    return 0;
}

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// 60 calls a second for `seconds` at the count `threads`, per second of run: the process's
// CPU seconds, those it used between calls (from the end of one call to the start of the
// next: the workers' spinning and anything else beyond the calls), and the calls' wall time.
struct Idle {
    double cpu, between, calls;
};
Idle sixtyHertz(Scene &scene, int32_t threads, double seconds) {
    zem_set_threads(threads);
    scene.call();
    const auto period = std::chrono::microseconds(16667);
    const int n = int(seconds * 60);
    double inCalls = 0, between = 0;
    const double cpu0 = cpuSeconds();
    auto next = Clock::now();
    double lastEnd = cpu0;
    for (int i = 0; i < n; ++i) {
        next += period;
        const double cpuStart = cpuSeconds();
        if (i > 0) between += cpuStart - lastEnd;
        const auto start = Clock::now();
        scene.call();
        inCalls += std::chrono::duration<double>(Clock::now() - start).count();
        lastEnd = cpuSeconds();
        std::this_thread::sleep_until(next);
    }
    between += cpuSeconds() - lastEnd;
    const double cpu = cpuSeconds() - cpu0;
    return {cpu / seconds, between / seconds, inCalls / seconds};
}

int idle(double seconds) {
    Scene scene(Brightness, {1920, 1080});
    zem::workers::overrideMinimumWork(1);  // every call split over the whole count
    std::printf("kernel %s, brightness 1920x1080 at 60 calls/s for %.0f s per count\n",
                zem_kernel_name(), seconds);
    std::printf(
        "count  CPU (%% of a core)  of it between calls  in calls (%% of wall)  mean call\n");
    const int32_t counts[] = {1, 2, 4, 8, 15};
    for (const int32_t n : counts) {
        const Idle r = sixtyHertz(scene, n, seconds);
        std::printf("%5d  %17.2f  %19.2f  %20.2f  %7.0f µs\n", n, 100 * r.cpu, 100 * r.between,
                    100 * r.calls, 1e6 * r.calls / 60);
        std::fflush(stdout);
    }
    zem_set_threads(1);
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc > 1 && std::strcmp(argv[1], "--idle") == 0)
        return idle(argc > 2 ? std::atof(argv[2]) : 5.0);
    const bool loop = argc > 1 && std::strcmp(argv[1], "--loop") == 0;
    const int first = loop ? 2 : 1;
    return scaling(loop, argc > first ? std::atoi(argv[first]) : 7);
}
