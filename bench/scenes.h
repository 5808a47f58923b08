// SPDX-License-Identifier: MIT
// What one library call works on, for each effect, and the pipelines that do that work: ours,
// the peers' and the memcpy floor. Every pipeline writes into the scene's `dst`.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "image.h"

namespace bench {

// How a row of the results may be compared with ours.
enum class Role {
    Ours = 0,
    Peer = 1,       // same result from the same inputs: eligible as "best peer"
    Prepared = 2,   // same result, but part of the work (the key conversion) done before timing
    Different = 3,  // a related but different result, shown for information only
    Floor = 4,      // memcpy of the bytes the call moves: the floor, not the same work
    Target = 5,     // ours, with the kernels pinned to one SIMD target
};

struct Pipeline {
    std::string name;   // benchmark row, e.g. "opencv_add"
    std::string label;  // what it does, for the report
    Role role;
    std::function<void()> run;
    int64_t target = 0;   // Role::Target: the target bit the kernels are pinned to
    int32_t threads = 0;  // scaling rows: ZemCBmp's and OpenCV's thread count; 0 leaves one
};

struct Size {
    const char *name;  // "demo" or "4k"
    int32_t canvasWidth, canvasHeight;
    int32_t spriteWidth, spriteHeight;
    int32_t sourceWidth, sourceHeight;  // the rotation source
};

// Half-open rectangle in destination pixels.
struct Box {
    int32_t x0, y0, x1, y1;
    int32_t width() const { return x1 - x0; }
    int32_t height() const { return y1 - y0; }
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

struct BrightnessScene {
    Image src, dst;
    int32_t level;
};

struct BlendScene {
    Image background, dst, sprite;
    int32_t x, y;  // the sprite's top-left on dst
    uint8_t alpha;
    bool mask;
    Box box;         // the part of dst the sprite covers
    int32_t sx, sy;  // the sprite pixel at box.x0, box.y0
};

struct RotateScene {
    Image background, dst, src;
    int32_t cx, cy;
    double degrees;
    int32_t flags;  // ZEM_ROTATE_MASK | ZEM_ROTATE_SMOOTH
    Box box;        // covers every destination pixel the rotated source can reach
    // Destination (X, Y), pixel centres at X + 0.5, maps to source (u, v) = (a·X + b·Y + c,
    // d·X + e·Y + f), pixel centres at u + 0.5, the library's mapping.
    double a, b, c, d, e, f;
};

BlendScene makeBlendScene(const Size &size, uint8_t alpha, bool mask);
RotateScene makeRotateScene(const Size &size, double degrees, int32_t flags);

std::vector<Pipeline> zemBrightness(BrightnessScene &s);
std::vector<Pipeline> opencvBrightness(BrightnessScene &s);
std::vector<Pipeline> pixmanBrightness(BrightnessScene &s);
std::vector<Pipeline> memcpyFloor(BrightnessScene &s);

std::vector<Pipeline> zemBlend(BlendScene &s);
std::vector<Pipeline> memcpyFloor(BlendScene &s);
std::vector<Pipeline> opencvBlend(BlendScene &s);
std::vector<Pipeline> pixmanBlend(BlendScene &s);

std::vector<Pipeline> zemRotate(RotateScene &s);
std::vector<Pipeline> memcpyFloor(RotateScene &s);
std::vector<Pipeline> opencvRotate(RotateScene &s);
std::vector<Pipeline> pixmanRotate(RotateScene &s);

// Copies the part of `in` starting at (x, y) into `out` (same size as the part) as
// premultiplied a8r8g8b8: the key becomes 0 (transparent), every other pixel opaque. This is
// how the key reaches pixman, which knows only alpha.
void keyToAlpha(const Image &in, int32_t x, int32_t y, Image &out);

}  // namespace bench
