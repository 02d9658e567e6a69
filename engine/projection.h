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

}  // namespace projection
