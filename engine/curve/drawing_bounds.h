// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a whole drawing lies on the screen at 1:1, for fitting the view to
// it, found without walking it where that can be avoided.
#include <cstdint>

#include "engine/curve/fractal.h"

struct ScreenBox {
    double left, top, right, bottom;  // projected values, before the view
};

enum class BoundsFrom {
    Summaries,   // the exact ranges of its coordinates: no walk needed
    Walk,        // its moves made, each projection taken
    RealPaths,   // a range from real arithmetic, widened by a rounding bound
    Unknown,     // none of these within the work allowed
};

// The box of every projection the next Draw would make (the start point's
// too), from the fractal's state after an intake. `work` bounds what is
// done, in moves' worth: counted, so the answer does not depend on the
// machine. Unknown also for a drawing that would be refused or overflow.
// Through the turn the fractal took at its intake.
BoundsFrom DrawingBounds(const Fractal& fractal, uint64_t work, ScreenBox& box);

// The box of every position the next Draw would reach, the start included,
// in the turtle's own space: from the summaries or the moves, or where
// neither does within `work`, from real arithmetic widened by a rounding
// bound. False when none of these answers.
bool SpaceBounds(const Fractal& fractal, uint64_t work, float lo[3], float hi[3]);
