// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the drawing area shows of the projected curve: a scale and an offset
// in pixels, applied to each projected value after it is formed. The view is
// a camera: it never changes what a walk does (its moves, its end, its
// faults), only which pixels light.
//
// At 1:1 (scale 1, offset 0) a pixel is the projected value truncated, its
// low 32 bits kept, and no view is applied at all. Through any other view a
// pixel is trunc(float(scale * screen + offset)), the product and the sum in
// double precision, every step rounded on its own, and kept whole however
// far it lies: nothing wraps, so a point far off the area stays beyond its
// edge. Each step is monotone, so the pixels of a box's corners bound the
// pixels inside it. The projected value is checked as at 1:1 first (a value
// that cannot be truncated there faults at every view); the viewed value
// itself cannot fault within the view's bounds.
#include <cmath>

#include "platform/float_ops.h"
#include "raster/canvas.h"
#include "raster/far_line.h"

// The pixel at 1:1: the projected values truncated, their low 32 bits kept.
inline Point PixelOf(float screenX, float screenY) { return {fp::TruncToPixel(screenX), fp::TruncToPixel(screenY)}; }

struct PixelView {
    // A viewed value stays below 2^32 * 2^63 + 2^64 < 2^96, far within single
    // precision and farline::kFarMost.
    static constexpr double kMostScale = 0x1p32;
    static constexpr double kMostOffset = 0x1p64;

    double scale = 1;
    double offsetX = 0, offsetY = 0;

    bool IsIdentity() const { return scale == 1 && offsetX == 0 && offsetY == 0; }
    bool IsValid() const
    {
        return std::isfinite(scale) && scale > 0 && scale <= kMostScale && std::fabs(offsetX) <= kMostOffset &&
               std::fabs(offsetY) <= kMostOffset;
    }

    // The same sight on an area `factor` times as many pixels across: what
    // a pixel of this view shows, `factor` pixels of that one show.
    PixelView Times(double factor) const { return {scale * factor, offsetX * factor, offsetY * factor}; }

    // The viewed values before they are stored, for comparisons.
    double X(double screenX) const { return scale * screenX + offsetX; }
    double Y(double screenY) const { return scale * screenY + offsetY; }

    // A viewed value stored and truncated, for a view other than 1:1.
    static double Whole(double viewed) { return std::trunc(double{static_cast<float>(viewed)}); }

    // The pixel through a view other than 1:1. Faults exactly where the 1:1
    // pixel would.
    FarPoint PixelOf(float screenX, float screenY) const
    {
        static_cast<void>(::PixelOf(screenX, screenY));
        return {Whole(X(screenX)), Whole(Y(screenY))};
    }

    bool operator==(const PixelView& o) const
    {
        return scale == o.scale && offsetX == o.offsetX && offsetY == o.offsetY;
    }
    bool operator!=(const PixelView& o) const { return !(*this == o); }
};

// The pen's pixel at the projected point, through the view: the 1:1 rule
// at 1:1.
inline void PlacePen(Canvas& area, const PixelView& view, float screenX, float screenY)
{
    if (view.IsIdentity()) {
        area.MoveTo(PixelOf(screenX, screenY));
    } else {
        area.MoveToFar(view.PixelOf(screenX, screenY));
    }
}

// A line from the pen to the projected point, through the view.
inline void LineToProjected(Canvas& area, const PixelView& view, float screenX, float screenY)
{
    if (view.IsIdentity()) {
        area.LineTo(PixelOf(screenX, screenY));
    } else {
        area.LineToFar(view.PixelOf(screenX, screenY));
    }
}
