// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture in vectors starts from what the area shows: the pixels every
// line lights by the canvas's rule, cut to the area, without the area's
// background and frame. Held a bit a pixel, so that it is bounded by the
// area however many lines the walk draws over one another, and costs a
// thirty-second of the area's raster.
#include <cstdint>
#include <vector>

#include "raster/canvas.h"

class VectorPicture {
public:
    VectorPicture(int width, int height);

    // A line as the canvas draws it: its first pixel lit, its end not.
    // Ends may lie anywhere within 2^60.
    void AddLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1);
    // A line beyond 2^60, by the pixels the whole line lights on the area.
    void AddFarLine(FarPoint from, FarPoint to);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Lit(int x, int y) const
    {
        const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
        return (lit_[at >> 6] >> (at & 63)) & 1;
    }
    // The bits themselves, pixel y * width + x at bit (at & 63) of word at >> 6.
    const std::vector<uint64_t>& Bits() const { return lit_; }
    uint64_t LitPixels() const;

private:
    int width_, height_;
    std::vector<uint64_t> lit_;  // a bit a pixel, row after row
};

// Takes the lines a canvas draws into a picture; lets the walk jump over
// what lights nothing new, as the picture is the area's.
class VectorSink final : public PathSink {
public:
    VectorSink(VectorPicture& picture, FarPoint pen) : picture_(picture), pen_(pen) {}
    void LineTo(Point end) override { FarLineTo(ToFar(end)); }
    void FarLineTo(FarPoint end) override;
    bool EveryLine() const override { return false; }

private:
    VectorPicture& picture_;
    FarPoint pen_;
};
