// SPDX-License-Identifier: MIT
#include "models.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "pixels.h"
#include "rotation_model.h"

namespace model {
namespace {

// Computes reference pictures with plain per-pixel loops and measures how far a canvas is from
// them. The embedded pictures are converted to 32-bit pixels first, which the row access and
// channel shifts below depend on. brightened(), blended() and rotatedNearest() return whole images
// for SamePixels() to compare exactly, while smoothError() returns a distance because bilinear
// results are real numbers. A picture that cannot be read comes back as a null image.
QImage load(const char *path) { return QImage(path).convertToFormat(QImage::Format_RGB32); }

using zemtest::channel;

// Compares the colour bytes only; the top byte plays no part in the mask.
bool isKey(QRgb p) { return (p & 0xFFFFFF) == zemtest::keyPixel(kKey); }

}  // namespace

QImage photo() { return load(":/assets/photo.jpg"); }
QImage rotationSource() { return load(":/assets/rotation.bmp"); }
QImage sprite() { return load(":/assets/swan.bmp"); }

QImage brightened(const QImage &src, int level) {
    QImage out = src.copy();
    for (int y = 0; y < out.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            QRgb p = row[x] & 0xFF000000u;
            // Channel c sits at bit 8 * c, blue lowest. At level 32 a byte of 240 gives 272,
            // clamped to 255.
            for (int c = 0; c < 3; ++c)
                p |= QRgb(std::clamp(channel(row[x], c) + level, 0, 255)) << (8 * c);
            row[x] = p;
        }
    }
    return out;
}

// dst comes by value and QImage detaches on the first write, so the caller's image stays as it
// was.
QImage blended(QImage dst, const QImage &src, int x, int y, int alpha, bool masked) {
    for (int sy = 0; sy < src.height(); ++sy) {
        for (int sx = 0; sx < src.width(); ++sx) {
            const int dx = x + sx, dy = y + sy;
            // Clips the sprite: with x = -87 its first 87 columns are skipped.
            if (dx < 0 || dy < 0 || dx >= dst.width() || dy >= dst.height()) continue;
            const QRgb s = src.pixel(sx, sy);
            if (masked && isKey(s)) continue;
            const QRgb d = dst.pixel(dx, dy);
            QRgb p = d & 0xFF000000u;
            for (int c = 0; c < 3; ++c) {
                // Adding 127 before the division rounds to nearest: s = 1, d = 0, alpha = 128
                // gives 255 / 255 = 1, where plain division would give 0.
                const int v = channel(s, c) * alpha + channel(d, c) * (255 - alpha) + 127;
                p |= QRgb(v / 255) << (8 * c);
            }
            dst.setPixel(dx, dy, p);
        }
    }
    return dst;
}

// Walks the destination and maps each pixel back into the source, so the turned picture has no
// holes.
QImage rotatedNearest(QImage dst, const QImage &src, int cx, int cy, double degrees, bool masked) {
    const zemtest::RotationModel model(degrees, cx, cy, src.width(), src.height());
    for (int Y = 0; Y < dst.height(); ++Y) {
        for (int X = 0; X < dst.width(); ++X) {
            double u, v;
            model.sourcePosition(X, Y, u, v);
            // floor, not a bare cast: u = -0.3 must become -1 and be skipped, while a cast would
            // give 0 and widen the edge.
            const int sx = int(std::floor(u)), sy = int(std::floor(v));
            if (sx < 0 || sy < 0 || sx >= src.width() || sy >= src.height()) continue;
            const QRgb s = src.pixel(sx, sy);
            if (masked && isKey(s)) continue;
            dst.setPixel(X, Y, (dst.pixel(X, Y) & 0xFF000000u) | (s & 0xFFFFFF));
        }
    }
    return dst;
}

double smoothError(const QImage &shown, const QImage &before, const QImage &src, int cx, int cy,
                   double degrees, bool masked) {
    // Infinity exceeds any finite tolerance a caller may set.
    constexpr double kMismatch = std::numeric_limits<double>::infinity();
    if (shown.size() != before.size()) return kMismatch;
    const zemtest::RotationModel model(degrees, cx, cy, src.width(), src.height());
    // The range test must come first, since it guards the src.pixel() read in the key test.
    auto counts = [&](int64_t i, int64_t j) {
        return i >= 0 && j >= 0 && i < src.width() && j < src.height() &&
               !(masked && isKey(src.pixel(int(i), int(j))));
    };
    // Has no range check of its own, so it is valid only for positions inside the source.
    auto pixel = [&](int64_t i, int64_t j) { return uint32_t(src.pixel(int(i), int(j))); };
    double worst = 0;
    for (int Y = 0; Y < shown.height(); ++Y) {
        for (int X = 0; X < shown.width(); ++X) {
            const QRgb d = before.pixel(X, Y), got = shown.pixel(X, Y);
            if ((d ^ got) >> 24) return kMismatch;
            double want[3];
            model.smooth(X, Y, d, counts, pixel, want);
            // want is not rounded, so a correctly rounded byte can still be up to 0.5 away.
            for (int ch = 0; ch < 3; ++ch)
                worst = std::max(worst, std::fabs(channel(got, ch) - want[ch]));
        }
    }
    return worst;
}

::testing::AssertionResult SamePixels(const char *aText, const char *bText, const QImage &a,
                                      const QImage &b) {
    // Must come first: the loops below use a's bounds to read b as well.
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << aText << " and " << bText << " differ in size";
    // The counter goes up only on a mismatch, so the first one in row order sets the position.
    int differing = 0, firstX = 0, firstY = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && differing++ == 0) firstX = x, firstY = y;
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << aText << " and " << bText << " differ in " << differing << " pixels, first at ("
           << firstX << ", " << firstY << "): " << std::hex << a.pixel(firstX, firstY) << " vs "
           << b.pixel(firstX, firstY);
}

}  // namespace model
