// SPDX-License-Identifier: MIT
// zem-timing: our own calls alone, through the shared library as programs load it, on the
// benchmark's pictures: each effect at the demo's size and at 3840 × 2160, in the loop, fresh
// and (at 3840 × 2160) cold regimes, on one thread and on four. No peers, nothing but the C
// library and the public header, so the same source builds for Linux and for Windows and the
// two libraries can be timed side by side on one CPU (scripts/run-bench runs the Windows build
// under Wine).
//
//     zem-timing [CALLS]    prints "row<TAB>median µs<TAB>calls" per row, the 4K rows with
//                           CALLS calls (default 31), the demo's with ten times as many
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "regime.h"
#include "scenes.h"
#include "zemcbmp.h"

namespace {

using namespace bench;

constexpr Size kDemo = {"demo", 320, 240, 174, 120, 160, 120};
constexpr Size k4k = {"4k", 3840, 2160, 1920, 1080, 1920, 1080};

struct Row {
    std::string name;
    std::function<void()> reset, run;
};

std::function<void()> zemOf(BrightnessScene &s) { return zemBrightness(s).front().run; }
std::function<void()> zemOf(BlendScene &s) { return zemBlend(s).front().run; }
std::function<void()> zemOf(RotateScene &s) { return zemRotate(s).front().run; }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char **argv) {
    const int calls = argc > 1 ? std::max(1, std::atoi(argv[1])) : 31;
    struct Scenes {
        BrightnessScene brightness;
        BlendScene blend;
        RotateScene nearest, smooth, smoothMask;
    };
    std::vector<Scenes> scenes;
    const Size sizes[] = {kDemo, k4k};
    try {
        for (const Size &size : sizes)
            scenes.push_back({BrightnessScene{makePhoto(size.canvasWidth, size.canvasHeight, 1),
                                              Image(size.canvasWidth, size.canvasHeight), 64},
                              makeBlendScene(size, 128, true), makeRotateScene(size, 30.0, 0),
                              makeRotateScene(size, 30.0, ZEM_ROTATE_SMOOTH),
                              makeRotateScene(size, 30.0, ZEM_ROTATE_SMOOTH | ZEM_ROTATE_MASK)});
    } catch (const std::exception &e) {
        std::fprintf(stderr, "zem-timing: %s\n", e.what());
        return 1;
    }
    std::printf("# zem-timing: library %d, kernels %s\n", int(zem_version()), zem_kernel_name());
    for (size_t i = 0; i < scenes.size(); ++i) {
        Scenes &s = scenes[i];
        const std::string size = sizes[i].name;
        std::vector<Row> rows;
        BrightnessScene *b = &s.brightness;
        rows.push_back({"brightness_pos", [b] { b->dst.copyFrom(b->src); }, zemOf(*b)});
        rows.push_back(
            {"blend_key", [p = &s.blend] { p->dst.copyFrom(p->background); }, zemOf(s.blend)});
        for (auto [name, scene] :
             {std::pair{"rotate_nearest", &s.nearest}, std::pair{"rotate_smooth", &s.smooth},
              std::pair{"rotate_smooth_mask", &s.smoothMask}})
            rows.push_back(
                {name, [scene] { scene->dst.copyFrom(scene->background); }, zemOf(*scene)});
        const bool large = size == "4k";
        for (const int32_t threads : large ? std::vector<int32_t>{1, 4} : std::vector<int32_t>{1}) {
            zem_set_threads(threads);
            for (const Row &row : rows) {
                for (const Regime regime : kRegimes) {
                    if (regime == Regime::Cold && !large) continue;
                    const int n = large ? calls : 10 * calls;
                    std::vector<double> times;
                    row.run();  // not timed: wakes the workers
                    for (int k = 0; k < n; ++k)
                        times.push_back(timedCall(regime, row.reset, row.run));
                    std::printf("%s/%s/t%d/%s\t%.2f\t%d\n", row.name.c_str(), size.c_str(), threads,
                                regimeName(regime), 1e6 * median(times), n);
                    std::fflush(stdout);
                }
            }
        }
        zem_set_threads(1);
    }
    return 0;
}
