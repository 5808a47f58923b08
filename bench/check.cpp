// SPDX-License-Identifier: MIT
#include "check.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace bench {

std::string Difference::text() const {
    char buf[160];
    // Without a zone every pixel is compared, so maxCompared equals maxAll and one number is
    // enough.
    if (!zoned)
        std::snprintf(buf, sizeof buf, "max %d", maxAll);
    else
        std::snprintf(buf, sizeof buf, "max %d; outside the edge zone max %d, %.3f%% above 2",
                      maxAll, maxCompared, 100.0 * offShare());
    return buf;
}

// Walks the size of ours, so theirs must have the same dimensions.
Difference compare(const Image &ours, const Image &theirs, const Excluded &excluded) {
    Difference d;
    d.zoned = bool(excluded);
    for (int32_t y = 0; y < ours.height(); ++y) {
        const uint32_t *a = ours.row(y), *b = theirs.row(y);
        for (int32_t x = 0; x < ours.width(); ++x) {
            int m = 0;
            // Shifts 0, 8 and 16 cover B, G and R; the X byte is left out and may differ freely.
            for (int shift = 0; shift < 24; shift += 8)
                m = std::max(m, std::abs(int(a[x] >> shift & 0xFF) - int(b[x] >> shift & 0xFF)));
            d.maxAll = std::max(d.maxAll, m);
            // Skipped only after maxAll is updated, so that figure still includes the zone.
            if (excluded && excluded(x, y)) continue;
            ++d.compared;
            d.maxCompared = std::max(d.maxCompared, m);
            d.off += m > 2;
        }
    }
    return d;
}

// The returned function keeps pointers into s, so the scene must outlive it and stay in place.
Excluded rotationEdgeZone(const RotateScene &s) {
    const RotateScene *r = &s;
    const Image *src = &s.src;
    const bool masked = s.flags & ZEM_ROTATE_MASK;
    return [=](int32_t x, int32_t y) {
        const double u = r->a * x + r->b * y + r->c, v = r->d * x + r->e * y + r->f;
        const double w = src->width(), h = src->height();
        const bool inside = u >= 0 && v >= 0 && u < w && v < h;
        const bool farInside = u >= 1.5 && v >= 1.5 && u <= w - 1.5 && v <= h - 1.5;
        const bool farOutside = u < -1.5 || v < -1.5 || u > w + 1.5 || v > h + 1.5;
        // Neither far inside nor far outside means the strip along the border. Halfway down a
        // source 160 wide, u = 1 is excluded while u = -2 is compared.
        if (!farInside) return !farOutside;
        if (!masked || !inside) return false;
        const int32_t iu = int32_t(u), iv = int32_t(v);
        // Being at least 1.5 pixels inside keeps this 3 × 3 block within the source, so it needs
        // no bounds checks.
        for (int32_t j = iv - 1; j <= iv + 1; ++j)
            for (int32_t i = iu - 1; i <= iu + 1; ++i)
                if ((src->row(j)[i] & 0xFFFFFF) == kKeyPixel) return true;
        return false;
    };
}

}  // namespace bench
