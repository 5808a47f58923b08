// SPDX-License-Identifier: MIT
// zem-bench-split: where splitting a call over threads starts to pay. Each effect at growing
// sizes on 1, 2 and 4 threads, side by side in one run, with every call split (the effects'
// own thresholds switched off); docs/threads.md reads the thresholds in the entry files from
// its results.
#include <benchmark/benchmark.h>

#include <string>

#include "image.h"
#include "workers.h"
#include "zemcbmp.h"

namespace {

// Destination sides: the pixels of work grow by about 2 from one to the next.
constexpr int32_t kSides[] = {64, 91, 128, 181, 256, 362, 512, 724};
constexpr int32_t kThreads[] = {1, 2, 4};

enum Effect { Brightness, Blend, RotateNearest, RotateSmooth };
constexpr const char *kNames[] = {"brightness", "blend_key", "rotate_nearest", "rotate_smooth"};

void run(benchmark::State &state, Effect effect, int32_t side, int32_t threads) {
    const bench::Image photo = bench::makePhoto(side, side, 1);
    bench::Image dst(side, side);
    dst.copyFrom(photo);
    // Blend covers the whole destination; rotation turns a source of 0.7 the side by 30°,
    // whose bounding box is about the destination.
    const bench::Image sprite = bench::makeSprite(side, side, 2);
    const bench::Image source = bench::makeRotationSource(side * 7 / 10, side * 7 / 10, 3);
    const ZemImage d = dst.view(), p = photo.view(), s = sprite.view(), r = source.view();
    zem::workers::overrideMinimumWork(1);
    zem_set_threads(threads);
    for (auto _ : state) {
        switch (effect) {
            case Brightness:
                zem_brightness(&d, &p, 64);
                break;
            case Blend:
                zem_blend_in(&d, 0, 0, &s, bench::kKey, 128, 1);
                break;
            case RotateNearest:
                zem_rotate(&d, side / 2, side / 2, &r, bench::kKey, 30, 0);
                break;
            case RotateSmooth:
                zem_rotate(&d, side / 2, side / 2, &r, bench::kKey, 30, ZEM_ROTATE_SMOOTH);
                break;
        }
        benchmark::ClobberMemory();
    }
    zem_set_threads(1);
    zem::workers::overrideMinimumWork(0);
    state.counters["pixels"] = double(side) * side;
}

}  // namespace

int main(int argc, char **argv) {
    for (int e = Brightness; e <= RotateSmooth; ++e)
        for (const int32_t side : kSides)
            for (const int32_t threads : kThreads)
                benchmark::RegisterBenchmark(
                    (std::string(kNames[e]) + "/" + std::to_string(side) +
                     "/threads:" + std::to_string(threads))
                        .c_str(),
                    [=](benchmark::State &st) { run(st, Effect(e), side, threads); })
                    ->Unit(benchmark::kMicrosecond)
                    ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
