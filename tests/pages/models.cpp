// SPDX-License-Identifier: MIT
#include "models.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace model {
namespace {

QImage load(const char *path) { return QImage(path).convertToFormat(QImage::Format_RGB32); }

int channel(QRgb p, int shift) { return int(p >> shift) & 0xFF; }

bool isKey(QRgb p) { return (p & 0xFFFFFF) == kKey; }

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
            for (int shift : {0, 8, 16})
                p |= QRgb(std::clamp(channel(row[x], shift) + level, 0, 255)) << shift;
            row[x] = p;
        }
    }
    return out;
}

QImage blended(QImage dst, const QImage &src, int x, int y, int alpha, bool masked) {
    for (int sy = 0; sy < src.height(); ++sy) {
        for (int sx = 0; sx < src.width(); ++sx) {
            const int dx = x + sx, dy = y + sy;
            if (dx < 0 || dy < 0 || dx >= dst.width() || dy >= dst.height()) continue;
            const QRgb s = src.pixel(sx, sy);
            if (masked && isKey(s)) continue;
            const QRgb d = dst.pixel(dx, dy);
            QRgb p = d & 0xFF000000u;
            for (int shift : {0, 8, 16}) {
                const int v = channel(s, shift) * alpha + channel(d, shift) * (255 - alpha) + 127;
                p |= QRgb(v / 255) << shift;
            }
            dst.setPixel(dx, dy, p);
        }
    }
    return dst;
}

QImage rotatedNearest(QImage dst, const QImage &src, int cx, int cy, double cosT, double sinT,
                      bool masked) {
    for (int Y = 0; Y < dst.height(); ++Y) {
        for (int X = 0; X < dst.width(); ++X) {
            const double dx = X + 0.5 - cx, dy = Y + 0.5 - cy;
            const double u = cosT * dx - sinT * dy + src.width() / 2.0;
            const double v = sinT * dx + cosT * dy + src.height() / 2.0;
            const int sx = int(std::floor(u)), sy = int(std::floor(v));
            if (sx < 0 || sy < 0 || sx >= src.width() || sy >= src.height()) continue;
            const QRgb s = src.pixel(sx, sy);
            if (masked && isKey(s)) continue;
            dst.setPixel(X, Y, (dst.pixel(X, Y) & 0xFF000000u) | (s & 0xFFFFFF));
        }
    }
    return dst;
}

QImage rotatedSmooth(QImage dst, const QImage &src, int cx, int cy, double degrees, bool masked) {
    const double t = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(t), s = std::sin(t);
    for (int Y = 0; Y < dst.height(); ++Y) {
        for (int X = 0; X < dst.width(); ++X) {
            const double dx = X + 0.5 - cx, dy = Y + 0.5 - cy;
            const double fx = c * dx - s * dy + src.width() / 2.0 - 0.5;
            const double fy = s * dx + c * dy + src.height() / 2.0 - 0.5;
            const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
            const double ax = fx - x0, ay = fy - y0;
            double weight = 0, sum[3] = {0, 0, 0};
            for (int n = 0; n < 4; ++n) {
                const int sx = x0 + (n & 1), sy = y0 + (n >> 1);
                if (sx < 0 || sy < 0 || sx >= src.width() || sy >= src.height()) continue;
                const QRgb p = src.pixel(sx, sy);
                if (masked && isKey(p)) continue;
                const double w = ((n & 1) ? ax : 1 - ax) * ((n >> 1) ? ay : 1 - ay);
                weight += w;
                for (int k = 0; k < 3; ++k) sum[k] += w * channel(p, 8 * k);
            }
            if (weight == 0) continue;
            const QRgb d = dst.pixel(X, Y);
            QRgb out = d & 0xFF000000u;
            for (int k = 0; k < 3; ++k) {
                const double v = sum[k] + (1 - weight) * channel(d, 8 * k);
                out |= QRgb(std::clamp(int(std::lround(v)), 0, 255)) << (8 * k);
            }
            dst.setPixel(X, Y, out);
        }
    }
    return dst;
}

::testing::AssertionResult SamePixels(const char *aText, const char *bText, const QImage &a,
                                      const QImage &b) {
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << aText << " and " << bText << " differ in size";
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

int maxChannelDifference(const QImage &a, const QImage &b) {
    if (a.size() != b.size()) return -1;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            for (int shift : {0, 8, 16})
                worst = std::max(
                    worst, std::abs(channel(a.pixel(x, y), shift) - channel(b.pixel(x, y), shift)));
    return worst;
}

}  // namespace model
