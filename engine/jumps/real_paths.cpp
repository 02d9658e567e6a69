// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/jumps/real_paths.h"

#include <algorithm>
#include <cmath>

#include "engine/walk/move_block.h"

// Each move stores fl32(fl64(x + d)). Where every real position x0 + S_k
// (S_k the sum of the first k changes) lies within M of zero, and every
// float position within 2M, one move is off its real sum by at most half
// the float spacing u at 2M, plus 2^-53 of 2M for the rounding to double:
// u/2 (1 + 2^-28). After n moves the float position is within
// E = n u/2 (1 + 2^-28) of the real one; with E <= M every float position
// does lie within 2M, so the bound holds by induction. The real path's
// range widened by E then holds every position, across any binade.

namespace {

// The spacing of floats at magnitudes up to m (m > 0).
double SpacingUpTo(double m)
{
    if (m < 0x1p-126) return 0x1p-149;
    int e;
    std::frexp(m, &e);  // m in [2^(e-1), 2^e)
    return std::ldexp(1.0, e - 24);
}

float Below(double v)
{
    float f = static_cast<float>(v);
    if (double{f} > v) f = std::nextafter(f, -INFINITY);
    return f;
}

float Above(double v)
{
    float f = static_cast<float>(v);
    if (double{f} < v) f = std::nextafter(f, INFINITY);
    return f;
}

}  // namespace

const RealPaths::Path& RealPaths::Of(Coord c, size_t height, int angle)
{
    std::vector<std::vector<Path>>& byHeight = paths_[static_cast<int>(c)];
    if (byHeight.size() <= height) byHeight.resize(height + 1);
    if (byHeight[height].empty()) {
        byHeight[height].resize(kAngleCount);
        bytes_ += kAngleCount * sizeof(Path);
    }
    if (byHeight[height][angle].known) return byHeight[height][angle];
    Path p;
    if (height == 0) {
        const double d = c == Coord::Y ? program_.dy[angle] : program_.dx[angle];
        p = {d, d, d, 0, true};
    } else {
        // The children one after another. `off` is the sum of the earlier
        // children's changes, off by at most `err`; the children's own lo
        // and hi are bounds already. Every operation in double is off by at
        // most 2^-53 of its result: each bound is widened by twice that,
        // and the errors by a factor for the few operations that made them.
        constexpr double kOps = 1 + 0x1p-50;
        double off = 0, lo = INFINITY, hi = -INFINITY, err = 0;
        int a = angle;
        const size_t moves = program_.Moves();
        for (size_t j = 0; j < moves; ++j) {
            int heading = a, pitch = a;
            program_.Turn(j, heading, pitch);
            a = c == Coord::Z ? pitch : heading;
            const Path& child = Of(c, height - 1, a);
            const double l = off + child.lo, u = off + child.hi;
            const double low = l - (err + std::fabs(l) * 0x1p-52) * kOps;
            const double high = u + (err + std::fabs(u) * 0x1p-52) * kOps;
            lo = std::min(lo, low - std::fabs(low) * 0x1p-51);
            hi = std::max(hi, high + std::fabs(high) * 0x1p-51);
            off = off + child.delta;
            err = (err + child.err + std::fabs(off) * 0x1p-52) * kOps;
            a = summaries_.After(c, height - 1, a);
        }
        p = {off, lo, hi, err, true};
    }
    // The children may have grown the table: index it again.
    return paths_[static_cast<int>(c)][height][angle] = p;
}

bool RealPaths::Box(Coord c, size_t height, int angle, double moves, float v, float& lo, float& hi)
{
    if (height == 0 || height > kHighest) return false;
    const Path& p = Of(c, height, angle);
    const double start = v;
    const double a = start + p.lo, b = start + p.hi;
    // M bounds every real position (the start's too), with room for the
    // rounding of a and b.
    const double m = std::max({std::fabs(a), std::fabs(b), std::fabs(start)}) * (1 + 0x1p-40) + 0x1p-140;
    const double rounding = moves * SpacingUpTo(2 * m) * 0.5 * (1 + 0x1p-28);
    const double e = (rounding + p.err + (std::fabs(a) + std::fabs(b)) * 0x1p-51) * (1 + 0x1p-40) * allowance_;
    if (!(e <= m) || !(2 * m + e < kBlockCoordinateLimit / 2)) return false;
    lo = Below(a - e), hi = Above(b + e);
    return true;
}
