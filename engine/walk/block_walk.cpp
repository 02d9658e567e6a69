// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/walk/block_walk.h"

// Makes one move on a copy of the turtle and returns any exception as a value, beside whatever was
// stored before it.
[[gnu::noinline]] CheckedMove MoveChecked(Turtle t, const WalkProgram& program, const Camera& camera)
{
    const PixelView& pixels = camera.view;
    bool moved = false;
    try {
        t.x = fp::StoreSingle(program.dx[t.heading] + double{t.x});
        t.y = fp::StoreSingle(program.dy[t.heading] + double{t.y});
        t.z = fp::StoreSingle(program.dx[t.pitch] + double{t.z});
        moved = true;
        camera.Project(t.x, t.y, t.z, t.screenX, t.screenY);
        if (pixels.IsIdentity()) return {t, PixelOf(t.screenX, t.screenY), {}, moved, nullptr};
        return {t, {}, pixels.PixelOf(t.screenX, t.screenY), moved, nullptr};
    } catch (...) {
        // moved is still false if a coordinate faulted, true if only the projection or pixel did.
        return {t, {0, 0}, {}, moved, std::current_exception()};
    }
}
