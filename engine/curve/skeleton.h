// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drawing's shape in three dimensions, for a preview through another
// turn while the exact picture is drawn: the turtle's positions, exact and
// in order, where the walk asks its host whether to go on (every few
// thousand lines' worth of work, jumps included). At most kMostPoints: when
// full, every other point goes and the rest are taken half as often.
#include <array>
#include <cstddef>
#include <vector>

#include "engine/camera/camera.h"
#include "raster/canvas.h"

class Skeleton {
public:
    static constexpr size_t kMostPoints = size_t{1} << 18;
    using Point3 = std::array<float, 3>;

    // A walk from this point begins.
    void Start(float x, float y, float z);
    void Add(float x, float y, float z);
    const std::vector<Point3>& Points() const { return points_; }
    bool Empty() const { return points_.empty(); }

private:
    std::vector<Point3> points_;
    size_t every_ = 1;  // a point taken of this many
    size_t passed_ = 0;
};

// The skeleton's points joined in order by lines, as `camera` sees them,
// onto `area`.
void DrawSkeleton(const Skeleton& skeleton, const Camera& camera, Canvas& area);
