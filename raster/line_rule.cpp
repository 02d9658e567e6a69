// SPDX-License-Identifier: GPL-3.0-or-later
#include "raster/line_rule.h"

#include <algorithm>

namespace {

using i128 = __int128;

i128 FloorDiv(i128 a, i128 b)  // b > 0
{
    i128 q = a / b;
    if ((a % b != 0) && (a < 0)) --q;
    return q;
}

i128 CeilDiv(i128 a, i128 b)  // b > 0
{
    i128 q = a / b;
    if ((a % b != 0) && (a > 0)) ++q;
    return q;
}

// A step bound held within [-1, count]: beyond, it means the same, and it
// then fits 64 bits.
int64_t StepBound(i128 k, int64_t count) { return static_cast<int64_t>(std::clamp<i128>(k, -1, count)); }

// The steps k in [0, count) for which start + dir * k lies in [0, limit).
bool StepRange(int64_t start, int dir, int64_t limit, int64_t count, int64_t& lo, int64_t& hi)
{
    if (dir > 0) {
        lo = -start;
        hi = limit - 1 - start;
    } else {
        lo = start - (limit - 1);
        hi = start;
    }
    lo = std::max<int64_t>(lo, 0);
    hi = std::min<int64_t>(hi, count - 1);
    return lo <= hi;
}

}  // namespace

int64_t LineRule::MinorSteps(int64_t k) const
{
    const i128 twoM = i128{2} * steps_.major;
    return static_cast<int64_t>(FloorDiv(i128{2} * steps_.minor * k + steps_.major + steps_.Bias() - 1, twoM));
}

void LineRule::At(int64_t k, int64_t& x, int64_t& y) const
{
    const int64_t along = steps_.MajorSign() * k, across = steps_.MinorSign() * MinorSteps(k);
    x = x0_ + (steps_.xMajor ? along : across);
    y = y0_ + (steps_.xMajor ? across : along);
}

int64_t LineRule::ErrorAt(int64_t k) const
{
    const i128 twoM = i128{2} * steps_.major;
    return static_cast<int64_t>(i128{2} * steps_.minor * (k + 1) - steps_.major - twoM * MinorSteps(k));
}

bool LineRule::OnArea(int64_t width, int64_t height, int64_t& from, int64_t& to) const
{
    const int64_t M = steps_.major, m = steps_.minor;
    if (M == 0) return false;
    const int bias = steps_.Bias();
    const int64_t majorStart = steps_.xMajor ? x0_ : y0_;
    const int64_t minorStart = steps_.xMajor ? y0_ : x0_;
    const int64_t majorLimit = steps_.xMajor ? width : height;
    const int64_t minorLimit = steps_.xMajor ? height : width;
    if (!StepRange(majorStart, steps_.MajorSign(), majorLimit, M, from, to)) return false;

    // The minor steps s for which the minor coordinate is inside.
    int64_t sLo, sHi;
    if (!StepRange(minorStart, steps_.MinorSign(), minorLimit, INT64_MAX, sLo, sHi)) return false;
    if (m == 0) {
        if (sLo > 0) return false;  // s(k) is 0 throughout
    } else {
        const i128 twoM = i128{2} * M, twoMinor = i128{2} * m;
        from = std::max(from, StepBound(CeilDiv(twoM * sLo - M - bias + 1, twoMinor), M));
        to = std::min(to, StepBound(CeilDiv(twoM * (i128{sHi} + 1) - M - bias + 1, twoMinor) - 1, M));
    }
    return from <= to;
}
