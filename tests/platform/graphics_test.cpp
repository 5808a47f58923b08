// SPDX-License-Identifier: MIT
// The C++ owner of bitmaps, the Qt toolkit's drawing contexts and leases on pixels, and
// picture objects.
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <cstdint>
#include <utility>

#include "bitmap.h"
#include "bitmaplease.h"
#include "error_capture.h"
#include "imageconversion.h"
#include "picture.h"
#include "toolkit.h"

using platform::Bitmap;
using platform::BitmapLease;
using platform::Picture;

namespace {

// Probes a handle by trying to lease its pixels. The lease is given back before returning, because
// a lease that stays open keeps the pixels alive after their bitmap is gone.
bool handleIsLive(gfx_handle bitmap) {
    gfx_bitmap_view view{};
    // Starts as null so that the release below never receives an indeterminate pointer when
    // acquiring fails.
    gfx_lease *lease = nullptr;
    const bool live = gfx_bitmap_acquire(bitmap, &view, &lease) == GFX_OK;
    gfx_release(lease);
    return live;
}

// A 3 × 2 image whose every pixel differs in every channel.
QImage sampleImage(QImage::Format format) {
    // Red runs from 10 to 12, green from 100 to 101 and blue from 200 to 203, so swapped channels
    // show up. The alpha of 0x80 survives only in a format that stores alpha, such as ARGB32.
    QImage image(3, 2, format);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) image.setPixel(x, y, qRgba(10 + x, 100 + y, 200 + x + y, 0x80));
    return image;
}

}  // namespace

TEST(Bitmap, OwnsItsHandleUntilDestroyed) {
    // Declared outside the block so that the number can still be probed after the bitmap's
    // destructor has run.
    gfx_handle handle = 0;
    {
        const Bitmap bitmap(3, 2);
        handle = bitmap.Handle();
        ASSERT_NE(handle, 0u);
        EXPECT_EQ(bitmap.width(), 3);
        EXPECT_EQ(bitmap.height(), 2);
        EXPECT_TRUE(handleIsLive(handle));
    }
    EXPECT_FALSE(handleIsLive(handle));
}

TEST(Bitmap, MoveTransfersOwnershipAndAssignmentFreesTheOldBitmap) {
    Bitmap a(2, 2);
    const gfx_handle ha = a.Handle();
    Bitmap b(std::move(a));
    // The moved-from object must give up its handle, or two objects would own one bitmap.
    EXPECT_EQ(a.Handle(), 0u);
    EXPECT_EQ(b.Handle(), ha);

    Bitmap c(1, 1);
    // Noted before the assignment, after which c reports the handle it took over from b.
    const gfx_handle hc = c.Handle();
    c = std::move(b);
    EXPECT_EQ(c.Handle(), ha);
    EXPECT_EQ(c.width(), 2);
    EXPECT_FALSE(handleIsLive(hc));
    EXPECT_TRUE(handleIsLive(ha));
}

TEST(Bitmap, FailedCreationIsReportedAndLeavesNoHandle) {
    const struct {
        const char *name;
        int32_t width, height;
        int32_t status;
    } cases[] = {
        {"zero width", 0, 5, GFX_E_ARGUMENT},
        {"negative height", 4, -1, GFX_E_ARGUMENT},
        {"too wide", GFX_MAX_DIMENSION + 1, 1, GFX_E_TOO_LARGE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case starts with an empty list, so the count below belongs to
        // this case alone. Its destructor puts the previous reporter back.
        zemtest::ErrorCapture errors;
        const Bitmap bitmap(c.width, c.height);
        EXPECT_TRUE(bitmap.isNull());
        EXPECT_EQ(bitmap.width(), 0);
        // Stops here on an empty list, since the next check reads the first message.
        ASSERT_EQ(errors.messages.size(), 1);
        EXPECT_TRUE(errors.messages[0].contains(QString::fromUtf8(gfx_status_text(c.status))))
            << errors.messages[0].toStdString();
    }
}

TEST(BitmapLease, ImageIsTheBitmapMemoryInBgrxOrder) {
    const Bitmap bitmap(3, 2);
    const BitmapLease lease(bitmap.Handle());
    ASSERT_TRUE(lease.isValid());
    QImage image = lease.image();
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(image.size(), QSize(3, 2));
    // constBits() is used because bits() may detach the image, which would make the addresses
    // differ.
    EXPECT_EQ(image.constBits(), lease.view().pixels);  // no copy
    EXPECT_EQ(image.bytesPerLine(), lease.view().stride);

    image.setPixel(1, 1, qRgb(1, 2, 3));
    // Pixel (1, 1) lies one stride down and one pixel of four bytes to the right. RGB32 is a
    // 32-bit word 0xFFRRGGBB, so on a little-endian machine its bytes in memory are blue, green,
    // red and 0xFF.
    const uint8_t *p = lease.view().pixels + lease.view().stride + 4;
    EXPECT_EQ(p[0], 3);  // B
    EXPECT_EQ(p[1], 2);  // G
    EXPECT_EQ(p[2], 1);  // R
    EXPECT_EQ(p[3], 0xFF);
    EXPECT_EQ(image.constBits(), lease.view().pixels) << "writing detached the image";
}

TEST(BitmapLease, KeepsThePixelsAliveAfterTheBitmapIsDestroyed) {
    // Held by pointer so that the bitmap can be destroyed while the lease is still in scope.
    auto bitmap = std::make_unique<Bitmap>(4, 4);
    const BitmapLease lease(bitmap->Handle());
    // The image is a temporary, yet the fill lasts because it writes straight into the leased
    // memory.
    lease.image().fill(QColor(9, 8, 7));
    bitmap.reset();
    ASSERT_TRUE(lease.isValid());
    EXPECT_EQ(lease.image().pixel(3, 3), qRgb(9, 8, 7));  // ASan: no use after free
}

TEST(BitmapLease, RefusesHandlesThatNameNoBitmap) {
    // A live handle of the wrong kind: it names a drawing context, so asking for its pixels must
    // fail just as it does for a dead handle.
    const auto dc = gfx_handle(platform::toolkit::createDrawingContext());
    gfx_handle destroyed = 0;
    {
        const Bitmap gone(1, 1);
        destroyed = gone.Handle();
    }
    for (const gfx_handle handle : {gfx_handle(0), gfx_handle(0x12345678), dc, destroyed}) {
        SCOPED_TRACE(handle);
        const BitmapLease lease(handle);
        EXPECT_FALSE(lease.isValid());
        EXPECT_TRUE(lease.image().isNull());
        EXPECT_EQ(platform::toolkit::lockPixels(handle).data, nullptr);
    }
    // A context is a bare handle with no owning object here, so the test has to destroy it itself.
    platform::toolkit::destroyDrawingContext(dc);
}

TEST(DrawingContext, SelectsAndDeselectsABitmapAndLeavesItWhenDestroyed) {
    namespace toolkit = platform::toolkit;
    const Bitmap bitmap(2, 2);
    const uintptr_t dc = toolkit::createDrawingContext();
    const auto handle = gfx_handle(dc);
    ASSERT_NE(handle, 0u);
    toolkit::selectBitmap(dc, bitmap.native());
    gfx_handle selected = 0;
    ASSERT_EQ(gfx_dc_selected(handle, &selected), GFX_OK);
    EXPECT_EQ(selected, bitmap.Handle());
    // Selecting 0 leaves the context with no bitmap, and the query then succeeds with a handle of
    // 0.
    toolkit::selectBitmap(dc, 0);
    ASSERT_EQ(gfx_dc_selected(handle, &selected), GFX_OK);
    EXPECT_EQ(selected, 0u);
    // Selected again so that the context is destroyed while it still holds the bitmap. The
    // context's handle must die and the bitmap must survive, as its owner is the Bitmap object.
    toolkit::selectBitmap(dc, bitmap.native());
    toolkit::destroyDrawingContext(dc);
    EXPECT_EQ(gfx_dc_selected(handle, &selected), GFX_E_HANDLE);
    EXPECT_TRUE(handleIsLive(bitmap.Handle()));
}

TEST(Picture, HoldsTheImagePixelsExactlyWithAnOpaqueFourthByte) {
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32}) {
        SCOPED_TRACE(format);
        const Picture picture = platform::qt::pictureFromImage(sampleImage(format));
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), (platform::Size{3, 2}));
        const BitmapLease lease(picture.Handle());
        ASSERT_TRUE(lease.isValid());
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                const uint8_t *p = lease.view().pixels + y * lease.view().stride + 4 * x;
                // The ARGB32 source has an alpha of 0x80, but the colours must arrive unscaled:
                // premultiplied, a blue of 200 would come out near 100. Pixel (2, 1) reads 203,
                // 101, 12, 255.
                EXPECT_EQ(p[0], 200 + x + y);
                EXPECT_EQ(p[1], 100 + y);
                EXPECT_EQ(p[2], 10 + x);
                EXPECT_EQ(p[3], 0xFF);
            }
    }
}

TEST(Picture, CopiesShareOneBitmapThatLivesWhileAnyCopyDoes) {
    Picture first = platform::qt::pictureFromImage(sampleImage(QImage::Format_RGB32));
    const gfx_handle handle = first.Handle();
    Picture second;
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(second.Handle(), 0u);
    second = first;
    // Equality means the same picture object, not the same pixels, as the comparison with other
    // shows below.
    EXPECT_EQ(second, first);
    EXPECT_EQ(second.Handle(), handle);

    const Picture other = platform::qt::pictureFromImage(sampleImage(QImage::Format_RGB32));
    EXPECT_NE(other, first) << "equal pixels, but another picture object";
    EXPECT_NE(other.Handle(), handle);

    // Drops one of the two references. The bitmap stays until second, the last one, is cleared as
    // well.
    first = Picture();
    EXPECT_TRUE(handleIsLive(handle));
    second = Picture();
    EXPECT_FALSE(handleIsLive(handle));
}

TEST(Picture, LoadDecodesAFileAndReportsOneThatCannotBeRead) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("sample.bmp"));
    // BMP stores the colours without loss, so the decoded pixel can be compared exactly: (2, 1)
    // gives 10 + 2, 100 + 1 and 200 + 3.
    ASSERT_TRUE(sampleImage(QImage::Format_RGB32).save(path, "BMP"));

    const Picture picture = platform::qt::loadPicture(path);
    ASSERT_EQ(picture.size(), (platform::Size{3, 2}));
    const BitmapLease lease(picture.Handle());
    EXPECT_EQ(lease.image().pixel(2, 1), qRgb(12, 101, 203));

    // Installed only now, so the single message counted below comes from the missing file.
    zemtest::ErrorCapture errors;
    const QString missing = dir.filePath(QStringLiteral("missing.jpg"));
    EXPECT_TRUE(platform::qt::loadPicture(missing).isNull());
    ASSERT_EQ(errors.messages.size(), 1);
    EXPECT_TRUE(errors.messages[0].contains(missing)) << errors.messages[0].toStdString();
}
