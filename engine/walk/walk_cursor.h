// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The serial part of a walk: it runs through the word level by level as the
// recursion would, applies the turns, and moves the turtle, filling a block
// with the positions of consecutive moves. It keeps its place between
// blocks, so a walk is a sequence of blocks.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/walk/move_block.h"
#include "engine/walk/pass_tables.h"
#include "engine/walk/walk_program.h"

class WalkCursor {
public:
    WalkCursor(const WalkProgram& program, size_t levels, float x, float y, float z, int heading, int pitch);

    // Starts again, on a walk of at most the levels it was made for, without
    // allocating.
    void Restart(size_t levels, float x, float y, float z, int heading, int pitch);

    // Fills `block` with up to `limit` moves (at most its capacity). Stops
    // early at the end of the walk, or before a move that takes a coordinate
    // to the coordinate limit or beyond: that move's turns are done, and the
    // move itself is left to the caller (Unchecked() is then true).
    void Fill(MoveBlock& block, size_t limit);

    bool Done() const { return done_; }
    // The move Fill stopped before, to be made with every value checked.
    bool Unchecked() const { return unchecked_; }
    void TakeUnchecked() { unchecked_ = false; }

    // The turtle after the last move filled (or made by the caller).
    float x, y, z;
    int heading, pitch;  // angle indices

private:
    template <bool kTabulated, bool kChecked, bool kStops>
    size_t FillWith(MoveBlock& block, size_t n, size_t limit, uint32_t skips, uint32_t* passed = nullptr);
    // A subtree (or the rest of the block, at a leaf pass) from the pass
    // tables, when no coordinate leaves its binade; `n` the moves filled.
    bool FillFromTables(MoveBlock& block, size_t limit, size_t& n);

    const WalkProgram& program_;
    const size_t moves_;
    std::unique_ptr<PassTables> passes_;  // made once kTablesFrom moves are walked
    static constexpr uint64_t kTablesFrom = uint64_t{1} << 17;
    uint64_t walked_ = 0;  // moves filled one by one, over every restart
    size_t leaf_;
    std::vector<size_t> resume_;  // per level above the leaf: the run to go on with
    size_t level_ = 0;
    size_t next_ = 0;  // the next run (above the leaf) or move (at it)
    bool done_ = false;
    bool unchecked_ = false;
};
