// SPDX-License-Identifier: MIT
// The library's side of the browser benchmark (bench.html): the demo's three effects on
// synthetic pictures of a given size, each call repeated a given number of times. The page
// times the repetitions with performance.now(), beside the canvas 2D context doing the same
// work on the same pictures. Built natively too, where main() times the same repetitions with
// steady_clock and prints them as JSON, so that the page's rows compare with a native build
// on the same machine.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "zemcbmp.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#else
#include <chrono>
#define EMSCRIPTEN_KEEPALIVE
#endif

namespace {

constexpr uint32_t kKey = 0xFF00FF;
constexpr int32_t kLevel = 64;
constexpr uint8_t kAlpha = 128;
constexpr double kDegrees = 30.0;

struct Picture {
    std::vector<uint8_t> bytes;
    ZemImage view{};
    void make(int32_t width, int32_t height) {
        bytes.assign(size_t(width) * size_t(height) * 4, 0);
        view = {bytes.data(), width, height, 4 * width};
    }
    void set(int32_t x, int32_t y, uint8_t b, uint8_t g, uint8_t r) {
        uint8_t *p = bytes.data() + (size_t(y) * size_t(view.width) + size_t(x)) * 4;
        p[0] = b, p[1] = g, p[2] = r, p[3] = 0xFF;
    }
};

// Bytes B, G, R, X (X = 0xFF, so that the page can show them opaque).
Picture g_photo, g_canvas, g_sprite, g_source;

uint32_t g_seed = 1;
uint8_t noise() {
    g_seed = g_seed * 1664525u + 1013904223u;
    return uint8_t(g_seed >> 27);  // 0 to 31
}

// A landscape-like picture: smooth colour ramps with a little noise.
void paintPhoto(Picture &p, int32_t width, int32_t height) {
    p.make(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            p.set(x, y, uint8_t(40 + 160 * y / height + noise()),
                  uint8_t(60 + 120 * x / width + noise()),
                  uint8_t(30 + 90 * (x + y) / (width + height) + noise()));
}

// The sprite's shape: a light figure (an ellipse, about half the area) on the key colour.
void paintSprite(Picture &p, int32_t width, int32_t height) {
    p.make(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const double u = (x + 0.5) / width * 2 - 1, v = (y + 0.5) / height * 2 - 1;
            if (u * u + v * v < 0.62)
                p.set(x, y, uint8_t(220 + noise()), uint8_t(215 + noise()), uint8_t(210 + noise()));
            else
                p.set(x, y, 0xFF, 0x00, 0xFF);
        }
}

}  // namespace

extern "C" {

// The pictures for one size: the photo and the canvas width × height, the sprite and the
// rotation source of their own sizes. Returns 0.
EMSCRIPTEN_KEEPALIVE int32_t bench_setup(int32_t width, int32_t height, int32_t spriteWidth,
                                         int32_t spriteHeight, int32_t sourceWidth,
                                         int32_t sourceHeight) {
    g_seed = 1;
    paintPhoto(g_photo, width, height);
    g_canvas = g_photo;
    g_canvas.view.pixels = g_canvas.bytes.data();
    paintSprite(g_sprite, spriteWidth, spriteHeight);
    paintPhoto(g_source, sourceWidth, sourceHeight);
    return 0;
}

// The pixels of a picture (0 photo, 1 canvas, 2 sprite, 3 rotation source), rows 4 × width
// bytes apart.
EMSCRIPTEN_KEEPALIVE uint8_t *bench_pixels(int32_t which) {
    Picture *const pictures[] = {&g_photo, &g_canvas, &g_sprite, &g_source};
    return which >= 0 && which < 4 ? pictures[which]->bytes.data() : nullptr;
}

// Runs one effect `count` times onto the canvas: 0 brightness +64 of the photo, 1 the sprite
// blended at alpha 128 with its key masked, centred, 2 the source rotated by 30° (nearest),
// 3 the same smoothed. Returns the last call's status.
EMSCRIPTEN_KEEPALIVE int32_t bench_run(int32_t effect, int32_t count) {
    const ZemImage *const canvas = &g_canvas.view;
    const int32_t cx = canvas->width / 2, cy = canvas->height / 2;
    int32_t status = ZEM_OK;
    for (int32_t i = 0; i < count; ++i) {
        switch (effect) {
            case 0:
                status = zem_brightness(canvas, &g_photo.view, kLevel);
                break;
            case 1:
                status =
                    zem_blend_in(canvas, cx - g_sprite.view.width / 2,
                                 cy - g_sprite.view.height / 2, &g_sprite.view, kKey, kAlpha, 1);
                break;
            case 2:
            case 3:
                status = zem_rotate(canvas, cx, cy, &g_source.view, kKey, kDegrees,
                                    effect == 3 ? ZEM_ROTATE_SMOOTH : 0);
                break;
            default:
                return ZEM_E_ARGUMENT;
        }
    }
    return status;
}

EMSCRIPTEN_KEEPALIVE const char *bench_kernel() { return zem_kernel_name(); }

}  // extern "C"

#if !defined(__EMSCRIPTEN__)
// The median time of one call, in microseconds, for every effect at the page's two sizes, as
// JSON: {"kernel": ..., "rows": {"brightness/demo": µs, ...}}. Each effect runs in blocks of
// about 20 ms, 15 blocks, as the page does.
int main() {
    struct Size {
        const char *name;
        int32_t w, h, sw, sh, rw, rh;
    };
    const Size sizes[] = {{"demo", 320, 240, 174, 120, 160, 120},
                          {"1080p", 1920, 1080, 1044, 720, 960, 720}};
    const char *const effects[] = {"brightness", "blend", "rotate", "rotate_smooth"};
    using Clock = std::chrono::steady_clock;
    std::printf("{\"kernel\": \"%s\", \"rows\": {", zem_kernel_name());
    const char *comma = "";
    for (const Size &s : sizes) {
        bench_setup(s.w, s.h, s.sw, s.sh, s.rw, s.rh);
        for (int32_t e = 0; e < 4; ++e) {
            int32_t count = 1;
            for (;;) {  // calls per block: about 20 ms
                const auto t0 = Clock::now();
                bench_run(e, count);
                if (Clock::now() - t0 > std::chrono::milliseconds(20) || count > (1 << 24)) break;
                count *= 2;
            }
            std::vector<double> perCall;
            for (int block = 0; block < 15; ++block) {
                const auto t0 = Clock::now();
                bench_run(e, count);
                perCall.push_back(
                    std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / count);
            }
            std::nth_element(perCall.begin(), perCall.begin() + 7, perCall.end());
            std::printf("%s\"%s/%s\": %.3f", comma, effects[e], s.name, perCall[7]);
            comma = ", ";
        }
    }
    std::printf("}}\n");
    return 0;
}
#endif
