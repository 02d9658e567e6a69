// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A turn of the curve before the fixed projection, as the user gives it:
// across, about the curve's own vertical (z) axis, as a turntable turns,
// then a tilt toward or away from the viewer, about the axis that shows as
// horizontal: after a tilt, across still turns about the leaning z axis. Degrees;
// no turn draws exactly what the fixed view draws.
#include <cmath>

struct Turn {
    double across = 0, tilt = 0;

    bool IsNone() const { return across == 0 && tilt == 0; }
    bool IsValid() const { return std::isfinite(across) && std::isfinite(tilt); }

    bool operator==(const Turn& o) const { return across == o.across && tilt == o.tilt; }
    bool operator!=(const Turn& o) const { return !(*this == o); }
};

// An angle in degrees brought into (-180, 180], exactly: a whole turn more
// or less is the same turn.
inline double WithinHalfTurn(double degrees)
{
    double d = std::fmod(degrees, 360.0);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d == 0 ? 0.0 : d;  // never -0
}
