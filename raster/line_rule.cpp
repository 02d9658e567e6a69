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

}  // namespace

int64_t LineRule::MinorSteps(int64_t k) const
{
    // Lines of the area's reach take 64 bits (k >= 0: the quotient is its
    // floor); far ones, 128.
    const int64_t M = steps_.major;
    if (M < (int64_t{1} << 30)) return (2 * steps_.minor * k + M + steps_.Bias() - 1) / (2 * M);
    return static_cast<int64_t>(FloorDiv(i128{2} * steps_.minor * k + M + steps_.Bias() - 1, i128{2} * M));
}

void LineRule::At(int64_t k, int64_t& x, int64_t& y) const
{
    const int64_t along = steps_.MajorSign() * k, across = steps_.MinorSign() * MinorSteps(k);
    x = x0_ + (steps_.xMajor ? along : across);
    y = y0_ + (steps_.xMajor ? across : along);
}

void LineRule::StartAt(int64_t k, int64_t& x, int64_t& y, int64_t& err) const
{
    const int64_t s = MinorSteps(k);
    const int64_t along = steps_.MajorSign() * k, across = steps_.MinorSign() * s;
    x = x0_ + (steps_.xMajor ? along : across);
    y = y0_ + (steps_.xMajor ? across : along);
    err = static_cast<int64_t>(i128{2} * steps_.minor * (k + 1) - steps_.major - i128{2} * steps_.major * s);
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
