// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the drawing area shows of the projected curve: a scale and an offset
// in pixels, applied to each projected value before it is truncated to its
// pixel. A pixel is trunc(float(scale * screen + offset)), the product and
// the sum in double precision, every step rounded on its own; each step is
// monotone, so the pixels of a box's corners bound the pixels inside it.
// 1:1 (scale 1, offset 0) gives back the projected value to the bit.
#include <cmath>

#include "platform/canvas.h"
#include "platform/float_ops.h"

struct PixelView {
    double scale = 1;
    double offsetX = 0, offsetY = 0;

    bool IsIdentity() const { return scale == 1 && offsetX == 0 && offsetY == 0; }
    bool IsValid() const
    {
        return std::isfinite(scale) && scale > 0 && std::isfinite(offsetX) && std::isfinite(offsetY);
    }

    // The viewed values before they are stored, for comparisons.
    double X(double screenX) const { return scale * screenX + offsetX; }
    double Y(double screenY) const { return scale * screenY + offsetY; }

    // The pixel, each viewed value stored in single precision (an overflow
    // faults) and truncated as fp::TruncToPixel does.
    Point PixelOf(float screenX, float screenY) const
    {
        const float vx = fp::StoreSingle(X(screenX));
        const int32_t px = fp::TruncToPixel(vx);
        return {px, fp::TruncToPixel(fp::StoreSingle(Y(screenY)))};
    }

    // Below this magnitude of every coordinate, no viewed value of a
    // projection reaches 2^62: none can fault, and moves need no check each.
    // The projection's coefficients are each below 1 in magnitude, so a
    // projected value is below 3 times the largest coordinate.
    double CoordinateLimit(double most) const
    {
        const double room = 0x1p62 - std::fmax(std::fabs(offsetX), std::fabs(offsetY));
        const double limit = room / (3.01 * scale);
        return limit > 0 ? std::fmin(limit, most) : 0;
    }

    bool operator==(const PixelView& o) const
    {
        return scale == o.scale && offsetX == o.offsetX && offsetY == o.offsetY;
    }
    bool operator!=(const PixelView& o) const { return !(*this == o); }
};
