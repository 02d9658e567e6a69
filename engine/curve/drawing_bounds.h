// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a whole drawing lies on the screen at 1:1, for fitting the view to
// it, found without walking it where that can be avoided.
#include <cstdint>

#include "engine/camera/pixel_view.h"
#include "engine/camera/projection.h"
#include "engine/camera/sight_control.h"
#include "engine/curve/walk_start.h"

enum class BoundsFrom {
    Summaries,  // the exact ranges of its coordinates: no walk needed
    Walk,       // its moves made, each projection taken
    RealPaths,  // a range from real arithmetic, widened by a rounding bound
    Unknown,    // none of these within the work allowed
};

// What a fit may do to find a drawing's box, in moves' worth: about 0.2 s
// here, counted so that the same drawing fits the same way anywhere.
constexpr uint64_t kFitWork = 20'000'000;

// The box of every projection the next Draw would make (the start point's
// too), through `lens`, the turn the engine took at its intake. `work`
// bounds what is done, in moves' worth: counted, so the answer does not
// depend on the machine. Unknown also for a drawing that would be refused
// or overflow.
BoundsFrom DrawingBounds(const WalkStart& start, const projection::Lens& lens, uint64_t work, ScreenBox& box);

// The box of every position the next Draw would reach, the start included,
// in the turtle's own space: from the summaries or the moves, or where
// neither does within `work`, from real arithmetic widened by a rounding
// bound. False when none of these answers.
bool SpaceBounds(const WalkStart& start, uint64_t work, float lo[3], float hi[3]);
