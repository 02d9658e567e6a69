// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/curve/drawing_bounds.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/camera/projection.h"
#include "engine/jumps/jump_walk.h"
#include "engine/jumps/real_paths.h"
#include "engine/jumps/subtree_summaries.h"
#include "engine/walk/move_block.h"
#include "engine/walk/walk_cursor.h"
#include "engine/walk/walk_program.h"
#include "platform/float_ops.h"

namespace {

constexpr uint64_t kWalkedFirst = uint64_t{1} << 20;

void Include(ScreenBox& box, double x, double y)
{
    box.left = std::min(box.left, x), box.right = std::max(box.right, x);
    box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
}

bool Finite(const ScreenBox& b)
{
    return std::isfinite(b.left) && std::isfinite(b.right) && std::isfinite(b.top) && std::isfinite(b.bottom);
}

// A projected value as the walk stores it; false where that would fault.
bool Stored(double v, double& out)
{
    if (!(std::fabs(v) < fp::kSingleOverflowEdge)) return false;
    out = static_cast<float>(v);
    return true;
}

// The box of the projections of a 3-D box, which bound those of every point
// in it: the projection is monotone in each coordinate, through every
// rounding, its store in single precision included.
bool CornerBox(const projection::Lens& lens, const float lo[3], const float hi[3], ScreenBox& out)
{
    double values[4];
    projection::CornerValues(lens, lo, hi, values);
    return Stored(values[0], out.left) && Stored(values[1], out.right) && Stored(values[2], out.top) &&
           Stored(values[3], out.bottom);
}

// Every move the cursor makes from where it stands, its projection into
// `box`; false where a move comes near what single precision holds.
bool IncludeMoves(const projection::Lens& lens, WalkCursor& cursor, ScreenBox& box)
{
    MoveBlock block;
    const Camera oneToOne{lens, {}};
    while (!cursor.Done()) {
        cursor.Fill(block, MoveBlock::kCapacity);
        if (cursor.Unchecked()) return false;
        ProjectBlock(oneToOne, block);
        for (size_t i = 0; i < block.count; ++i) Include(box, block.screenX[i], block.screenY[i]);
    }
    return true;
}

void Include(ScreenBox& box, const ScreenBox& more)
{
    Include(box, more.left, more.top);
    Include(box, more.right, more.bottom);
}

bool IncludeCorners(const projection::Lens& lens, ScreenBox& box, const float lo[3], const float hi[3])
{
    ScreenBox corners;
    if (!CornerBox(lens, lo, hi, corners)) return false;
    Include(box, corners);
    return Finite(box);
}

// The box of a 3-D box's corners can be much wider than the curve inside
// it: a straight run along x and z fills its projection's diagonal, and the
// corners give twice its height. So the box is narrowed by looking into the
// subtrees: first the ends of a few thousand of them (points of the curve)
// make a box that is surely covered; then a subtree whose corners' box lies
// within that box, widened by a 4096th of its size, adds at most that
// widening and is passed, and any other is looked into in turn (walked, when
// small). The box is then within about a 2048th of the curve's own.
class Narrowing {
public:
    Narrowing(const projection::Lens& lens, const WalkProgram& program, size_t levels, SubtreeSummaries& summaries,
              int64_t& budget, uint64_t walkWork)
        : lens_(lens), program_(program), summaries_(summaries), budget_(budget), walkWork_(walkWork),
          cursor_(program, levels, 0, 0, 0, 0, 0)
    {
        lines_.push_back(1);
        for (size_t h = 1; h <= levels; ++h) lines_.push_back(lines_.back() * static_cast<double>(program.Moves()));
    }

    struct State {
        float x, y, z;
        int heading, pitch;
    };

    // The box of the drawing of `levels` from `start`, its own projection
    // included in `box`; false when the work allowed runs out first.
    bool Run(size_t levels, const State& start, ScreenBox& box)
    {
        known_ = box;
        State s = start;
        size_t depth = 0;
        while (depth < levels && lines_[depth + 1] <= kKnownParts) ++depth;
        if (!Known(levels, s, depth)) return false;
        tolerance_ = std::max(known_.right - known_.left, known_.bottom - known_.top) / 4096;
        box_ = known_;
        s = start;
        if (!Narrow(levels, s)) return false;
        Include(box_, known_);
        box = box_;
        return Finite(box);
    }

private:
    static constexpr double kKnownParts = 4096;
    static constexpr double kWalkedMost = 256;

    bool Paths(size_t height, const State& s, CoordPath p[3])
    {
        return summaries_.Resolve(Coord::X, height, s.heading, s.x, p[0], budget_) &&
               summaries_.Resolve(Coord::Y, height, s.heading, s.y, p[1], budget_) &&
               summaries_.Resolve(Coord::Z, height, s.pitch, s.z, p[2], budget_);
    }

    void Advance(size_t height, State& s, const CoordPath p[3])
    {
        s.x = p[0].end, s.y = p[1].end, s.z = p[2].end;
        s.heading = summaries_.After(Coord::X, height, s.heading);
        s.pitch = summaries_.After(Coord::Z, height, s.pitch);
    }

    bool IncludePoint(ScreenBox& box, float x, float y, float z)
    {
        const float point[3] = {x, y, z};
        double values[4], sx, sy;
        projection::CornerValues(lens_, point, point, values);
        if (!Stored(values[0], sx) || !Stored(values[2], sy)) return false;
        Include(box, sx, sy);
        return true;
    }

    // The ends of the subtrees `depth` levels down, into known_.
    bool Known(size_t height, State& s, size_t depth)
    {
        if (depth == 0 || height == 0) {
            CoordPath p[3];
            if (!Paths(height, s, p)) return false;
            Advance(height, s, p);
            return IncludePoint(known_, s.x, s.y, s.z);
        }
        return Parts(s, [&](State& part) { return Known(height - 1, part, depth - 1); });
    }

    bool Narrow(size_t height, State& s)
    {
        CoordPath p[3];
        if (!Paths(height, s, p)) return false;
        const float lo[3] = {p[0].lo, p[1].lo, p[2].lo}, hi[3] = {p[0].hi, p[1].hi, p[2].hi};
        ScreenBox corners;
        if (!CornerBox(lens_, lo, hi, corners)) return false;
        if (corners.left >= known_.left - tolerance_ && corners.right <= known_.right + tolerance_ &&
            corners.top >= known_.top - tolerance_ && corners.bottom <= known_.bottom + tolerance_) {
            Include(box_, corners);
            Advance(height, s, p);
            return true;
        }
        if (lines_[height] <= kWalkedMost || height <= 1) {
            if (!Walk(height, s)) return false;
            Advance(height, s, p);
            return true;
        }
        return Parts(s, [&](State& part) { return Narrow(height - 1, part); });
    }

    // Each part of a subtree in turn, with the turns between them.
    template <class Part>
    bool Parts(State& s, Part part)
    {
        const size_t moves = program_.Moves();
        for (size_t j = 0; j < moves; ++j) {
            program_.Turn(j, s.heading, s.pitch);
            if (!part(s)) return false;
        }
        program_.Turn(moves, s.heading, s.pitch);
        return true;
    }

    // Every move of a small subtree, into known_.
    bool Walk(size_t height, const State& s)
    {
        if (walked_ + lines_[height] > static_cast<double>(walkWork_)) return false;
        walked_ += lines_[height];
        cursor_.Restart(height, s.x, s.y, s.z, s.heading, s.pitch);
        return IncludeMoves(lens_, cursor_, known_);
    }

    const projection::Lens lens_;
    const WalkProgram& program_;
    SubtreeSummaries& summaries_;
    int64_t& budget_;
    const uint64_t walkWork_;
    WalkCursor cursor_;
    std::vector<double> lines_;
    double walked_ = 0;
    double tolerance_ = 0;
    ScreenBox known_{}, box_{};
};

// Every move made, in blocks, when there are at most `work` of them; false
// also where a move comes near what single precision holds.
bool Walked(const WalkProgram& program, size_t levels, double lines, const WalkStart& f, const projection::Lens& lens,
            uint64_t work, ScreenBox& box)
{
    if (lines > static_cast<double>(work)) return false;
    WalkCursor cursor(program, levels, f.x, f.y, f.z, AngleIndex(f.heading), AngleIndex(f.pitch));
    ScreenBox walked = box;
    if (!IncludeMoves(lens, cursor, walked) || !Finite(walked)) return false;
    box = walked;
    return true;
}

}  // namespace

BoundsFrom DrawingBounds(const WalkStart& f, const projection::Lens& lens, uint64_t work, ScreenBox& box)
{
    if (f.word == nullptr) return BoundsFrom::Unknown;
    const WalkProgram program(f.word, f.alpha, f.beta, f.step);
    box = {f.screenX, f.screenY, f.screenX, f.screenY};  // the pen's start
    if (program.Moves() == 0) return BoundsFrom::Walk;
    const size_t levels = f.levels;
    if (levels > kMaxJumpLevels) return BoundsFrom::Unknown;

    const double lines = std::pow(static_cast<double>(program.Moves()), static_cast<double>(levels));
    // A small drawing is walked at once: that takes less than looking for
    // summaries that may not apply.
    if (Walked(program, levels, lines, f, lens, std::min<uint64_t>(work, kWalkedFirst), box)) return BoundsFrom::Walk;

    SubtreeSummaries summaries(program, levels, kSummaryBytes);
    // A summary or a path made costs about as much as a few dozen moves.
    int64_t budget = static_cast<int64_t>(work / 32);
    const int heading = AngleIndex(f.heading), pitch = AngleIndex(f.pitch);
    CoordPath x, y, z;
    if (summaries.Resolve(Coord::X, levels, heading, f.x, x, budget) &&
        summaries.Resolve(Coord::Y, levels, heading, f.y, y, budget) &&
        summaries.Resolve(Coord::Z, levels, pitch, f.z, z, budget)) {
        const float lo[3] = {x.lo, y.lo, z.lo}, hi[3] = {x.hi, y.hi, z.hi};
        ScreenBox narrowed = box;
        int64_t narrowing = budget;
        if (Narrowing(lens, program, levels, summaries, narrowing, work / 4)
                .Run(levels, {f.x, f.y, f.z, heading, pitch}, narrowed)) {
            box = narrowed;
            return BoundsFrom::Summaries;
        }
        return IncludeCorners(lens, box, lo, hi) ? BoundsFrom::Summaries : BoundsFrom::Unknown;
    }
    if (Walked(program, levels, lines, f, lens, work, box)) return BoundsFrom::Walk;

    RealPaths real(program, summaries);
    float lo[3], hi[3];
    if (real.Box(Coord::X, levels, heading, lines, f.x, lo[0], hi[0]) &&
        real.Box(Coord::Y, levels, heading, lines, f.y, lo[1], hi[1]) &&
        real.Box(Coord::Z, levels, pitch, lines, f.z, lo[2], hi[2]) && IncludeCorners(lens, box, lo, hi))
        return BoundsFrom::RealPaths;
    return BoundsFrom::Unknown;
}

namespace {

void IncludeSpace(float lo[3], float hi[3], float x, float y, float z)
{
    const float p[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) lo[i] = std::min(lo[i], p[i]), hi[i] = std::max(hi[i], p[i]);
}

}  // namespace

bool SpaceBounds(const WalkStart& f, uint64_t work, float lo[3], float hi[3])
{
    if (f.word == nullptr) return false;
    const WalkProgram program(f.word, f.alpha, f.beta, f.step);
    const float start[3] = {f.x, f.y, f.z};
    for (int i = 0; i < 3; ++i) lo[i] = hi[i] = start[i];
    if (program.Moves() == 0) return true;
    const size_t levels = f.levels;
    if (levels > kMaxJumpLevels) return false;
    const double lines = std::pow(static_cast<double>(program.Moves()), static_cast<double>(levels));
    const int heading = AngleIndex(f.heading), pitch = AngleIndex(f.pitch);

    // Small drawings are walked: that takes less than making summaries.
    if (lines <= static_cast<double>(std::min<uint64_t>(work, kWalkedFirst))) {
        WalkCursor cursor(program, levels, f.x, f.y, f.z, heading, pitch);
        MoveBlock block;
        while (!cursor.Done()) {
            cursor.Fill(block, MoveBlock::kCapacity);
            if (cursor.Unchecked()) return false;
            for (size_t i = 0; i < block.count; ++i) IncludeSpace(lo, hi, block.x[i], block.y[i], block.z[i]);
        }
        return true;
    }
    SubtreeSummaries summaries(program, levels, kSummaryBytes);
    int64_t budget = static_cast<int64_t>(work / 32);
    CoordPath x, y, z;
    if (summaries.Resolve(Coord::X, levels, heading, f.x, x, budget) &&
        summaries.Resolve(Coord::Y, levels, heading, f.y, y, budget) &&
        summaries.Resolve(Coord::Z, levels, pitch, f.z, z, budget)) {
        IncludeSpace(lo, hi, x.lo, y.lo, z.lo);
        IncludeSpace(lo, hi, x.hi, y.hi, z.hi);
        return true;
    }
    RealPaths real(program, summaries);
    float rlo[3], rhi[3];
    if (real.Box(Coord::X, levels, heading, lines, f.x, rlo[0], rhi[0]) &&
        real.Box(Coord::Y, levels, heading, lines, f.y, rlo[1], rhi[1]) &&
        real.Box(Coord::Z, levels, pitch, lines, f.z, rlo[2], rhi[2])) {
        IncludeSpace(lo, hi, rlo[0], rlo[1], rlo[2]);
        IncludeSpace(lo, hi, rhi[0], rhi[1], rhi[2]);
        return true;
    }
    return false;
}
