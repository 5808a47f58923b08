// SPDX-License-Identifier: MIT
// ZemRotate with live, destroyed, foreign, zero and wrong-kind handles, DCs without a (live)
// bitmap and any 16-bit flags: valid calls must do what zem_rotate does on the same images,
// every other call must return ZEM_E_HANDLE and change nothing.
#include <limits>

#include "handle_world.h"

using zemfuzz::HandleWorld;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    return zemfuzz::fuzzHandleCalls(data, size, [](HandleWorld &world, zemfuzz::Input &in) {
        const HandleWorld::DrawingHandles h = world.pickDrawing(in);
        const int32_t cx = in.coordinate(30), cy = in.coordinate(25);
        const uint32_t key = in.u32();
        const uint8_t angleMode = in.byte();
        const double degrees = angleMode % 16 == 0 ? std::numeric_limits<double>::quiet_NaN()
                                                   : (int32_t(in.below(7201)) - 3600) / 10.0;
        const auto flags = int16_t(in.u16());

        const auto want = world.expected(h.good, {h.dstBitmap, h.srcBitmap}, [&](auto &images) {
            return zem_rotate(&images[h.dstBitmap], cx, cy, &images[h.srcBitmap], key, degrees,
                              flags);
        });
        const int32_t status =
            ZemRotate(h.dstDc, cx, cy, h.srcDc, h.srcBitmap, key, degrees, flags);
        if (status != want.status) zemfuzz::fail(zem_status_text(status), "ZemRotate status");
        world.expectPixels(want, "ZemRotate");
    });
}
