// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/walk_cursor.h"

#include <algorithm>
#include <cmath>

WalkCursor::WalkCursor(const WalkProgram& program, size_t levels, float x0, float y0, float z0, int heading0,
                       int pitch0)
    : x(x0), y(y0), z(z0), heading(heading0), pitch(pitch0), program_(program), moves_(program.Moves()),
      leaf_(levels - 1), resume_(levels - 1)
{
}

void WalkCursor::Restart(size_t levels, float x0, float y0, float z0, int heading0, int pitch0)
{
    x = x0, y = y0, z = z0, heading = heading0, pitch = pitch0;
    leaf_ = levels - 1;
    level_ = 0, next_ = 0;
    done_ = false, unchecked_ = false;
}

void WalkCursor::Fill(MoveBlock& block, size_t limit)
{
    if (limit > MoveBlock::kCapacity) limit = MoveBlock::kCapacity;
    // No move changes a coordinate by more than the step (and a rounding):
    // when the whole block cannot reach kBlockCoordinateLimit, its moves
    // need no check each.
    const double reach = std::fabs(program_.dx[AngleIndex(0)]) * static_cast<double>(limit) * 1.001;
    const double largest = std::fmax(std::fabs(double{x}), std::fmax(std::fabs(double{y}), std::fabs(double{z})));
    const bool near = largest + reach < kBlockCoordinateLimit / 2;
    if (program_.Tabulated()) {
        near ? FillWith<true, false>(block, limit) : FillWith<true, true>(block, limit);
    } else {
        near ? FillWith<false, false>(block, limit) : FillWith<false, true>(block, limit);
    }
}

// Every F above the last level stands for the whole word one level deeper,
// every F at the last level is a move. Each level keeps only the run it
// resumes with. Everything the loop touches is in locals, and a word whose
// turns are all tabulated makes no call, so that the turtle stays in
// registers: its position is the chain every move waits on.
template <bool kTabulated, bool kChecked>
void WalkCursor::FillWith(MoveBlock& block, size_t limit)
{
    const WalkProgram& program = program_;
    const size_t moves = moves_, leaf = leaf_;
    size_t* const resume = resume_.data();
    float tx = x, ty = y, tz = z;
    int h = heading, p = pitch;
    size_t level = level_, next = next_;
    auto turn = [&](size_t j) {
        if constexpr (kTabulated) {
            program.TurnByTables(j, h, p);
        } else {
            program.Turn(j, h, p);
        }
    };
    size_t n = 0;
    while (n < limit) {
        if (level == leaf) {
            // The moves of this pass that fit the block.
            const size_t end = std::min(moves, next + (limit - n));
            for (; next < end; ++next, ++n) {
                turn(next);
                const double nx = program.dx[h] + double{tx};
                const double ny = program.dy[h] + double{ty};
                const double nz = program.dx[p] + double{tz};
                if constexpr (kChecked) {
                    if (!((std::fabs(nx) < kBlockCoordinateLimit) & (std::fabs(ny) < kBlockCoordinateLimit) &
                          (std::fabs(nz) < kBlockCoordinateLimit))) {
                        ++next;
                        unchecked_ = true;
                        break;
                    }
                }
                tx = static_cast<float>(nx), ty = static_cast<float>(ny), tz = static_cast<float>(nz);
                block.x[n] = tx, block.y[n] = ty, block.z[n] = tz;
            }
            if (n == limit || (kChecked && unchecked_)) break;
            turn(moves);  // after the last move
        } else if (next < moves) {
            turn(next);
            resume[level++] = next + 1;
            next = 0;
            continue;
        } else {
            turn(moves);
        }
        if (level == 0) {
            done_ = true;
            break;
        }
        next = resume[--level];
    }
    block.count = n;
    x = tx, y = ty, z = tz;
    heading = h, pitch = p;
    level_ = level, next_ = next;
}
