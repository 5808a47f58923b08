// SPDX-License-Identifier: MIT
// The cosine and sine of a rotation angle in degrees, the same bits on every system.
#pragma once

namespace zem::rotate {

struct Turn {
    double c, s;   // cos θ and sin θ; exactly 0 and ±1 at quarter turns
    bool quarter;  // θ is an exact multiple of 90°
};

// The turn of any finite angle in degrees. Only IEEE double additions and multiplications,
// correctly rounded, in a fixed order: no library call, no fused multiply-add, no wider type,
// so glibc, MinGW, arm64 and WebAssembly builds give the same bits (docs/rotation.md).
Turn turnOf(double degrees);

}  // namespace zem::rotate
