// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/drawing_bounds.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/jump_walk.h"
#include "engine/move_block.h"
#include "engine/projection.h"
#include "engine/real_paths.h"
#include "engine/subtree_summaries.h"
#include "engine/walk_cursor.h"
#include "engine/walk_program.h"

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

// The box widened by the projections of a 3-D box, which bound those of
// every point in it: the projection is monotone in each coordinate.
bool IncludeCorners(ScreenBox& box, const float lo[3], const float hi[3])
{
    const projection::Coefficients& c = projection::View();
    Include(box, double{lo[1]} * c.cosA - double{hi[0]} * c.cosB,
            (double{lo[2]} - double{hi[0]} * c.sinB) - double{hi[1]} * c.sinA);
    Include(box, double{hi[1]} * c.cosA - double{lo[0]} * c.cosB,
            (double{hi[2]} - double{lo[0]} * c.sinB) - double{lo[1]} * c.sinA);
    return Finite(box);
}

// Every move made, in blocks, when there are at most `work` of them; false
// also where a move comes near what single precision holds.
bool Walked(const WalkProgram& program, size_t levels, double lines, const Fractal& f, uint64_t work, ScreenBox& box)
{
    if (lines > static_cast<double>(work)) return false;
    WalkCursor cursor(program, levels, f.x, f.y, f.z, AngleIndex(f.heading), AngleIndex(f.pitch));
    MoveBlock block;
    const PixelView oneToOne;
    ScreenBox walked = box;
    while (!cursor.Done()) {
        cursor.Fill(block, MoveBlock::kCapacity);
        if (cursor.Unchecked()) return false;
        ProjectBlock(projection::View(), oneToOne, block);
        for (size_t i = 0; i < block.count; ++i) Include(walked, block.screenX[i], block.screenY[i]);
    }
    if (!Finite(walked)) return false;
    box = walked;
    return true;
}

}  // namespace

BoundsFrom DrawingBounds(const Fractal& f, uint64_t work, ScreenBox& box)
{
    if (f.invalid || f.rejected || !f.word) return BoundsFrom::Unknown;
    const WalkProgram program(f.word.get(), f.alpha, f.beta, f.step);
    box = {f.screenX, f.screenY, f.screenX, f.screenY};  // the pen's start
    if (program.Moves() == 0) return BoundsFrom::Walk;
    const size_t levels = f.Levels();
    if (levels > kMaxJumpLevels) return BoundsFrom::Unknown;

    const double lines = std::pow(static_cast<double>(program.Moves()), static_cast<double>(levels));
    // A small drawing is walked at once: that takes less than looking for
    // summaries that may not apply.
    if (Walked(program, levels, lines, f, std::min<uint64_t>(work, kWalkedFirst), box)) return BoundsFrom::Walk;

    SubtreeSummaries summaries(program, levels, size_t{56} << 20);
    // A summary or a path made costs about as much as a few dozen moves.
    int64_t budget = static_cast<int64_t>(work / 32);
    const int heading = AngleIndex(f.heading), pitch = AngleIndex(f.pitch);
    CoordPath x, y, z;
    if (summaries.Resolve(Coord::X, levels, heading, f.x, x, budget) &&
        summaries.Resolve(Coord::Y, levels, heading, f.y, y, budget) &&
        summaries.Resolve(Coord::Z, levels, pitch, f.z, z, budget)) {
        const float lo[3] = {x.lo, y.lo, z.lo}, hi[3] = {x.hi, y.hi, z.hi};
        return IncludeCorners(box, lo, hi) ? BoundsFrom::Summaries : BoundsFrom::Unknown;
    }
    if (Walked(program, levels, lines, f, work, box)) return BoundsFrom::Walk;

    RealPaths real(program, summaries);
    float lo[3], hi[3];
    if (real.Box(Coord::X, levels, heading, lines, f.x, lo[0], hi[0]) &&
        real.Box(Coord::Y, levels, heading, lines, f.y, lo[1], hi[1]) &&
        real.Box(Coord::Z, levels, pitch, lines, f.z, lo[2], hi[2]) && IncludeCorners(box, lo, hi))
        return BoundsFrom::RealPaths;
    return BoundsFrom::Unknown;
}
