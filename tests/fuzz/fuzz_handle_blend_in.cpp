// SPDX-License-Identifier: MIT
// ZemBlendIn with live, destroyed, foreign, zero and wrong-kind handles, and DCs without a
// (live) bitmap: valid calls must do what zem_blend_in does on the same images, every other
// call must return ZEM_E_HANDLE and change nothing.
#include "handle_world.h"

using zemfuzz::HandleWorld;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    return zemfuzz::fuzzHandleCalls(data, size, [](HandleWorld &world, zemfuzz::Input &in) {
        const HandleWorld::DrawingHandles h = world.pickDrawing(in);
        const int32_t x = in.coordinate(30), y = in.coordinate(25);
        const uint32_t key = in.u32();
        const uint8_t alpha = in.byte();
        const int32_t useMask = int32_t(in.below(3));

        const auto want = world.expected(h.good, {h.dstBitmap, h.srcBitmap}, [&](auto &images) {
            return zem_blend_in(&images[h.dstBitmap], x, y, &images[h.srcBitmap], key, alpha,
                                useMask);
        });
        const int32_t status = ZemBlendIn(h.dstDc, x, y, h.srcDc, h.srcBitmap, key, alpha, useMask);
        if (status != want.status) zemfuzz::fail(zem_status_text(status), "ZemBlendIn status");
        world.expectPixels(want, "ZemBlendIn");
    });
}
