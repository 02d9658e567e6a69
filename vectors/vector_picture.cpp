// SPDX-License-Identifier: GPL-3.0-or-later
#include "vectors/vector_picture.h"

#include <cmath>

#include "raster/far_line.h"
#include "raster/line_rule.h"

VectorPicture::VectorPicture(int width, int height)
    : width_(width), height_(height), lit_((static_cast<size_t>(width) * static_cast<size_t>(height) + 63) / 64, 0)
{}

uint64_t VectorPicture::LitPixels() const
{
    uint64_t count = 0;
    for (uint64_t word : lit_) count += static_cast<uint64_t>(__builtin_popcountll(word));
    return count;
}

void VectorPicture::AddLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1)
{
    // A line stays within the box of its ends.
    if ((x0 < 0 && x1 < 0) || (y0 < 0 && y1 < 0) || (x0 >= width_ && x1 >= width_) || (y0 >= height_ && y1 >= height_))
        return;
    // The canvas's own clipped loop: the same pixels.
    uint64_t* const bits = lit_.data();
    LineRule(x0, y0, x1, y1).EachOnArea(width_, height_,
                                        [bits](std::ptrdiff_t at) { bits[at >> 6] |= uint64_t{1} << (at & 63); });
}

void VectorPicture::AddFarLine(FarPoint from, FarPoint to)
{
    const farline::FarRun run(from, to, width_, height_);
    uint64_t* bits = lit_.data();
    const std::ptrdiff_t row = width_;
    run.Each([&](int64_t x, int64_t y) {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y) * row + x;
        bits[at >> 6] |= uint64_t{1} << (at & 63);
    });
}

void VectorSink::FarLineTo(FarPoint end)
{
    // As the canvas takes a line: within 2^60 by its ends, farther by the
    // pixels the whole line lights on the area.
    const FarPoint from = pen_;
    pen_ = end;
    const auto exact = [](FarPoint p) {
        return std::fabs(p.x) <= farline::kExactMost && std::fabs(p.y) <= farline::kExactMost;
    };
    if (exact(from) && exact(end))
        picture_.AddLine(static_cast<int64_t>(from.x), static_cast<int64_t>(from.y), static_cast<int64_t>(end.x),
                         static_cast<int64_t>(end.y));
    else
        picture_.AddFarLine(from, end);
}
