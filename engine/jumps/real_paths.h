// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a subtree's moves would take a coordinate in real arithmetic, and
// from that a box that holds every position the single-precision walk
// reaches, whatever binades it crosses: no summary is needed, so a subtree
// that wanders over powers of two can still be shown to draw nothing.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/jumps/subtree_summaries.h"
#include "engine/walk/walk_program.h"

class RealPaths {
public:
    // `allowance` scales the bound on rounding: 1 is sound, anything less is
    // for tests that must see an unsound box caught.
    RealPaths(const WalkProgram& program, SubtreeSummaries& summaries, double allowance = 1)
        : program_(program), summaries_(summaries), allowance_(allowance)
    {}

    // Heights up to this have real paths; deeper ones would add little, the
    // box of so many moves being too wide.
    static constexpr size_t kHighest = 40;

    // The range [lo, hi] of coordinate c over every move of the subtree of
    // `height` (1 to kHighest, `moves` moves) whose first turns are read
    // with `angle`, started at v in single precision. False when the bound
    // does not hold (the rounding could exceed the path's own reach) or the
    // walk would come near kBlockCoordinateLimit.
    bool Box(Coord c, size_t height, int angle, double moves, float v, float& lo, float& hi);

    // The memory the paths kept take.
    size_t Bytes() const { return bytes_; }

private:
    // Relative to the start: the sum of the moves' changes and the lowest
    // and highest prefix sum, computed in double; `err` bounds how far
    // computing them in double may have put each off.
    struct Path {
        double delta, lo, hi, err;
        bool known;
    };
    const Path& Of(Coord c, size_t height, int angle);

    const WalkProgram& program_;
    SubtreeSummaries& summaries_;
    const double allowance_;
    // By [coordinate][height][angle]; a height's angles are made when one of
    // them is first asked for.
    std::vector<std::vector<Path>> paths_[3];
    size_t bytes_ = 0;
};
