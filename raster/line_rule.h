// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rule of every line: which pixels a line from one pixel to another
// lights, worked out once for the canvas's lines, clipped or not, and for
// the picture in vectors, which draws the same lines as segments.
//
// A line lights max(|dx|, |dy|) = M pixels, its start first and its end
// never. Pixel k (0 <= k < M) lies k steps along the major axis and s(k)
// steps along the minor one, where m is the minor extent and bias is 1 when
// the minor coordinate decreases. The drawing loop steps the minor axis
// after pixel k when e(k) + bias > 0, with
//   e(k) = 2m(k + 1) - M - 2M s(k).
// By induction (using m <= M) that gives the closed form
//   s(k) = floor((2mk + M + bias - 1) / 2M),
// which is non-decreasing in k. So the pixels with s(k) >= s start at
//   k = ceil((2Ms - M - bias + 1) / 2m)
// and those with s(k) <= s end just before the first k with s(k) >= s + 1.
// Clipping only narrows the range of k; a loop then starts at the first
// pixel on the area with the error term it would have had there, so a
// clipped line lights exactly the pixels of the unclipped one, and costs
// time in proportion to what it lights.
#include <cstddef>
#include <cstdint>

// The extents of a line and the directions it steps in, in the integer type
// of its loop: 32 bits for a line within the area's reach, 64 for others.
template <class Int>
struct LineSteps {
    constexpr LineSteps(Int dx, Int dy)
        : xMajor((dx < 0 ? -dx : dx) > (dy < 0 ? -dy : dy)), major(xMajor ? (dx < 0 ? -dx : dx) : (dy < 0 ? -dy : dy)),
          minor(xMajor ? (dy < 0 ? -dy : dy) : (dx < 0 ? -dx : dx)), majorDelta(xMajor ? dx : dy),
          minorDelta(xMajor ? dy : dx)
    {}
    int MajorSign() const { return majorDelta > 0 ? 1 : -1; }
    int MinorSign() const { return minorDelta < 0 ? -1 : 1; }
    // A tie steps the minor coordinate only when that makes it smaller.
    int Bias() const { return minorDelta < 0 ? 1 : 0; }
    // e(-1) + ... as the loop starts: the error term before pixel 0's step.
    Int FirstError() const { return 2 * minor - major; }

    bool xMajor;
    Int major, minor;
    Int majorDelta, minorDelta;
};

// The steps k in [0, count) for which start + dir * k lies in [0, limit):
// [lo, hi], false when there are none. In the integer type of the line.
template <class Int>
bool StepRange(Int start, int dir, Int limit, Int count, Int& lo, Int& hi)
{
    if (dir > 0) {
        lo = -start;
        hi = limit - 1 - start;
    } else {
        lo = start - (limit - 1);
        hi = start;
    }
    lo = lo < 0 ? Int{0} : lo;
    hi = hi > count - 1 ? count - 1 : hi;
    return lo <= hi;
}

// A line between two pixels anywhere within farline::kExactMost.
class LineRule {
public:
    LineRule(int64_t x0, int64_t y0, int64_t x1, int64_t y1) : x0_(x0), y0_(y0), steps_(x1 - x0, y1 - y0) {}

    int64_t Steps() const { return steps_.major; }
    const LineSteps<int64_t>& Extents() const { return steps_; }
    // s(k).
    int64_t MinorSteps(int64_t k) const;
    // Pixel k.
    void At(int64_t k, int64_t& x, int64_t& y) const;
    // Pixel k, and the error term the loop has when it is to draw it:
    // where a loop that starts at pixel k begins.
    void StartAt(int64_t k, int64_t& x, int64_t& y, int64_t& err) const;
    // The steps [from, to] whose pixels lie on a width x height area; false
    // when there are none.
    bool OnArea(int64_t width, int64_t height, int64_t& from, int64_t& to) const;
    // pixel(at) for each pixel the line lights on a width x height area, in
    // order, `at` being y * width + x: the rule's loop from the first pixel
    // on the area, with the error term it has there.
    template <class Pixel>
    void EachOnArea(int64_t width, int64_t height, Pixel pixel) const;

private:
    int64_t x0_, y0_;
    LineSteps<int64_t> steps_;
};

template <class Pixel>
void LineRule::EachOnArea(int64_t width, int64_t height, Pixel pixel) const
{
    int64_t kLo, kHi;
    if (!OnArea(width, height, kLo, kHi)) return;
    int64_t x, y, err;
    StartAt(kLo, x, y, err);
    const std::ptrdiff_t row = width;
    const std::ptrdiff_t majorStep = steps_.xMajor ? steps_.MajorSign() : steps_.MajorSign() * row;
    const std::ptrdiff_t minorStep = steps_.xMajor ? steps_.MinorSign() * row : steps_.MinorSign();
    const int64_t threshold = -steps_.Bias();
    const int64_t stepUp = 2 * steps_.minor - 2 * steps_.major;
    const int64_t stepFlat = 2 * steps_.minor;
    std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y) * row + static_cast<std::ptrdiff_t>(x);
    for (int64_t n = kHi - kLo + 1; n > 0; --n) {
        pixel(at);
        if (err > threshold) {
            at += minorStep;
            err += stepUp;
        } else {
            err += stepFlat;
        }
        at += majorStep;
    }
}
