// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/projection.h"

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
