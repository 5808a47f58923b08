// SPDX-License-Identifier: MIT
// zem_rotate on every SIMD target against the same walk drawn with the reference kernels:
// any centre, angles from quarter turns to NaN and 1e300, every flag bit, separate and
// overlapping images, valid or not.
#include <cmath>
#include <limits>
#include <vector>

#include "fuzz_support.h"
#include "pixels.h"
#include "rotate.h"
#include "rotation_model.h"

namespace {

double readDegrees(zemfuzz::Input &in) {
    const uint8_t mode = in.byte();
    const double special[] = {std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::denorm_min(),
                              -0.0,
                              1e300,
                              -1e18,
                              90.0 * 1e15,
                              30.0};
    switch (mode % 5) {
        case 0: {  // any bit pattern
            const uint64_t bits = in.u64();
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return d;
        }
        case 1:
            return special[in.below(std::size(special))];
        case 2:  // quarter turns, also far from 0
            return 90.0 * (int32_t(in.below(33)) - 16) + (mode & 0x80 ? 360.0 * 4096 : 0.0);
        default:  // the demo's slider: tenths of a degree in [−3600, 3600]
            return (int32_t(in.below(7201)) - 3600) / 10.0;
    }
}

// Both images valid and not empty: the call draws something or knows why not.
bool drawable(const ZemImage &dst, const ZemImage &src) {
    return zemfuzz::valid(dst) && zemfuzz::valid(src) && dst.width > 0 && dst.height > 0 &&
           src.width > 0 && src.height > 0;
}

uint32_t pixelAt(const ZemImage &img, const uint8_t *pixels, int32_t x, int32_t y) {
    uint32_t p;
    std::memcpy(&p, pixels + size_t(y) * size_t(img.stride) + 4 * size_t(x), 4);
    return p;
}

// An independent check of a few destination pixels against the header's formulas in double
// precision, so that a walk that draws the wrong pixels, or none, cannot pass merely because
// the reference kernels share it. `before` and `source` hold the bytes as they were before the
// call, at the views' layouts.
void checkFormula(const ZemImage &dst, const std::vector<uint8_t> &before, const ZemImage &src,
                  const std::vector<uint8_t> &source, int32_t cx, int32_t cy, uint32_t key,
                  double degrees, int32_t flags, zemfuzz::Input &in) {
    const zemtest::RotationModel model(degrees, cx, cy, src.width, src.height);
    const bool smooth = (flags & ZEM_ROTATE_SMOOTH) && !model.quarterTurn();
    const bool mask = flags & ZEM_ROTATE_MASK;
    const uint32_t keyPixel = zemtest::keyPixel(key);
    auto sourcePixel = [&](int64_t i, int64_t j) {
        return pixelAt(src, source.data(), int32_t(i), int32_t(j));
    };
    auto counts = [&](int64_t i, int64_t j) {
        return i >= 0 && j >= 0 && i < src.width && j < src.height &&
               !(mask && (sourcePixel(i, j) & 0xFFFFFF) == keyPixel);
    };
    for (int n = 0; n < 12; ++n) {
        const int64_t x = n == 0 ? cx : in.below(uint32_t(dst.width));
        const int64_t y = n == 0 ? cy : in.below(uint32_t(dst.height));
        if (x < 0 || y < 0 || x >= dst.width || y >= dst.height) continue;
        double u, v;
        model.sourcePosition(x, y, u, v);
        const uint32_t was = pixelAt(dst, before.data(), int32_t(x), int32_t(y));
        const uint32_t got = pixelAt(dst, dst.pixels, int32_t(x), int32_t(y));
        if ((got ^ was) >> 24) zemfuzz::fail("the X byte of the destination changed", "formula");
        if (!smooth) {
            // Skip sample points within rounding of a pixel edge.
            const double tolerance = zemtest::nearestEdgeTolerance(x);
            if (std::fabs(u - std::round(u)) < tolerance ||
                std::fabs(v - std::round(v)) < tolerance)
                continue;
            const double iu = std::floor(u), iv = std::floor(v);
            const bool inside = iu >= 0 && iv >= 0 && iu < src.width && iv < src.height;
            uint32_t want = was;
            if (inside && counts(int64_t(iu), int64_t(iv)))
                want = (was & 0xFF000000) | (sourcePixel(int64_t(iu), int64_t(iv)) & 0xFFFFFF);
            if (got != want) zemfuzz::fail("a nearest pixel differs from the formula", "formula");
            continue;
        }
        if (std::fabs(u) > 1e9 || std::fabs(v) > 1e9) {
            if (got != was) zemfuzz::fail("a pixel far outside the source changed", "formula");
            continue;
        }
        double want[3];
        model.smooth(x, y, was, counts, sourcePixel, want);
        for (int ch = 0; ch < 3; ++ch)
            if (std::fabs(zemtest::channel(got, ch) - want[ch]) > zemtest::kSmoothTolerance)
                zemfuzz::fail("a smooth pixel is further from the formula than the bound",
                              "formula");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    zemfuzz::Input in(data, size);
    const bool overlapping = in.byte() % 4 == 0;
    const zemfuzz::Shape dstShape = zemfuzz::readShape(in, 48, 40);
    const zemfuzz::Shape srcShape = zemfuzz::readShape(in, 40, 32);
    const int32_t cx = in.coordinate(60), cy = in.coordinate(50);
    const double degrees = readDegrees(in);
    const int32_t flags = in.byte() % 8 == 0 ? int32_t(in.u32()) : int32_t(in.below(4));
    const bool keyFromSource = in.byte() & 1;
    uint32_t key = in.u32();

    const size_t offset = overlapping ? in.below(512) : 0;
    zemfuzz::ImagePair images(
        in, overlapping ? zemfuzz::ImagePair::Overlapping : zemfuzz::ImagePair::Separate, dstShape,
        srcShape, offset);
    const ZemImage &dst = images.dst, &src = images.src;
    if (keyFromSource && zemfuzz::valid(src) && src.width > 0 && src.height > 0) {
        const uint8_t *p = src.pixels;  // the top-left pixel, as a key background would be
        key = uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16;
    }

    std::vector<uint8_t> dstBefore, srcBefore;  // the views' bytes, for checkFormula
    const bool canDraw = drawable(dst, src);
    if (canDraw) {
        dstBefore.assign(dst.pixels,
                         dst.pixels + zemfuzz::spanOf(dst.width, dst.height, dst.stride));
        srcBefore.assign(src.pixels,
                         src.pixels + zemfuzz::spanOf(src.width, src.height, src.stride));
    }
    const int32_t expected = zem::rotate::rotate(zem::rotate::kReferenceKernels, &dst, cx, cy, &src,
                                                 key, degrees, flags);
    const std::vector<uint8_t> want = images.destinationBytes();
    if (expected != ZEM_OK && !images.destinationUnchanged())
        zemfuzz::fail("the reference wrote although the call failed", "reference");
    // The checks are shared with the fast path, so hold them to the header here.
    const bool validImages = zemfuzz::valid(dst) && zemfuzz::valid(src);
    if (!validImages && expected == ZEM_OK) zemfuzz::fail("accepted an invalid image", "reference");
    // Sources with pixels are limited to 2^28 - 1 pixels a side; empty images never are.
    const bool empty = dst.width == 0 || dst.height == 0 || src.width == 0 || src.height == 0;
    const bool sourceTooLarge = !empty && (src.width > (1 << 28) - 1 || src.height > (1 << 28) - 1);
    const int32_t wanted = !std::isfinite(degrees) ? ZEM_E_ANGLE
                           : sourceTooLarge        ? ZEM_E_GEOMETRY
                                                   : ZEM_OK;
    if (validImages && expected != wanted)
        zemfuzz::fail(zem_status_text(expected), "reference, valid images");
    if (canDraw && expected == ZEM_OK)
        checkFormula(dst, dstBefore, src, srcBefore, cx, cy, key, degrees, flags, in);
    // The expectation came from one thread; the library runs at the input's count.
    const zemfuzz::Threads threads(data, size);
    images.expectEachTarget(
        want, [&] { return zem_rotate(&dst, cx, cy, &src, key, degrees, flags); },
        [&](int32_t status) {
            return status == expected ? nullptr : "status differs from the reference";
        });
    return 0;
}
