// SPDX-License-Identifier: MIT
// ZemBrightness with live, destroyed, foreign, zero and wrong-kind handles and nonzero
// reserved arguments: valid calls must do what zem_brightness does on the same images,
// every other call must fail with the right status and change nothing.
#include "handle_world.h"

using zemfuzz::HandleWorld;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    return zemfuzz::fuzzHandleCalls(data, size, [](HandleWorld &world, zemfuzz::Input &in) {
        const uint32_t dstDc = world.pick(in, HandleWorld::Dc);
        const uint32_t dstBitmap = world.pick(in, HandleWorld::Bitmap);
        const uint32_t srcDc = world.pick(in, HandleWorld::Dc);
        const uint32_t srcBitmap = world.pick(in, HandleWorld::Bitmap);
        const int32_t reserved1 = in.byte() % 8 == 0 ? int32_t(in.u32() | 1) : 0;
        const int32_t reserved2 = in.byte() % 8 == 0 ? int32_t(in.u32() | 1) : 0;
        const int32_t level = int32_t(in.below(601)) - 300;

        const bool handles = world.isDc(dstDc) && world.isDc(srcDc) && world.isBitmap(dstBitmap) &&
                             world.isBitmap(srcBitmap);
        const bool reserved = reserved1 == 0 && reserved2 == 0;
        const auto want =
            world.expected(handles && reserved, {dstBitmap, srcBitmap}, [&](auto &images) {
                return zem_brightness(&images[dstBitmap], &images[srcBitmap], level);
            });

        const int32_t status =
            ZemBrightness(dstDc, dstBitmap, srcDc, srcBitmap, reserved1, level, reserved2);
        // Which error wins when both a handle and a reserved argument are bad is open.
        const bool statusOk = handles && reserved ? status == want.status
                              : handles           ? status == ZEM_E_ARGUMENT
                              : reserved          ? status == ZEM_E_HANDLE
                                         : status == ZEM_E_ARGUMENT || status == ZEM_E_HANDLE;
        if (!statusOk) zemfuzz::fail(zem_status_text(status), "ZemBrightness status");
        world.expectPixels(want, "ZemBrightness");
    });
}
