// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/position_chain.h"

namespace {

// The turtle in locals through the recursion, so that it stays in
// registers: its position is the chain every move waits on.
template <bool kTabulated>
void Through(const WalkProgram& program, size_t height, float& x, float& y, float& z, int& heading, int& pitch)
{
    // A subtree makes moves + 1 turns, one before each move or child and a closing one. Height
    // must be at least 1, since 0 would wrap in height - 1.
    const size_t moves = program.Moves();
    auto turn = [&](size_t j) {
        if constexpr (kTabulated) {
            program.TurnByTables(j, heading, pitch);
        } else {
            program.Turn(j, heading, pitch);
        }
    };
    if (height == 1) {
        float tx = x, ty = y, tz = z;
        for (size_t j = 0; j < moves; ++j) {
            turn(j);
            // Each sum is rounded to single precision before the next move; adding the
            // displacements up first would end elsewhere.
            tx = static_cast<float>(program.dx[heading] + double{tx});
            ty = static_cast<float>(program.dy[heading] + double{ty});
            tz = static_cast<float>(program.dx[pitch] + double{tz});
        }
        x = tx, y = ty, z = tz;
    } else {
        for (size_t j = 0; j < moves; ++j) {
            turn(j);
            Through<kTabulated>(program, height - 1, x, y, z, heading, pitch);
        }
    }
    // The closing turn comes at every height, so the parent's next turn starts from the right
    // angles.
    turn(moves);
}

}  // namespace

// Advances s in place, through 9 moves for a 3-move program at height 2.
void ChainThrough(const WalkProgram& program, size_t height, ChainState& s)
{
    if (program.Tabulated()) {
        Through<true>(program, height, s.x, s.y, s.z, s.heading, s.pitch);
    } else {
        Through<false>(program, height, s.x, s.y, s.z, s.heading, s.pitch);
    }
}
