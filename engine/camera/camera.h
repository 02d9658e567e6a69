// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a walk sees the curve through: the projection, turned or not, then
// the view of the drawing area. It decides which pixels light and nothing
// else: a walk's moves, end and faults are the same through any camera.
#include "engine/camera/pixel_view.h"
#include "engine/camera/projection.h"

struct Camera {
    projection::Lens lens;  // the fixed view unless turned
    PixelView view;         // 1:1 unless zoomed or moved

    void Project(float x, float y, float z, float& screenX, float& screenY) const
    {
        projection::Project(lens, x, y, z, screenX, screenY);
    }
};
