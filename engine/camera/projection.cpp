// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/camera/projection.h"

#include <cmath>

namespace projection {

const Coefficients& View()
{
    static const Coefficients coefficients = [] {
        // The axis angles, 135 and 110 degrees, held in single precision.
        const float a = static_cast<float>(135 * kPi * (1.0 / 180));
        const float b = static_cast<float>(110 * kPi * (1.0 / 180));
        const double a1 = double{a} - kPi / 2, b1 = double{b} - kPi / 2;
        return Coefficients{std::cos(a1), std::sin(a1), std::cos(b1), std::sin(b1)};
    }();
    return coefficients;
}

}  // namespace projection

namespace projection {

void SinCosDegrees(double degrees, double& s, double& c)
{
    const double within = std::fmod(degrees, 360.0);
    const double quarters = std::nearbyint(within / 90);
    const double rest = (within - 90 * quarters) * kDegToRad;  // within ±45°
    double rs = rest == 0 ? 0.0 : std::sin(rest), rc = rest == 0 ? 1.0 : std::cos(rest);
    switch ((static_cast<int>(quarters) % 4 + 4) % 4) {
    case 0: s = rs, c = rc; break;
    case 1: s = rc, c = -rs; break;
    case 2: s = -rs, c = -rc; break;
    default: s = -rc, c = rs; break;
    }
}

Lens TurnedLens(const Turn& turn, double cx, double cy, double cz)
{
    Lens lens;
    if (turn.IsNone()) return lens;
    const Coefficients& v = View();
    // The fixed projection's rows, in the order of x, y, z.
    const double p[2][3] = {{-v.cosB, v.cosA, 0}, {-v.sinB, -v.sinA, 1}};

    // Across: about the z axis, which shows as vertical; signed so that a
    // positive turn carries the side toward the viewer to the right.
    double sa, ca;
    SinCosDegrees(turn.across, sa, ca);
    const double across[3][3] = {{ca, sa, 0}, {-sa, ca, 0}, {0, 0, 1}};
    // Tilt: about the axis in the xy plane that shows as horizontal,
    // signed so that a positive tilt carries the near side down.
    const double norm = std::sqrt(v.sinA * v.sinA + v.sinB * v.sinB);
    const double h[3] = {-v.sinA / norm, v.sinB / norm, 0};
    double st, ct;
    SinCosDegrees(turn.tilt, st, ct);
    const double cross[3][3] = {{0, -h[2], h[1]}, {h[2], 0, -h[0]}, {-h[1], h[0], 0}};
    double tilt[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) tilt[i][j] = (i == j ? ct : 0) + st * cross[i][j] + (1 - ct) * h[i] * h[j];

    double turned[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            turned[i][j] = (tilt[i][0] * across[0][j] + tilt[i][1] * across[1][j]) + tilt[i][2] * across[2][j];

    // A centre this far out would take the projections of a block's
    // positions (below 2^60) past what a pixel holds: the turn is then
    // about the origin.
    const bool near =
        std::fabs(cx) <= kFarthestCentre && std::fabs(cy) <= kFarthestCentre && std::fabs(cz) <= kFarthestCentre;
    const double centre[3] = {near ? cx : 0, near ? cy : 0, near ? cz : 0};
    double* rows[2] = {lens.across, lens.down};
    for (int r = 0; r < 2; ++r) {
        for (int j = 0; j < 3; ++j)
            rows[r][j] = (p[r][0] * turned[0][j] + p[r][1] * turned[1][j]) + p[r][2] * turned[2][j];
        // The centre projects where it did unturned.
        const double before = (p[r][0] * centre[0] + p[r][1] * centre[1]) + p[r][2] * centre[2];
        const double after = (rows[r][0] * centre[0] + rows[r][1] * centre[1]) + rows[r][2] * centre[2];
        rows[r][3] = before - after;
    }
    lens.turned = true;
    return lens;
}

}  // namespace projection
