// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fixed axonometric view. The axis angles are held in single precision,
// which is why the coefficients are not exactly those of 45 and 20 degrees.
#include "engine/camera/turn.h"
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

// The projection after a turn, about a centre that keeps its place. Each
// projected value is one sum of double products in a fixed order,
//   ((x * c[0] + y * c[1]) + z * c[2]) + c[3],
// stored in single precision, so every walk draws the same pixels, and each
// step is monotone in each coordinate (by the sign of its coefficient):
// the corners of a box still bound every point inside it. Unturned, the
// fixed view's own arithmetic is used, unchanged.
struct Lens {
    bool turned = false;
    double across[4] = {0, 0, 0, 0};  // screen x
    double down[4] = {0, 0, 0, 0};    // screen y
};

// The lens of a turn about the point (cx, cy, cz), or about the origin
// where a coordinate of that point lies beyond kFarthestCentre. No turn
// gives the fixed view. Each row's coefficients sum to at most 2.2 in
// magnitude, so a turned projection of a block's positions stays below
// 2^62, as the fixed view's does.
constexpr double kFarthestCentre = 0x1p56;
Lens TurnedLens(const Turn& turn, double cx, double cy, double cz);

// sin and cos of an angle in degrees, exact at every quarter turn.
void SinCosDegrees(double degrees, double& s, double& c);

inline double Turned(const double c[4], float x, float y, float z)
{
    return ((double{x} * c[0] + double{y} * c[1]) + double{z} * c[2]) + c[3];
}

inline void Project(const Lens& lens, float x, float y, float z, float& screenX, float& screenY)
{
    if (!lens.turned) return Project(View(), x, y, z, screenX, screenY);
    screenX = fp::StoreSingle(Turned(lens.across, x, y, z));
    screenY = fp::StoreSingle(Turned(lens.down, x, y, z));
}

// As CornerValues above, through a lens.
inline void CornerValues(const Lens& lens, const float lo[3], const float hi[3], double out[4])
{
    if (!lens.turned) return CornerValues(View(), lo, hi, out);
    auto least = [&](const double c[4]) {
        return Turned(c, c[0] >= 0 ? lo[0] : hi[0], c[1] >= 0 ? lo[1] : hi[1], c[2] >= 0 ? lo[2] : hi[2]);
    };
    auto most = [&](const double c[4]) {
        return Turned(c, c[0] >= 0 ? hi[0] : lo[0], c[1] >= 0 ? hi[1] : lo[1], c[2] >= 0 ? hi[2] : lo[2]);
    };
    out[0] = least(lens.across);
    out[1] = most(lens.across);
    out[2] = least(lens.down);
    out[3] = most(lens.down);
}

}  // namespace projection
