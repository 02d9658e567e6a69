// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fixed axonometric view. The axis angles are held in single precision,
// which is why the coefficients are not exactly those of 45 and 20 degrees.
#include "platform/float_ops.h"

namespace projection {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = 0.017453292519943295;

struct Coefficients {
    double cosA, sinA, cosB, sinB;
};

// cos and sin of (A - pi/2) and (B - pi/2), A = 135 and B = 110 degrees.
const Coefficients& View();

// Intermediate sums in double precision, results stored in single precision.
inline void Project(const Coefficients& c, float x, float y, float z, float& screenX, float& screenY)
{
    screenX = fp::StoreSingle(double{y} * c.cosA - double{x} * c.cosB);
    screenY = fp::StoreSingle((double{z} - double{x} * c.sinB) - double{y} * c.sinA);
}

// The projected values (before they are stored) of the corners of the box
// [lo, hi] that give the least and the most of each: leftmost, rightmost,
// top, bottom. The projection is monotone in each coordinate through every
// rounding, so they bound the projection of every point in the box.
inline void CornerValues(const Coefficients& c, const float lo[3], const float hi[3], double out[4])
{
    out[0] = double{lo[1]} * c.cosA - double{hi[0]} * c.cosB;
    out[1] = double{hi[1]} * c.cosA - double{lo[0]} * c.cosB;
    out[2] = (double{lo[2]} - double{hi[0]} * c.sinB) - double{hi[1]} * c.sinA;
    out[3] = (double{hi[2]} - double{lo[0]} * c.sinB) - double{lo[1]} * c.sinA;
}

}  // namespace projection
