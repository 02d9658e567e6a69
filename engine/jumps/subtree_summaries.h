// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What whole subtrees of a walk do to each coordinate, computed once and
// kept, so that the walk can jump over a subtree that draws nothing.
//
// A subtree of height h is a level-h expansion of the word: (number of F)^h
// moves, height 0 being one move. Each coordinate runs on its own: x and y
// follow the heading, z the pitch, and no turn of one angle depends on the
// other. Inside one binade every move is a fixed number of grid steps
// (float_grid.h), so a subtree started at a given angle, in a given binade,
// at an index of a given parity moves its coordinate by a fixed number of
// steps within a fixed range, wherever it starts: its summary. Summaries
// are built bottom-up from those one level down.
//
// A coordinate whose subtree would leave its binade has no summary there;
// its path is then put together from its parts, each resolved the same way,
// down to single moves made in single precision, and kept by its exact start
// value, at a cost paid from a budget.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/walk/float_grid.h"
#include "engine/walk/walk_program.h"

enum class Coord { X, Y, Z };

// A subtree's path for one coordinate, as values: where it ends, the lowest
// and highest value any of its moves reaches, and where its first move goes.
struct CoordPath {
    float end, lo, hi, first;
};

class SubtreeSummaries {
public:
    // `levels`: the walk's height. Summaries kept take at most about
    // `memoryLimit` bytes; past that they are dropped and built again.
    SubtreeSummaries(const WalkProgram& program, size_t levels, size_t memoryLimit);

    // The path of coordinate c through the subtree of `height` whose first
    // turns are read with `angle` (the heading for x and y, the pitch for z),
    // started at the value v. False when a move of it would overflow single
    // precision, or when putting it together would spend more than `budget`
    // (each summary or path made spends 1).
    bool Resolve(Coord c, size_t height, int angle, float v, CoordPath& out, int64_t& budget);

    // The angle (the heading for x and y, the pitch for z) after a subtree
    // of `height` started with `angle`, its final turns included.
    int After(Coord c, size_t height, int angle)
    {
        if (height == 0) return angle;
        const uint16_t known = after_[c == Coord::Z][height * kAngleCount + angle];
        return known != kNotYet ? known : AfterMade(c, height, angle);
    }
    // The angle right after its last move, before those final turns: where
    // a walk stopped after that move stands.
    int AtLastMove(Coord c, size_t height, int angle);

    size_t SummariesMade() const { return made_; }
    // The parts looked at to make summaries, paths and angles: what making
    // them costs.
    uint64_t Work() const { return work_; }
    size_t PathsMade() const { return pathsMade_; }
    size_t Bytes() const;

private:
    // In grid steps, relative to the start index: where the subtree ends, the
    // lowest and highest index it reaches and where its first move goes.
    // `floor` is the lowest index reached, less one where a move comes down
    // by more than a quarter step; a start index i may use the summary when
    // i + floor >= 0 and i + hi < 2^23.
    struct Summary {
        int32_t delta, lo, hi, first, floor;
        bool known;  // false: some move leaves the binade
    };
    struct Keyed {
        uint64_t key;  // 0: an empty slot
        Summary summary;
    };
    struct KeptPath {
        uint64_t key;  // 0: an empty slot
        CoordPath path;
        bool ok;  // false: a move of it overflows
    };

    Summary Get(Coord c, size_t height, int angle, int binade, int parity, int64_t& budget);
    const Summary* Find(uint64_t key) const;
    // Made and kept (unless the budget ran out while making it).
    Summary Made(Coord c, size_t height, int angle, int binade, int parity, uint64_t key, int64_t& budget);
    int AfterMade(Coord c, size_t height, int angle);
    static constexpr uint16_t kNotYet = 0xFFFF;  // an angle table's entry not made yet
    Summary Compute(Coord c, size_t height, int angle, int binade, int parity, int64_t& budget);
    void Keep(uint64_t key, const Summary& s);
    bool Fits(grid::Place p, const Summary& s) const;
    bool ResolveHere(Coord c, size_t height, int angle, float v, CoordPath& out, int64_t& budget);
    // Of height 1 and more: height 0 is one Move.
    bool PutTogether(Coord c, size_t height, int angle, float v, CoordPath& out, int64_t& budget);
    bool PutMovesTogether(Coord c, int angle, float v, CoordPath& out, int64_t& budget);
    // The changes of coordinate c by the moves of a subtree of height 1
    // started with `angle`, in order: its turns are the same wherever it
    // starts, so that the moves need not wait for them.
    const double* MoveDeltas(Coord c, int angle)
    {
        int32_t at = deltasAt_[static_cast<size_t>(c)][static_cast<size_t>(angle)];
        if (at < 0) at = MoveDeltasMade(c, angle);
        return moveDeltas_.data() + at;
    }
    int32_t MoveDeltasMade(Coord c, int angle);
    // Paths lower than this are made again rather than kept: few are asked
    // for twice, and looking for one costs a miss of the cache, about what
    // making it does.
    static constexpr size_t kPathsKeptFrom = 3;
    // One move, made in double precision and rounded to single; false where
    // it overflows.
    static bool Step(double delta, float& v);
    bool Move(Coord c, int angle, float v, CoordPath& out) const;
    void KeepPath(uint64_t key, const CoordPath& path, bool ok);
    int TurnBefore(Coord c, size_t j, int angle) const;
    // The turns before each part, and the angles after each subtree one
    // height down, for a loop over the parts: a part's angle depends on the
    // one before, and going through the program and the vectors at every
    // part would lengthen that chain.
    struct PartTurns {
        const uint16_t* const* tables;  // null: by TurnBefore
        const uint16_t* after;          // after_ for the parts' height
    };
    PartTurns TurnsOfParts(Coord c, size_t height) const
    {
        return {tabulated_ ? turnTables_[c == Coord::Z].data() : nullptr,
                after_[c == Coord::Z].data() + (height - 1) * kAngleCount};
    }
    int TurnBeforePart(const PartTurns& turns, Coord c, size_t j, int angle) const
    {
        return turns.tables != nullptr ? turns.tables[j][angle] : TurnBefore(c, j, angle);
    }
    int AfterPart(const PartTurns& turns, Coord c, size_t height, int angle)
    {
        if (height == 1) return angle;
        const uint16_t known = turns.after[angle];
        return known != kNotYet ? known : AfterMade(c, height - 1, angle);
    }
    const double* Deltas(Coord c) const { return c == Coord::Y ? program_.dy : program_.dx; }
    double Delta(Coord c, int angle) const { return Deltas(c)[angle]; }

    const WalkProgram& program_;
    const size_t moves_;
    const bool tabulated_;
    const size_t maxSummaries_;
    // Both by [height][angle], made when first asked for; [0] for the
    // heading, [1] for the pitch.
    std::vector<uint16_t> after_[2], atLast_[2];
    std::vector<const uint16_t*> turnTables_[2];  // by part, where tabulated_
    std::vector<Keyed> summaries_;  // open addressing, at most half full
    size_t known_ = 0, made_ = 0;
    size_t begun_ = 0;  // how often the full table was begun again
    // The summary found last for each parity, while it is kept.
    struct Recent {
        uint64_t key;
        Summary summary;
    } recent_[2] = {{0, {}}, {0, {}}};
    uint64_t work_ = 0;
    std::vector<KeptPath> paths_;  // direct-mapped: a new path replaces an old one
    // Where each coordinate's moves for an angle begin in moveDeltas_, or -1.
    std::vector<int32_t> deltasAt_[3];
    std::vector<double> moveDeltas_;
    size_t pathsKept_ = 0, pathsMade_ = 0;
};
