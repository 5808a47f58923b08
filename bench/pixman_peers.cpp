// SPDX-License-Identifier: MIT
// The pixman pipelines. Images are wrapped as x8r8g8b8 (bytes B, G, R, X on little-endian
// machines) without copying; pixman images and temporaries are made once, before timing.
#include <pixman.h>

#include <memory>

#include "scenes.h"

namespace bench {
namespace {

// Builds the pixman pipelines for the brightness, blend and rotate scenes. Wrappers, solid
// colours, transforms and buffers are set up first; the returned closures then do the timed
// drawing into the scene's destination, mostly through composite. The closures capture shared
// pointers by value, which keeps the pixman images and owned buffers alive after the builder
// returns. Scene pixels are merely pointed to, so the scene has to outlive its pipelines.
struct Unref {
    void operator()(pixman_image_t *img) const { pixman_image_unref(img); }
};
using PixmanImage = std::shared_ptr<pixman_image_t>;

// The stride goes to pixman in bytes and must be a multiple of four. The default format makes
// pixman read pixels as opaque whatever the X byte holds; a8r8g8b8 makes that byte count as alpha.
PixmanImage wrap(const Image &img, pixman_format_code_t format = PIXMAN_x8r8g8b8) {
    return PixmanImage(
        pixman_image_create_bits(format, img.width(), img.height(),
                                 reinterpret_cast<uint32_t *>(img.data()), img.stride()),
        Unref());
}

// Multiplying by 257 widens 8 bits to 16 exactly: 255 becomes 65535 and 128 becomes 0x8080. pixman
// expects premultiplied colour, so r, g and b must not exceed a.
PixmanImage solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    const pixman_color_t c{uint16_t(r * 257), uint16_t(g * 257), uint16_t(b * 257),
                           uint16_t(a * 257)};
    return PixmanImage(pixman_image_create_solid_fill(&c), Unref());
}

// A pixman image over pixels it owns.
struct Owned {
    Owned(int32_t width, int32_t height, pixman_format_code_t format)
        : pixels(width, height), image(wrap(pixels, format)) {}
    // Declared before image because members are initialised in this order: wrap needs a
    // constructed buffer. Destruction runs in reverse, dropping the image handle before its
    // pixels.
    Image pixels;
    PixmanImage image;
};

// A null mask pointer means no mask. The mask origin is fixed at 0, 0, which suits the solid masks
// used here.
void composite(pixman_op_t op, const PixmanImage &src, const PixmanImage &mask,
               const PixmanImage &dst, int32_t sx, int32_t sy, int32_t dx, int32_t dy, int32_t w,
               int32_t h) {
    pixman_image_composite32(op, src.get(), mask.get(), dst.get(), sx, sy, 0, 0, dx, dy, w, h);
}

}  // namespace

std::vector<Pipeline> pixmanBrightness(BrightnessScene &s) {
    const PixmanImage src = wrap(s.src), dst = wrap(s.dst);
    const int32_t w = s.dst.width(), h = s.dst.height();
    // Clamping keeps the magnitude within uint8_t: -300 becomes -255, so mag is 255. No channel
    // can move further than that anyway.
    const int level = std::clamp(s.level, -255, 255);
    const auto mag = uint8_t(std::abs(level));
    const PixmanImage add = solid(mag, mag, mag, 255);
    std::vector<Pipeline> out;
    if (level >= 0) {
        // ADD saturates per channel: dst = min(src + l, 255).
        out.push_back({"pixman_copy_add", "SRC copy, then ADD of a solid grey", Role::Peer, [=] {
                           composite(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, w, h);
                           composite(PIXMAN_OP_ADD, add, nullptr, dst, 0, 0, 0, 0, w, h);
                       }});
        uint32_t *bits = reinterpret_cast<uint32_t *>(s.dst.data());
        // pixman_fill counts its stride in 32-bit words, unlike image creation, which takes bytes.
        const int stride = s.dst.stride() / 4;
        const uint32_t grey = 0xFF000000u | mag * 0x010101u;
        out.push_back(
            {"pixman_fill_add", "pixman_fill with grey, then ADD of the source", Role::Peer, [=] {
                 // Addition commutes, so starting from grey gives the same colours as copying
                 // first, and the source is read in a single composite pass.
                 pixman_fill(bits, stride, 32, 0, 0, w, h, grey);
                 composite(PIXMAN_OP_ADD, src, nullptr, dst, 0, 0, 0, 0, w, h);
             }});
        return out;
    }
    // pixman cannot subtract; max(s − l, 0) = 255 − min((255 − s) + l, 255), and DIFFERENCE
    // with opaque white inverts exactly (|255 − d|).
    const PixmanImage white = solid(255, 255, 255, 255);
    out.push_back({"pixman_invert_add",
                   "SRC copy, DIFFERENCE white, ADD solid grey, DIFFERENCE white (exact)",
                   Role::Peer, [=] {
                       composite(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, w, h);
                       // With l = 80, a channel of 200 goes 55, 135, 120; a channel of 50 goes
                       // 205, 255 (saturated), 0. The saturating ADD between the two inversions
                       // provides the clamp at zero.
                       composite(PIXMAN_OP_DIFFERENCE, white, nullptr, dst, 0, 0, 0, 0, w, h);
                       composite(PIXMAN_OP_ADD, add, nullptr, dst, 0, 0, 0, 0, w, h);
                       composite(PIXMAN_OP_DIFFERENCE, white, nullptr, dst, 0, 0, 0, 0, w, h);
                   }});
    // The usual way to darken with pixman, multiplying rather than subtracting.
    const PixmanImage black = solid(0, 0, 0, mag);
    out.push_back({"pixman_over_black", "SRC copy, OVER solid black at alpha -l: d·(1 − (-l)/255)",
                   Role::Different, [=] {
                       composite(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, w, h);
                       // For level -51 the alpha is 51/255 = 0.2, so 200 becomes 160, where
                       // subtraction gives 149. Hence Role::Different.
                       composite(PIXMAN_OP_OVER, black, nullptr, dst, 0, 0, 0, 0, w, h);
                   }});
    return out;
}

std::vector<Pipeline> pixmanBlend(BlendScene &s) {
    const PixmanImage dst = wrap(s.dst);
    // pixman uses just the alpha of this mask, so its black colour has no effect on the result.
    const PixmanImage mask = solid(0, 0, 0, s.alpha);
    const Box b = s.box;
    const int32_t sx = s.sx, sy = s.sy;
    std::vector<Pipeline> out;
    if (!s.mask) {
        const PixmanImage sprite = wrap(s.sprite);
        out.push_back(
            {"pixman_over", "OVER of the x8r8g8b8 sprite with a solid alpha mask", Role::Peer, [=] {
                 composite(PIXMAN_OP_OVER, sprite, mask, dst, sx, sy, b.x0, b.y0, b.width(),
                           b.height());
             }});
        return out;
    }
    // The key turned into alpha: the covered part of the sprite as premultiplied a8r8g8b8.
    auto converted = std::make_shared<Owned>(b.width(), b.height(), PIXMAN_a8r8g8b8);
    // The closure captures this pointer; naming s inside a [=] lambda would copy the scene object
    // instead.
    const Image *in = &s.sprite;
    out.push_back({"pixman_convert_over",
                   "key to alpha (a8r8g8b8), then OVER with a solid alpha mask", Role::Peer, [=] {
                       keyToAlpha(*in, sx, sy, converted->pixels);
                       composite(PIXMAN_OP_OVER, converted->image, mask, dst, 0, 0, b.x0, b.y0,
                                 b.width(), b.height());
                   }});
    auto ready = std::make_shared<Owned>(b.width(), b.height(), PIXMAN_a8r8g8b8);
    // Converted once here, so the timed run below is the composite alone, which is why it is
    // Role::Prepared.
    keyToAlpha(s.sprite, sx, sy, ready->pixels);
    out.push_back({"pixman_preconverted_over", "OVER of a sprite converted to alpha before timing",
                   Role::Prepared, [=] {
                       composite(PIXMAN_OP_OVER, ready->image, mask, dst, 0, 0, b.x0, b.y0,
                                 b.width(), b.height());
                   }});
    return out;
}

std::vector<Pipeline> pixmanRotate(RotateScene &s) {
    const PixmanImage dst = wrap(s.dst);
    // pixman's convention is the library's: destination pixel centres at X + 0.5 map through
    // the transform to source coordinates with centres at u + 0.5. NEAREST takes the pixel the
    // point falls in; BILINEAR treats what lies outside (REPEAT_NONE) as transparent, which
    // with OVER gives the same antialiased edges. The transform is fed coordinates relative to
    // the centre (the source offset below), which keeps 16.16 rounding errors small.
    pixman_transform_t t;
    pixman_transform_init_identity(&t);
    // Two coefficients fill all four cells, so the scene's map must be a pure rotation. At a
    // quarter turn (cs = 0, sn = 1) with a 100 × 60 source, the offset (10, 0) from the centre
    // maps to (50, 40).
    const double cs = s.a, sn = s.d;
    t.matrix[0][0] = pixman_double_to_fixed(cs);
    t.matrix[0][1] = pixman_double_to_fixed(-sn);
    t.matrix[0][2] = pixman_double_to_fixed(s.src.width() / 2.0);
    t.matrix[1][0] = pixman_double_to_fixed(sn);
    t.matrix[1][1] = pixman_double_to_fixed(cs);
    t.matrix[1][2] = pixman_double_to_fixed(s.src.height() / 2.0);
    const pixman_filter_t filter =
        (s.flags & ZEM_ROTATE_SMOOTH) ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST;
    auto prepare = [&](const PixmanImage &img) {
        // pixman keeps its own copy of the transform, so the local t may go out of scope before
        // the pipelines run.
        pixman_image_set_transform(img.get(), &t);
        pixman_image_set_filter(img.get(), filter, nullptr, 0);
        pixman_image_set_repeat(img.get(), PIXMAN_REPEAT_NONE);
    };
    const Box b = s.box;
    // For example, a box starting at 40 with the centre at 100 gives -60; the first pixel centre
    // is then fed to the transform as -59.5.
    const int32_t ox = b.x0 - s.cx, oy = b.y0 - s.cy;  // source offset: box origin − centre
    const char *filterName = (s.flags & ZEM_ROTATE_SMOOTH) ? "BILINEAR" : "NEAREST";
    std::vector<Pipeline> out;
    if (!(s.flags & ZEM_ROTATE_MASK)) {
        const PixmanImage src = wrap(s.src);
        prepare(src);
        out.push_back({"pixman_transform",
                       std::string("OVER of the transformed x8r8g8b8 source, ") + filterName,
                       Role::Peer, [=] {
                           composite(PIXMAN_OP_OVER, src, nullptr, dst, ox, oy, b.x0, b.y0,
                                     b.width(), b.height());
                       }});
        return out;
    }
    // Sized to the whole source, not the box, because a rotated box can reach any part of it. The
    // transform belongs to the image, so it can be set before the pixels are filled.
    auto converted = std::make_shared<Owned>(s.src.width(), s.src.height(), PIXMAN_a8r8g8b8);
    prepare(converted->image);
    const Image *in = &s.src;
    out.push_back({"pixman_convert_transform",
                   std::string("key to alpha (a8r8g8b8), then OVER transformed, ") + filterName,
                   Role::Peer, [=] {
                       keyToAlpha(*in, 0, 0, converted->pixels);
                       composite(PIXMAN_OP_OVER, converted->image, nullptr, dst, ox, oy, b.x0, b.y0,
                                 b.width(), b.height());
                   }});
    auto ready = std::make_shared<Owned>(s.src.width(), s.src.height(), PIXMAN_a8r8g8b8);
    keyToAlpha(s.src, 0, 0, ready->pixels);
    prepare(ready->image);
    out.push_back(
        {"pixman_preconverted_transform",
         std::string("OVER transformed, source converted to alpha before timing, ") + filterName,
         Role::Prepared, [=] {
             composite(PIXMAN_OP_OVER, ready->image, nullptr, dst, ox, oy, b.x0, b.y0, b.width(),
                       b.height());
         }});
    return out;
}

}  // namespace bench
