// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/walk/walk_cursor.h"
#include "platform/float_ops.h"

#include <algorithm>
#include <cmath>
#include <cstring>

WalkCursor::WalkCursor(const WalkProgram& program, size_t levels, float x0, float y0, float z0, int heading0,
                       int pitch0)
    : x(x0), y(y0), z(z0), heading(heading0), pitch(pitch0), program_(program), moves_(program.Moves()),
      leaf_(levels - 1), resume_(levels - 1)
{}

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
    // when the whole block cannot reach the coordinate limit, its moves
    // need no check each.
    const double reach = std::fabs(program_.dx[AngleIndex(0)]) * static_cast<double>(limit) * 1.001;
    const double largest = std::fmax(std::fabs(double{x}), std::fmax(std::fabs(double{y}), std::fabs(double{z})));
    const bool near = largest + reach < kBlockCoordinateLimit / 2;
    if (!program_.Tabulated()) {
        block.count =
            near ? FillWith<false, false, false>(block, 0, limit, 0) : FillWith<false, true, false>(block, 0, limit, 0);
        return;
    }
    // Tables pay only over many moves: a small walk is over before making
    // them would be.
    if (!near || moves_ == 0 || walked_ < kTablesFrom || (passes_ && passes_->GivenUp())) {
        block.count =
            near ? FillWith<true, false, false>(block, 0, limit, 0) : FillWith<true, true, false>(block, 0, limit, 0);
        walked_ += block.count;
        return;
    }
    if (!passes_) passes_ = std::make_unique<PassTables>(program_, MoveBlock::kCapacity);
    // At each start of a subtree (or of a leaf pass) not to be skipped, its
    // moves in whole spacings where they can be; the moves between, one by
    // one, up to the next such start.
    size_t n = 0;
    while (n < limit && !done_) {
        if (next_ == 0) {
            if (passes_->SkipsLeft() > 0) {
                passes_->Skipped(1);
            } else if (FillFromTables(block, limit, n)) {
                continue;
            }
        }
        const uint32_t skips = passes_->SkipsLeft();
        uint32_t passed = 0;
        n = FillWith<true, false, true>(block, n, limit, skips, &passed);
        passes_->Skipped(passed);
    }
    passes_->EndFill(n);
    block.count = n;
}

// Every F above the last level stands for the whole word one level deeper,
// every F at the last level is a move. Each level keeps only the run it
// resumes with. Everything the loop touches is in locals, and a word whose
// turns are all tabulated makes no call, so that the turtle stays in
// registers: its position is the chain every move waits on. Fills the block
// from `n` on; with kStops, stops at a start of a subtree (next 0) after
// passing `skips` of them (counted in `passed`), for the tables to be tried
// there.
template <bool kTabulated, bool kChecked, bool kStops>
size_t WalkCursor::FillWith(MoveBlock& block, size_t n, size_t limit, uint32_t skips, uint32_t* passed)
{
    const WalkProgram& program = program_;
    const size_t moves = moves_, leaf = leaf_;
    const double most = kBlockCoordinateLimit;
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
    bool first = true;  // where it starts was decided on already
    uint32_t starts = 0;
    while (n < limit) {
        if constexpr (kStops) {
            if (next == 0 && !first) {
                if (starts == skips) break;
                ++starts;
            }
            first = false;
        }
        if (level == leaf) {
            // The moves of this pass that fit the block.
            const size_t end = std::min(moves, next + (limit - n));
            for (; next < end; ++next, ++n) {
                turn(next);
                const double nx = program.dx[h] + double{tx};
                const double ny = program.dy[h] + double{ty};
                const double nz = program.dx[p] + double{tz};
                if constexpr (kChecked) {
                    if (!((std::fabs(nx) < most) & (std::fabs(ny) < most) & (std::fabs(nz) < most))) {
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
    if constexpr (kStops) *passed = starts;
    x = tx, y = ty, z = tz;
    heading = h, pitch = p;
    level_ = level, next_ = next;
    return n;
}

namespace {

void Positions(float* out, uint32_t start, const int32_t* off, size_t k)
{
    for (size_t j = 0; j < k; ++j) {
        const uint32_t bits = start + static_cast<uint32_t>(off[j]);
        std::memcpy(out + j, &bits, sizeof bits);
    }
}

}  // namespace

bool WalkCursor::FillFromTables(MoveBlock& block, size_t limit, size_t& n)
{
    PassTables& passes = *passes_;
    const size_t s = leaf_ - level_ + 1;
    if (s > passes.MaxHeight() || (s > 1 && passes.Size(s) > limit - n)) return false;
    const int h = heading, p = pitch;
    const uint32_t bits[3] = {fp::BitsOf(x), fp::BitsOf(y), fp::BitsOf(z)};
    const PassTable* t[3];
    if (!passes.FitAll(s, h, p, bits, t)) return false;
    const size_t size = passes.Size(s), k = std::min(size, limit - n);
    passes.Used(k);
    Positions(block.x + n, bits[0], t[0]->off.get(), k);
    Positions(block.y + n, bits[1], t[1]->off.get(), k);
    Positions(block.z + n, bits[2], t[2]->off.get(), k);
    n += k;
    x = block.x[n - 1], y = block.y[n - 1], z = block.z[n - 1];
    if (k == size) {
        // As the walk stands right after the subtree's last move: at the
        // leaf, each level from this one down on its last child, the final
        // turns of their passes still to come.
        heading = passes.Last(0, s, h);
        pitch = passes.Last(1, s, p);
        for (size_t l = level_; l < leaf_; ++l) resume_[l] = moves_;
        level_ = leaf_;
        next_ = moves_;
    } else {  // the block ends inside a leaf pass
        heading = passes.Angles(0, h)[k - 1];
        pitch = passes.Angles(1, p)[k - 1];
        next_ = k;
    }
    return true;
}
