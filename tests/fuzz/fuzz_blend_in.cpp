// SPDX-License-Identifier: MIT
// zem_blend_in on every SIMD target against the reference row kernel, with the clipping done
// here: positions anywhere in the int32 range, keys taken from the sprite or one step off it,
// separate and overlapping images, valid or not.
#include <algorithm>
#include <vector>

#include "fuzz_support.h"
#include "reference.h"

namespace {

// What zem_blend_in must do, from the header: validate; clip the source placed at (x, y) to
// dst; as if the source had been copied first, blend each covered row with the reference.
int32_t model(const ZemImage &dst, int32_t x, int32_t y, const ZemImage &src, uint32_t key,
              uint8_t alpha, int32_t useMask) {
    if (!zemfuzz::valid(dst) || !zemfuzz::valid(src)) return ZEM_E_GEOMETRY;  // some error
    const int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
    const int64_t x1 = std::min<int64_t>(int64_t(x) + src.width, dst.width);
    const int64_t y1 = std::min<int64_t>(int64_t(y) + src.height, dst.height);
    if (x0 >= x1 || y0 >= y1) return ZEM_OK;
    const size_t rowBytes = 4 * size_t(x1 - x0);
    std::vector<uint8_t> copy(rowBytes * size_t(y1 - y0));
    for (int64_t r = y0; r < y1; ++r)
        std::memcpy(copy.data() + rowBytes * size_t(r - y0),
                    src.pixels + size_t(r - y) * size_t(src.stride) + 4 * size_t(x0 - x), rowBytes);
    for (int64_t r = y0; r < y1; ++r)
        zem::blend_row_ref(dst.pixels + size_t(r) * size_t(dst.stride) + 4 * size_t(x0),
                           copy.data() + rowBytes * size_t(r - y0), size_t(x1 - x0), key, alpha,
                           useMask != 0);
    return ZEM_OK;
}

// A key that matches some sprite pixel, or differs from one in a single channel, or anything.
uint32_t readKey(zemfuzz::Input &in, const ZemImage &src) {
    const uint8_t mode = in.byte();
    const uint32_t any = in.u32();
    if (mode % 4 == 0 || !zemfuzz::valid(src) || src.width <= 0 || src.height <= 0) return any;
    const uint8_t *p = src.pixels + size_t(in.below(uint32_t(src.height))) * src.stride +
                       4 * size_t(in.below(uint32_t(src.width)));
    uint32_t key = uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16 | (any & 0xFF000000);
    if (mode % 4 == 1) key ^= 1u << (8 * (mode / 4 % 3));  // one channel off by one bit
    return key;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    zemfuzz::Input in(data, size);
    const bool overlapping = in.byte() % 4 == 0;
    const zemfuzz::Shape dstShape = zemfuzz::readShape(in, 67, 9);
    const zemfuzz::Shape srcShape = zemfuzz::readShape(in, 67, 9);
    const int32_t x = in.coordinate(80), y = in.coordinate(12);
    const uint8_t alphaMode = in.byte();
    const uint8_t alphas[] = {0, 1, 127, 128, 254, 255};
    const uint8_t alpha = alphaMode < 96 ? alphas[alphaMode % 6] : in.byte();
    const int32_t useMask = in.byte() % 3 == 0 ? 0 : int32_t(in.u32() | 1);

    const size_t offset = overlapping ? in.below(256) : 0;
    zemfuzz::ImagePair images(
        in, overlapping ? zemfuzz::ImagePair::Overlapping : zemfuzz::ImagePair::Separate, dstShape,
        srcShape, offset);
    const ZemImage &dst = images.dst, &src = images.src;
    const uint32_t key = readKey(in, src);

    const std::vector<uint8_t> start = images.destinationBytes();
    const int32_t expected = model(dst, x, y, src, key, alpha, useMask);
    const std::vector<uint8_t> want = expected == ZEM_OK ? images.destinationBytes() : start;
    // The expectation came from one thread; the library runs at the input's count.
    const zemfuzz::Threads threads(data, size);
    images.expectEachTarget(
        want, [&] { return zem_blend_in(&dst, x, y, &src, key, alpha, useMask); },
        [&](int32_t status) -> const char * {
            if ((status == ZEM_OK) == (expected == ZEM_OK)) return nullptr;
            return status == ZEM_OK ? "accepted an invalid image" : zem_status_text(status);
        });
    return 0;
}
