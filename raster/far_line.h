// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pixels that may lie far beyond what a 64-bit raster coordinate holds: the
// ends of a line seen through a magnifying view. Such a line lights, on the
// area, exactly the pixels the line rule gives the whole line.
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
// Lines with both ends within this on both axes are drawn by the canvas's
// own 64-bit loop (its 128-bit bounds hold lines of up to twice this
// extent); farther ones by FarRun.
constexpr double kExactMost = 0x1p60;

// The pixels a line between two far pixels lights on a width x height
// area: exactly those the rule gives the whole line, however far its ends
// lie (within kFarMost), worked out from the uncut ends. The first of them,
// how many there are, and the rule's loop from there.
class FarRun {
public:
    FarRun(FarPoint from, FarPoint to, int64_t width, int64_t height);

    int64_t Count() const { return count_; }
    // Each pixel in turn, as pixel(x, y).
    template <class Pixel>
    void Each(Pixel pixel) const
    {
        int64_t major = major_, minor = minor_;
        __int128 err = err_;
        for (int64_t n = count_; n > 0; --n) {
            xMajor_ ? pixel(major, minor) : pixel(minor, major);
            if (err > -bias_) {
                minor += minorSign_;
                err += stepUp_;
            } else {
                err += stepFlat_;
            }
            major += majorSign_;
        }
    }

private:
    int64_t count_ = 0;
    int64_t major_ = 0, minor_ = 0;  // the first pixel's coordinates along each axis
    bool xMajor_ = true;
    int majorSign_ = 1, minorSign_ = 1, bias_ = 0;
    __int128 err_ = 0, stepUp_ = 0, stepFlat_ = 0;
};

}  // namespace farline
