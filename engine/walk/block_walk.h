// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Moves of a walk made and drawn a block at a time, with the one move that
// comes near what single precision or a pixel can hold made on its own with
// every value checked. Shared by the walk move by move and the walk that
// jumps, which walks the subtrees it cannot skip this way.
#include <cstddef>
#include <exception>
#include <type_traits>

#include "engine/camera/camera.h"
#include "engine/fractal_host.h"
#include "engine/walk/move_block.h"
#include "engine/walk/walk_cursor.h"
#include "engine/walk/walk_program.h"
#include "platform/float_ops.h"
#include "raster/canvas.h"

struct Turtle {
    float x, y, z;
    int heading, pitch;      // angle indices
    float screenX, screenY;  // the last projection
};

// One move done with every stored value checked, in the order of the steps.
// On a fault the turtle holds what was stored before it.
struct CheckedMove {
    Turtle turtle;
    Point pixel;        // at 1:1
    FarPoint farPixel;  // through any other view
    bool moved;         // all three coordinates were stored
    std::exception_ptr fault;
};
CheckedMove MoveChecked(Turtle t, const WalkProgram& program, const Camera& camera);

// What a walk does with each move besides drawing it: nothing, or tell a
// sink. Separate instantiations, so that a walk without a sink pays nothing.
struct IgnoreMoves {
    void operator()(float, float, float) const {}
};

struct ReportMoves {
    MoveSink* sink;
    void operator()(float x, float y, float z) const { sink->MovedTo(x, y, z); }
};

class BlockDrawer {
public:
    BlockDrawer(const WalkProgram& program, Canvas& area, const Camera& camera)
        : program_(program), camera_(camera), pixels_(camera.view), area_(area)
    {}

    // Makes and draws the cursor's next moves, at most `limit` of them: one
    // block, and the checked move that may end it. Returns how many lines it
    // drew; the cursor holds the turtle after them and screenX, screenY
    // their last projection. On a fault `fault` is set, and the cursor holds
    // the state at the fault.
    template <class Moves>
    size_t Draw(WalkCursor& cursor, size_t limit, float& screenX, float& screenY, Moves report,
                std::exception_ptr& fault)
    {
        size_t drawn = 0;
        cursor.Fill(block_, limit);
        if (block_.count > 0) {
            ProjectBlock(camera_, block_);
            // A path sink is told far pixels through any view but 1:1.
            const bool far = !pixels_.IsIdentity() && (block_.farPixels || area_.HasPathSink());
            auto farPixel = [this](size_t i) {
                return block_.farPixels ? FarPoint{block_.viewX[i], block_.viewY[i]}
                                        : ToFar(Point{block_.pixelX[i], block_.pixelY[i]});
            };
            if constexpr (std::is_same_v<Moves, IgnoreMoves>) {
                if (!far) {
                    area_.PolylineTo(block_.pixelX, block_.pixelY, block_.count);
                } else if (block_.farPixels) {
                    area_.PolylineToFar(block_.viewX, block_.viewY, block_.count);
                } else {
                    for (size_t i = 0; i < block_.count; ++i) area_.LineToFar(farPixel(i));
                }
            } else {
                for (size_t i = 0; i < block_.count; ++i) {
                    report(block_.x[i], block_.y[i], block_.z[i]);
                    if (far) {
                        area_.LineToFar(farPixel(i));
                    } else {
                        area_.LineTo(Point{block_.pixelX[i], block_.pixelY[i]});
                    }
                }
            }
            screenX = block_.screenX[block_.count - 1], screenY = block_.screenY[block_.count - 1];
            drawn = block_.count;
        }
        if (cursor.Unchecked()) {
            cursor.TakeUnchecked();
            const CheckedMove checked = MoveChecked(
                {cursor.x, cursor.y, cursor.z, cursor.heading, cursor.pitch, screenX, screenY}, program_, camera_);
            cursor.x = checked.turtle.x, cursor.y = checked.turtle.y, cursor.z = checked.turtle.z;
            screenX = checked.turtle.screenX, screenY = checked.turtle.screenY;
            if (checked.moved) report(cursor.x, cursor.y, cursor.z);
            if (checked.fault) {
                fault = checked.fault;
                return drawn;
            }
            if (pixels_.IsIdentity()) {
                area_.LineTo(checked.pixel);
            } else {
                area_.LineToFar(checked.farPixel);
            }
            ++drawn;
        }
        return drawn;
    }

private:
    const WalkProgram& program_;
    const Camera camera_;
    const PixelView pixels_;
    Canvas& area_;
    MoveBlock block_;
};
