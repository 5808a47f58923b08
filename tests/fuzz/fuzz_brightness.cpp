// SPDX-License-Identifier: MIT
// zem_brightness on every SIMD target against the reference row kernel, walked over the rows
// here; separate, identical and overlapping images, valid or not.
#include <algorithm>
#include <vector>

#include "fuzz_support.h"
#include "reference.h"

namespace {

// What zem_brightness must do, from the header: validate, then as if the source had been
// copied first, every row through the reference kernel.
int32_t model(const ZemImage &dst, const ZemImage &src, int32_t level) {
    if (!zemfuzz::valid(dst) || !zemfuzz::valid(src)) return ZEM_E_GEOMETRY;  // some error
    if (dst.width != src.width || dst.height != src.height) return ZEM_E_MISMATCH;
    if (dst.width == 0 || dst.height == 0) return ZEM_OK;  // pixels may be NULL
    const size_t rowBytes = 4 * size_t(src.width);
    std::vector<uint8_t> copy(rowBytes * size_t(src.height));
    for (int32_t y = 0; y < src.height; ++y)
        std::memcpy(copy.data() + rowBytes * y, src.pixels + size_t(y) * src.stride, rowBytes);
    for (int32_t y = 0; y < dst.height; ++y)
        zem::brightness_row_ref(dst.pixels + size_t(y) * dst.stride, copy.data() + rowBytes * y,
                                size_t(dst.width), level);
    return ZEM_OK;
}

int32_t readLevel(zemfuzz::Input &in) {
    const uint8_t mode = in.byte();
    switch (mode % 6) {
        case 0:
            return int32_t(in.u32());
        case 1:
            return (mode & 0x80 ? 1 : -1) * (255 + int32_t(in.below(3)) - 1);  // ±254..256
        case 2:
            return mode & 0x80 ? std::numeric_limits<int32_t>::max()
                               : std::numeric_limits<int32_t>::min();
        default:
            return int32_t(in.below(601)) - 300;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    zemfuzz::Input in(data, size);
    const uint8_t layout = in.byte() % 4;  // 0, 1: separate; 2: in place; 3: overlapping
    const int32_t level = readLevel(in);
    const zemfuzz::Shape dstShape = zemfuzz::readShape(in, 67, 9);
    zemfuzz::Shape srcShape = dstShape;
    if (layout == 1 || layout == 3) srcShape = zemfuzz::readShape(in, 67, 9);
    if (layout == 1 && (in.byte() & 1)) {  // mostly the same size, with its own stride
        srcShape.width = dstShape.width;
        srcShape.height = dstShape.height;
        srcShape.stride = 4 * std::max(dstShape.width, 0) + int32_t(in.below(16));
    }

    const size_t offset = layout == 3 ? in.below(64) : 0;
    zemfuzz::ImagePair images(in,
                              layout == 2   ? zemfuzz::ImagePair::Same
                              : layout == 3 ? zemfuzz::ImagePair::Overlapping
                                            : zemfuzz::ImagePair::Separate,
                              dstShape, srcShape, offset);
    const ZemImage &dst = images.dst, &src = images.src;

    const std::vector<uint8_t> start = images.destinationBytes();
    const int32_t expected = model(dst, src, level);
    const std::vector<uint8_t> want = expected == ZEM_OK ? images.destinationBytes() : start;
    // The expectation came from one thread; the library runs at the input's count.
    const zemfuzz::Threads threads(data, size);
    images.expectEachTarget(
        want, [&] { return zem_brightness(&dst, &src, level); },
        [&](int32_t status) -> const char * {
            if ((status == ZEM_OK) != (expected == ZEM_OK))
                return status == ZEM_OK ? "accepted an invalid image" : zem_status_text(status);
            if (expected == ZEM_E_MISMATCH && status != ZEM_E_MISMATCH)
                return "sizes differ but the status is not ZEM_E_MISMATCH";
            return nullptr;
        });
    return 0;
}
