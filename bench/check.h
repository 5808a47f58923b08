// SPDX-License-Identifier: MIT
// Whether a peer pipeline draws the image ours draws, so that the timings compare equal work.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "image.h"
#include "scenes.h"

namespace bench {

// Largest difference in B, G or R between two images of one size, over all pixels and over the
// pixels outside an excluded zone, and how many pixels outside it differ by more than 2.
struct Difference {
    int maxAll = 0;
    int maxCompared = 0;
    size_t compared = 0;
    size_t off = 0;      // compared pixels with a difference above 2
    bool zoned = false;  // whether a zone was excluded
    double offShare() const { return compared ? double(off) / double(compared) : 0.0; }
    std::string text() const;
};

using Excluded = std::function<bool(int32_t x, int32_t y)>;

Difference compare(const Image &ours, const Image &theirs, const Excluded &excluded = {});

// The rotation's edge zone: destination pixels whose sample point lies within 1.5 source
// pixels of the source's border or, when masking, next to a key pixel. There the peers'
// edge handling legitimately differs (OpenCV does not antialias edges, nor keep the key out
// of the filter); everywhere else every pipeline must agree.
Excluded rotationEdgeZone(const RotateScene &s);

}  // namespace bench
