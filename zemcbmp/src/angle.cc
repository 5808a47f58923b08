// SPDX-License-Identifier: MIT
// Exact reduction of an angle in degrees to [−45°, 45°] and a quarter turn, then the sine and
// cosine of what is left from fixed polynomials, carrying the radian argument and the largest
// terms in two doubles so that each result is within about half a unit in the last place.
// The library is compiled without floating-point contraction (CMakeLists.txt), so each
// operation below rounds once, to nearest, whatever the compiler or CPU.
#include "angle.h"

#include <cfloat>
#include <cmath>

// On an x87 FPU, doubles would be evaluated in 80 bits and round differently.
static_assert(FLT_EVAL_METHOD == 0, "compile with SSE2 arithmetic (-msse2 -mfpmath=sse)");

namespace zem::rotate {
namespace {

// π / 180 = kDegreeHigh + kDegreeLow: the correctly rounded double and the rest, rounded.
constexpr double kDegreeHigh = 0x1.1df46a2529d39p-6;
constexpr double kDegreeLow = 0x1.5c1d8becdd291p-62;

// A double-double: the unevaluated sum high + low, |low| <= half an ulp of high.
struct Pair {
    double high, low;
};

// a · b exactly, as a pair (Dekker's product: each factor split into halves of 26 bits, whose
// products are exact). |a|, |b| < 2^996, as here.
Pair exactProduct(double a, double b) {
    constexpr double kSplit = 134217729.0;  // 2^27 + 1
    const double ta = kSplit * a, tb = kSplit * b;
    const double ah = ta - (ta - a), al = a - ah;
    const double bh = tb - (tb - b), bl = b - bh;
    const double p = a * b;
    const double e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
    return {p, e};
}

// The radian measure of f degrees, |f| <= 45, to about 2^-104 relative.
Pair radians(double f) {
    const Pair p = exactProduct(f, kDegreeHigh);
    const double low = p.low + f * kDegreeLow;
    const double high = p.high + low;  // |low| is far below |p.high|: the rest is exact
    return {high, low - (high - p.high)};
}

// For |x| <= π/4: (sin x − x) / x³ and (cos x − 1 + x²/2) / x⁴ as polynomials in z = x², the
// Taylor series of sin to x^17 and of cos to x^18, whose first omitted terms are below 2^-62
// and 2^-66 of the result. Coefficients are 1 / n!, quotients of exact doubles (n! < 2^53),
// so correctly rounded; Horner's scheme.
double sinTail(double z) {
    double p = 1.0 / 355687428096000.0;  // 1/17!
    p = p * z - 1.0 / 1307674368000.0;   // 1/15!
    p = p * z + 1.0 / 6227020800.0;      // 1/13!
    p = p * z - 1.0 / 39916800.0;        // 1/11!
    p = p * z + 1.0 / 362880.0;          // 1/9!
    p = p * z - 1.0 / 5040.0;            // 1/7!
    p = p * z + 1.0 / 120.0;             // 1/5!
    return p * z - 1.0 / 6.0;            // 1/3!
}

double cosTail(double z) {
    double p = -1.0 / 6402373705728000.0;  // 1/18!
    p = p * z + 1.0 / 20922789888000.0;    // 1/16!
    p = p * z - 1.0 / 87178291200.0;       // 1/14!
    p = p * z + 1.0 / 479001600.0;         // 1/12!
    p = p * z - 1.0 / 3628800.0;           // 1/10!
    p = p * z + 1.0 / 40320.0;             // 1/8!
    p = p * z - 1.0 / 720.0;               // 1/6!
    return p * z + 1.0 / 24.0;             // 1/4!
}

// sin(h + l) = sin h + l·cos h and cos(h + l) = cos h − l·sin h, up to l² < 2^-106; cos h and
// sin h in the l terms may be as rough as 1 − h²/2 and h. The leading 1 − h²/2 of the cosine
// is kept exact in two doubles (h² from the exact product, 1 − h²/2 with its rounding error),
// so only the last addition of each rounds at full weight.
struct SinCos {
    double s, c;
};

SinCos sinCos(Pair x) {
    const double h = x.high, l = x.low;
    const Pair z = exactProduct(h, h);
    const double s = h + (h * z.high * sinTail(z.high) + l * (1.0 - 0.5 * z.high));
    const double half = 0.5 * z.high;              // exact
    const double lead = 1.0 - half;                // |half| <= 1: its rounding error is exact below
    const double leadError = (1.0 - lead) - half;  // 1 − half = lead + leadError
    const double c =
        lead + (leadError + ((z.high * z.high) * cosTail(z.high) - 0.5 * z.low - h * l));
    return {s, c};
}

}  // namespace

// remainder() is exact for every finite input, and so is r − 90·q (the two terms lie within a
// factor of two of each other whenever q ≠ 0), so only the sine and cosine of f round, and a
// multiple of 90 yields exact 0 and ±1.
Turn turnOf(double degrees) {
    const double r = std::remainder(degrees, 360.0);  // [−180, 180]
    const double q = std::nearbyint(r / 90.0);        // −2 .. 2
    const double f = r - 90.0 * q;                    // about [−45, 45], exact
    const SinCos t = sinCos(radians(f));
    switch ((int(q) + 4) % 4) {
        case 0:
            return {t.c, t.s, f == 0};
        case 1:
            return {-t.s, t.c, f == 0};
        case 2:
            return {-t.c, -t.s, f == 0};
        default:
            return {t.s, -t.c, f == 0};
    }
}

}  // namespace zem::rotate
