// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the area shows, covered by a pen: strokes through the centres of lit
// pixels that touch, each pixel drawn by one stroke, a stroke keeping to
// the line it came along, crossing lines it meets, going on over a few
// pixels already drawn rather than lifting the pen, never turning back on
// itself; then each stroke straightened wherever a line stays within half
// a pixel of every pixel it passes. Bounded by the area: a solid one is
// swept, not refused.
#include <cstddef>
#include <vector>

#include "raster/canvas.h"
#include "vectors/vector_picture.h"

// The centres of pixels, in the pen's order; a single point is a pixel that
// touches no other lit one.
using Stroke = std::vector<Point>;

std::vector<Stroke> CoverStrokes(const VectorPicture& picture);

// The fewest points of `stroke` such that every pixel centre it passes lies
// within `tolerance` of the straight piece that replaces it.
Stroke Straightened(const Stroke& stroke, double tolerance);
