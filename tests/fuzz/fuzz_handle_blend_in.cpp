// SPDX-License-Identifier: MIT
// ZemBlendIn with live, destroyed, foreign, zero and wrong-kind handles, and DCs without a
// (live) bitmap: valid calls must do what zem_blend_in does on the same images, every other
// call must return ZEM_E_HANDLE and change nothing.
#include "handle_world.h"

using zemfuzz::HandleWorld;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    zemfuzz::Input in(data, size);
    const zemfuzz::Threads threads(data, size);
    HandleWorld world(in);
    world.eachCall(in, [&] {
        const uint32_t dstDc = world.pick(in, HandleWorld::Dc);
        const uint32_t srcDc = world.pick(in, HandleWorld::Dc);
        const uint32_t srcBitmap = world.pick(in, HandleWorld::Bitmap);
        const int32_t x = in.coordinate(30), y = in.coordinate(25);
        const uint32_t key = in.u32();
        const uint8_t alpha = in.byte();
        const int32_t useMask = int32_t(in.below(3));

        const uint32_t dstBitmap = world.selected(dstDc);
        const bool handles = dstBitmap != 0 && world.isDc(srcDc) && world.isBitmap(srcBitmap);
        const auto want = world.expected(handles, {dstBitmap, srcBitmap}, [&](auto &images) {
            return zem_blend_in(&images[dstBitmap], x, y, &images[srcBitmap], key, alpha, useMask);
        });

        const int32_t status = ZemBlendIn(dstDc, x, y, srcDc, srcBitmap, key, alpha, useMask);
        if (status != want.status) zemfuzz::fail(zem_status_text(status), "ZemBlendIn status");
        world.expectPixels(want, "ZemBlendIn");
    });
    return 0;
}
