// SPDX-License-Identifier: GPL-3.0-or-later
#include "raster/far_line.h"

#include <cmath>

// The cut is the parametric one (Liang-Barsky): the line is P0 + t (P1 - P0)
// for t in [0, 1], each edge of the range bounds t by a fraction, and the
// fractions are compared and applied exactly. Ends lie below 2^100, so a
// difference is below 2^101 and every product below 2^202: products are
// kept in 256 bits.
namespace {

using i128 = __int128;
using u128 = unsigned __int128;

struct U256 {
    u128 hi, lo;
};

U256 Multiply(u128 a, u128 b)
{
    const u128 mask = ~uint64_t{0};
    const u128 a0 = a & mask, a1 = a >> 64, b0 = b & mask, b1 = b >> 64;
    const u128 low = a0 * b0, mid1 = a1 * b0, mid2 = a0 * b1, high = a1 * b1;
    // The middle terms are below 2^128 each; their sum may carry.
    const u128 mid = mid1 + mid2;
    const u128 midCarry = mid < mid1 ? u128{1} << 64 : 0;
    const u128 lo = low + (mid << 64);
    const u128 loCarry = lo < low ? 1 : 0;
    return {high + (mid >> 64) + midCarry + loCarry, lo};
}

bool Less(const U256& a, const U256& b) { return a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo); }

u128 Magnitude(i128 v) { return v < 0 ? -static_cast<u128>(v) : static_cast<u128>(v); }

// a/b < c/d for b, d > 0.
bool FractionLess(i128 a, i128 b, i128 c, i128 d)
{
    const bool aNegative = a < 0, cNegative = c < 0;
    if (aNegative != cNegative) return aNegative;
    const U256 ad = Multiply(Magnitude(a), Magnitude(d)), cb = Multiply(Magnitude(c), Magnitude(b));
    return aNegative ? Less(cb, ad) : Less(ad, cb);
}

// a * num / den rounded to the nearest whole number (halves away from zero),
// for 0 <= num <= den: the result is no larger than a.
i128 ScaleRounded(i128 a, i128 num, i128 den)
{
    const U256 product = Multiply(Magnitude(a), static_cast<u128>(num));
    const u128 divisor = static_cast<u128>(den);
    u128 quotient = 0, remainder = 0;
    for (int bit = 255; bit >= 0; --bit) {
        const u128 word = bit >= 128 ? product.hi : product.lo;
        remainder = remainder << 1 | ((word >> (bit & 127)) & 1);
        if (remainder >= divisor) {
            remainder -= divisor;
            if (bit < 128) quotient |= u128{1} << bit;
        }
    }
    if (remainder >= divisor - remainder) ++quotient;
    return a < 0 ? -static_cast<i128>(quotient) : static_cast<i128>(quotient);
}

struct Fraction {
    i128 num, den;  // den > 0
};

}  // namespace

bool farline::CutToExactRange(FarPoint from, FarPoint to, int64_t ends[4])
{
    const i128 limit = static_cast<i128>(kExactMost);
    const i128 p0[2] = {static_cast<i128>(from.x), static_cast<i128>(from.y)};
    const i128 d[2] = {static_cast<i128>(to.x) - p0[0], static_cast<i128>(to.y) - p0[1]};
    Fraction enter{0, 1}, leave{1, 1};
    for (int axis = 0; axis < 2; ++axis) {
        // -limit <= p0 + t d and p0 + t d <= limit, each as p t <= q.
        const i128 ps[2] = {-d[axis], d[axis]};
        const i128 qs[2] = {p0[axis] + limit, limit - p0[axis]};
        for (int side = 0; side < 2; ++side) {
            const i128 p = ps[side], q = qs[side];
            if (p == 0) {
                if (q < 0) return false;
                continue;
            }
            const Fraction t = p < 0 ? Fraction{-q, -p} : Fraction{q, p};
            if (p < 0) {
                if (FractionLess(enter.num, enter.den, t.num, t.den)) enter = t;
            } else if (FractionLess(t.num, t.den, leave.num, leave.den)) {
                leave = t;
            }
        }
    }
    if (FractionLess(leave.num, leave.den, enter.num, enter.den)) return false;
    for (int axis = 0; axis < 2; ++axis) {
        ends[axis] = static_cast<int64_t>(p0[axis] + ScaleRounded(d[axis], enter.num, enter.den));
        ends[2 + axis] = static_cast<int64_t>(p0[axis] + ScaleRounded(d[axis], leave.num, leave.den));
    }
    return true;
}
