// SPDX-License-Identifier: MIT
#include "scenes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace bench {

// Builds the scenes for blending and rotation, and wraps the library calls and memcpy floors for
// all three effects as pipelines. A scene comes first, because its clipped box and offsets decide
// which rows the blend and rotation floors copy. Each zem factory makes its call once and throws
// on failure, so the timed closures can ignore the status; that first call already writes to the
// scene's dst. Floor closures hold pointers into the scene, which must therefore outlive its
// pipelines and stay where it is.
BlendScene makeBlendScene(const Size &size, uint8_t alpha, bool mask) {
    BlendScene s{makePhoto(size.canvasWidth, size.canvasHeight, 1),
                 Image(size.canvasWidth, size.canvasHeight),
                 makeSprite(size.spriteWidth, size.spriteHeight, 2),
                 0,
                 0,
                 alpha,
                 mask,
                 {},
                 0,
                 0};
    // Centred like the demo's first frame: the sprite's centre on the canvas centre.
    s.x = size.canvasWidth / 2 - size.spriteWidth / 2;
    // Each half is truncated before the subtraction, so canvas 6 and sprite 3 give 3 - 1 = 2, not
    // (6 - 3) / 2 = 1.
    s.y = size.canvasHeight / 2 - size.spriteHeight / 2;
    // Clips the sprite to the canvas. With canvas height 100 and sprite height 140, y is -20, the
    // box spans rows 0 to 100, and sy becomes 20, the first sprite row that shows.
    s.box = {std::max(s.x, 0), std::max(s.y, 0), std::min(s.x + size.spriteWidth, size.canvasWidth),
             std::min(s.y + size.spriteHeight, size.canvasHeight)};
    s.sx = s.box.x0 - s.x;
    s.sy = s.box.y0 - s.y;
    // Blending reads what is already in dst, so it must hold the background before the first call.
    s.dst.copyFrom(s.background);
    return s;
}

RotateScene makeRotateScene(const Size &size, double degrees, int32_t flags) {
    RotateScene s{makePhoto(size.canvasWidth, size.canvasHeight, 1),
                  Image(size.canvasWidth, size.canvasHeight),
                  makeRotationSource(size.sourceWidth, size.sourceHeight, 3),
                  size.canvasWidth / 2,
                  size.canvasHeight / 2,
                  degrees,
                  flags,
                  {},
                  0,
                  0,
                  0,
                  0,
                  0,
                  0};
    const double t = degrees * std::numbers::pi / 180.0;
    const double cs = std::cos(t), sn = std::sin(t);
    const double w = s.src.width(), h = s.src.height();
    // u = cs·(X + 0.5 − cx) − sn·(Y + 0.5 − cy) + w/2, v = sn·(X + 0.5 − cx) + cs·(Y + 0.5 − cy)
    // + h/2, written as an affine map of (X, Y).
    s.a = cs;
    // At 0 degrees with cx = 50 and w = 20, a is 1, b is 0 and c is -39.5, so X = 50 maps to u =
    // 10.5, the centre of source column 10.
    s.b = -sn;
    s.c = cs * (0.5 - s.cx) - sn * (0.5 - s.cy) + w / 2;
    s.d = sn;
    s.e = cs;
    s.f = sn * (0.5 - s.cx) + cs * (0.5 - s.cy) + h / 2;
    // The source rectangle grown by one pixel (the reach of the bilinear footprint), turned
    // back into the destination: (dx, dy) = (cs·u' + sn·v', −sn·u' + cs·v').
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    // The four corners are enough, since an affine map takes the extremes of a rectangle to its
    // corners.
    for (const double u : {-w / 2 - 1, w / 2 + 1}) {
        for (const double v : {-h / 2 - 1, h / 2 + 1}) {
            const double dx = cs * u + sn * v, dy = -sn * u + cs * v;
            x0 = std::min(x0, dx), x1 = std::max(x1, dx);
            y0 = std::min(y0, dy), y1 = std::max(y1, dy);
        }
    }
    // The half-pixel terms account for centres at X + 0.5, and the end is exclusive. At 0 degrees
    // with cx = 50 and w = 20, x0 and x1 are -11 and 11, giving columns 38 up to 62 before
    // clamping to the canvas.
    s.box = {std::max(int32_t(std::floor(s.cx + x0 - 0.5)), 0),
             std::max(int32_t(std::floor(s.cy + y0 - 0.5)), 0),
             std::min(int32_t(std::ceil(s.cx + x1 + 0.5)), size.canvasWidth),
             std::min(int32_t(std::ceil(s.cy + y1 + 0.5)), size.canvasHeight)};
    s.dst.copyFrom(s.background);
    return s;
}

// Nothing is clipped here: `in` must contain the whole area of out's size starting at (x, y).
void keyToAlpha(const Image &in, int32_t x, int32_t y, Image &out) {
    // Written as a plain select so that the compiler vectorises it; pixman has no operation
    // that does this.
    for (int32_t r = 0; r < out.height(); ++r) {
        const uint32_t *from = in.row(y + r) + x;
        uint32_t *to = out.row(r);
        for (int32_t i = 0; i < out.width(); ++i) {
            const uint32_t p = from[i];
            // The input's top byte is ignored in the comparison and replaced in the result: a
            // non-key 0x00123456 becomes 0xFF123456. At full opacity the colours are already
            // premultiplied, so no multiplication is needed.
            to[i] = (p & 0xFFFFFF) == kKeyPixel ? 0u : (p | 0xFF000000u);
        }
    }
}

namespace {

// Stops the setup with the library's own status text, so a failing call is never timed as if it
// had done the work.
void require(int32_t status, const char *what) {
    if (status != ZEM_OK)
        throw std::runtime_error(std::string(what) + ": " + zem_status_text(status));
}

}  // namespace

std::vector<Pipeline> zemBrightness(BrightnessScene &s) {
    const ZemImage dst = s.dst.view(), src = s.src.view();
    const int32_t level = s.level;
    require(zem_brightness(&dst, &src, level), "zem_brightness");
    // The closure copies the views and the level, as these locals end on return. Changing s.level
    // afterwards has no effect on it.
    return {
        {"zem", "ZemCBmp zem_brightness", Role::Ours, [=] { zem_brightness(&dst, &src, level); }}};
}

std::vector<Pipeline> memcpyFloor(BrightnessScene &s) {
    uint8_t *dst = s.dst.data();
    const uint8_t *src = s.src.data();
    // The count comes from dst, so src must hold at least as many bytes.
    const size_t bytes = s.dst.bytes();
    return {{"memcpy", "copy of the destination (memcpy)", Role::Floor,
             [=] { std::memcpy(dst, src, bytes); }}};
}

std::vector<Pipeline> memcpyFloor(BlendScene &s) {
    // Pointers are captured rather than the scene, since [=] on `s` would copy the whole scene and
    // write into the copy.
    const Image *sprite = &s.sprite, *dst = &s.dst;
    const Box b = s.box;
    const int32_t sx = s.sx, sy = s.sy;
    return {{"memcpy_rows", "copy of the blended area (memcpy of the sprite rows it covers)",
             Role::Floor, [=] {
                 // Box row r pairs with sprite row sy + r, starting at column sx, at 4 bytes per
                 // pixel.
                 for (int32_t r = 0; r < b.height(); ++r)
                     std::memcpy(dst->row(b.y0 + r) + b.x0, sprite->row(sy + r) + sx,
                                 4 * size_t(b.width()));
             }}};
}

std::vector<Pipeline> zemBlend(BlendScene &s) {
    const ZemImage dst = s.dst.view(), sprite = s.sprite.view();
    const int32_t x = s.x, y = s.y, mask = s.mask;
    const uint8_t alpha = s.alpha;
    require(zem_blend_in(&dst, x, y, &sprite, kKey, alpha, mask), "zem_blend_in");
    return {{"zem", "ZemCBmp zem_blend_in", Role::Ours,
             [=] { zem_blend_in(&dst, x, y, &sprite, kKey, alpha, mask); }}};
}

std::vector<Pipeline> memcpyFloor(RotateScene &s) {
    const Image *src = &s.src, *dst = &s.dst;
    const Box b = s.box;
    // The box differs in shape from the unturned source, so the copy takes the smaller of each
    // side: a 20 by 20 source with a 24 by 24 box copies 20 by 20.
    const int32_t w = std::min(src->width(), b.width()), h = std::min(src->height(), b.height());
    return {{"memcpy_rows", "copy of the source into the rotated area (memcpy of its rows)",
             Role::Floor, [=] {
                 for (int32_t r = 0; r < h; ++r)
                     std::memcpy(dst->row(b.y0 + r) + b.x0, src->row(r), 4 * size_t(w));
             }}};
}

std::vector<Pipeline> zemRotate(RotateScene &s) {
    const ZemImage dst = s.dst.view(), src = s.src.view();
    const int32_t cx = s.cx, cy = s.cy, flags = s.flags;
    const double degrees = s.degrees;
    // Uses the same arguments as the timed call, so a rejected combination shows up before timing
    // starts.
    require(zem_rotate(&dst, cx, cy, &src, kKey, degrees, flags), "zem_rotate");
    return {{"zem", "ZemCBmp zem_rotate", Role::Ours,
             [=] { zem_rotate(&dst, cx, cy, &src, kKey, degrees, flags); }}};
}

}  // namespace bench
