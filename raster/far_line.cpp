// SPDX-License-Identifier: GPL-3.0-or-later
#include "raster/far_line.h"

#include <cmath>

#include "raster/line_rule.h"

// Ends lie below 2^100, so a difference is below 2^101 and every product
// the rule needs below 2^205: products are kept in 256 bits.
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

// floor(n / d) for n >= 0 and 0 < d < 2^127, held at `most` where it would
// be larger.
i128 FloorDivided(const U256& n, u128 d, i128 most)
{
    if (n.hi >= d) return most;  // the quotient is 2^128 or more
    u128 quotient = 0, remainder = 0;
    for (int bit = 255; bit >= 0; --bit) {
        const u128 word = bit >= 128 ? n.hi : n.lo;
        remainder = remainder << 1 | ((word >> (bit & 127)) & 1);
        if (remainder >= d) {
            remainder -= d;
            if (bit < 128) quotient |= u128{1} << bit;
        }
    }
    return quotient > static_cast<u128>(most) ? most : static_cast<i128>(quotient);
}

// a * b + c for a, b >= 0 and a * b + c >= 0.
U256 MultiplyAdd(u128 a, u128 b, i128 c)
{
    U256 r = Multiply(a, b);
    const u128 lo = r.lo + static_cast<u128>(c);
    if (c >= 0 && lo < r.lo) ++r.hi;
    if (c < 0 && lo > r.lo) --r.hi;
    r.lo = lo;
    return r;
}

// ceil((2M s - M - bias + 1) / 2m) for s >= 0, m > 0: the first step whose
// minor step count is s or more (see line_rule.h), held within [-1, most].
i128 FirstStepReaching(i128 s, i128 M, i128 m, int bias, i128 most)
{
    const i128 c = -M - bias + 1;  // <= 0
    if (s == 0) return 0;          // every step reaches 0: none before the first is left out
    const U256 n = MultiplyAdd(static_cast<u128>(2 * M), static_cast<u128>(s), c + 2 * m - 1);
    const i128 k = FloorDivided(n, static_cast<u128>(2 * m), most);
    return k < -1 ? -1 : k;
}

}  // namespace

// The rule on the whole line (line_rule.h): pixel k lies k steps along the
// major axis and s(k) = floor((2mk + M + bias - 1) / 2M) along the minor
// one. The steps on the area are a run; its first step, its minor step
// count and its error term e = 2m(k + 1) - M - 2M s(k) are found exactly,
// with products of up to 2^204 in 256 bits. The error term itself is below
// 4M < 2^104, so it is worked out modulo 2^128 and read as a signed value.
farline::FarRun::FarRun(FarPoint from, FarPoint to, int64_t width, int64_t height)
{
    const i128 x0 = static_cast<i128>(from.x), y0 = static_cast<i128>(from.y);
    const i128 dx = static_cast<i128>(to.x) - x0, dy = static_cast<i128>(to.y) - y0;
    const i128 adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    xMajor_ = adx > ady;
    const i128 M = xMajor_ ? adx : ady, m = xMajor_ ? ady : adx;
    if (M == 0) return;
    const i128 minorDelta = xMajor_ ? dy : dx;
    majorSign_ = (xMajor_ ? dx : dy) > 0 ? 1 : -1;
    minorSign_ = minorDelta < 0 ? -1 : 1;
    bias_ = minorDelta < 0 ? 1 : 0;
    const i128 majorStart = xMajor_ ? x0 : y0, minorStart = xMajor_ ? y0 : x0;
    const i128 majorLimit = xMajor_ ? width : height, minorLimit = xMajor_ ? height : width;

    i128 kLo, kHi, sLo, sHi;
    if (!StepRange(majorStart, majorSign_, majorLimit, M, kLo, kHi)) return;
    const i128 unbounded = i128{1} << 120;
    if (!StepRange(minorStart, minorSign_, minorLimit, unbounded, sLo, sHi)) return;
    if (m == 0) {
        if (sLo > 0) return;  // s(k) is 0 throughout
    } else {
        const i128 first = FirstStepReaching(sLo, M, m, bias_, M);
        const i128 past = FirstStepReaching(sHi + 1, M, m, bias_, M);
        kLo = first > kLo ? first : kLo;
        kHi = past - 1 < kHi ? past - 1 : kHi;
    }
    if (kLo > kHi) return;

    const U256 top = MultiplyAdd(static_cast<u128>(2 * m), static_cast<u128>(kLo), M + bias_ - 1);
    const i128 s = FloorDivided(top, static_cast<u128>(2 * M), unbounded);
    const u128 e = static_cast<u128>(2 * m) * static_cast<u128>(kLo + 1) - static_cast<u128>(M) -
                   static_cast<u128>(2 * M) * static_cast<u128>(s);
    err_ = static_cast<i128>(e);
    stepUp_ = 2 * m - 2 * M;
    stepFlat_ = 2 * m;
    major_ = static_cast<int64_t>(majorStart + majorSign_ * kLo);
    minor_ = static_cast<int64_t>(minorStart + minorSign_ * s);
    count_ = static_cast<int64_t>(kHi - kLo + 1);
}
