// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/walk/float_grid.h"

#include <cmath>

namespace grid {

// Why a move is a fixed number of steps. Take x in the positive binade
// [2^k, 2^(k+1)), with the float grid's spacing u = 2^(k-23) and the double
// grid's U = 2^(k-52), so x = 2^k + i u. x is a multiple of u, hence an even
// multiple of U. While the exact x + d lies in the binade, fl64(x + d) is
// x + r with r = d rounded to a multiple of U (a tie goes to the even
// multiple, and x/U being even changes nothing). Then fl32(x + r) is x + Q u
// with Q = r/u rounded to nearest; at an exact tie (r an odd multiple of
// u/2) round-to-even picks the even one of i + floor(r/u) and the next, so
// Q depends on the parity of i there, and only there.
//
// When the resulting index j = i + Q lies in [1, 2^23 - 1], x + d lies
// within u/2 + U/2 of a float at least u inside the binade, so both
// roundings were on these grids. j = 0 is right as well when d >= -u/4:
// then x + d >= 2^k - u/4, and whatever lies in [2^k - u/4, 2^k + u/2)
// rounds to 2^k in single precision (2^k - u/4 is the tie between 2^k and
// the float below, and goes to 2^k, the even one). A coordinate that grows
// into a binade where its moves round away therefore stops exactly on a
// power of two and stays there, which jumps may rely on.
//
// A negative binade is the mirror image, with -d. Zero: +-0 + +-0 stays a
// zero, -0 only when both are -0; any other d leaves the zero binade.
GridMove MoveInSteps(double d, int binade, int parity)
{
    if (binade == kZeroBinade) {
        if (d != 0) return {false, 0, false};
        const int32_t steps = std::signbit(d) ? 0 : -parity;  // -0 + +0 is +0
        return {true, steps, false};
    }
    const bool negative = binade >= 256;
    const int k = (binade & 255) - 127;
    const double e = negative ? -d : d;
    const double r = std::nearbyint(std::ldexp(e, 52 - k));  // d in steps of U
    if (!(std::fabs(r) < 0x1p53)) return {false, 0, false};
    const int64_t inU = static_cast<int64_t>(r);
    constexpr int64_t kUPerStep = int64_t{1} << 29;  // u / U
    const int64_t whole = inU >> 29;                 // floor(r / u)
    const int64_t rest = inU - whole * kUPerStep;
    int64_t steps = whole;
    if (rest > kUPerStep / 2) {
        steps = whole + 1;
    } else if (rest == kUPerStep / 2) {
        steps = whole + ((parity + whole) & 1);
    }
    if (steps >= kIndexCount || steps <= -kIndexCount) return {false, 0, false};
    const bool fromAbove = e < -std::ldexp(1.0, k - 25);
    return {true, static_cast<int32_t>(steps), fromAbove};
}

}  // namespace grid
