// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A subtree's moves for the position alone: the exact end, made as the walk
// makes every move, with nothing stored, projected or drawn.
#include <cstddef>

#include "engine/walk/pass_tables.h"
#include "engine/walk/walk_program.h"

struct ChainState {
    float x, y, z;
    int heading, pitch;
};

// Through the subtree of `height` (at least 1), its final turns included.
// The caller keeps every value of it below kBlockCoordinateLimit. Subtrees
// that keep every coordinate in its binade go by `tables` in one step each
// where it has them (null: move by move throughout).
void ChainThrough(const WalkProgram& program, size_t height, ChainState& s, PassTables* tables = nullptr);
