// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pixels that may lie far beyond what a 64-bit raster coordinate holds: the
// ends of a line seen through a magnifying view. Such a line is cut, with
// exact integer arithmetic, to a range the line rule draws exactly.
#include <cstdint>

// A pixel through a zoomed or moved view: a pair of whole numbers, kept
// however far off the area they lie (never wrapped), below kFarMost in
// magnitude.
struct FarPoint {
    double x, y;
    bool operator==(const FarPoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const FarPoint& o) const { return !(*this == o); }
};

namespace farline {

// No far pixel lies beyond this on either axis.
constexpr double kFarMost = 0x1p100;
// Ends within this on both axes are drawn by the line rule as they stand:
// its 128-bit error terms hold lines of up to twice this extent.
constexpr double kExactMost = 0x1p60;

// The part of the line from `from` to `to` that lies within kExactMost on
// both axes, its ends each rounded to the nearest whole pixel (the cut
// itself is exact, so each end is within half a pixel of the line): x0, y0,
// x1, y1 in `ends`. False when no part of the line lies there. An end that
// already lies there is kept as it is.
bool CutToExactRange(FarPoint from, FarPoint to, int64_t ends[4]);

}  // namespace farline
