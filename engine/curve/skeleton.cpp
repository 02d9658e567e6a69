// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/curve/skeleton.h"

#include <cmath>

void Skeleton::Start(float x, float y, float z)
{
    points_.clear();
    every_ = 1;
    passed_ = 0;
    points_.push_back({x, y, z});
}

void Skeleton::Add(float x, float y, float z)
{
    if (++passed_ < every_) return;
    passed_ = 0;
    if (points_.size() == kMostPoints) {
        // Every other point kept, the first and the last among them.
        size_t kept = 0;
        for (size_t i = 0; i < points_.size(); i += 2) points_[kept++] = points_[i];
        points_.resize(kept);
        every_ *= 2;
    }
    points_.push_back({x, y, z});
}

void DrawSkeleton(const Skeleton& skeleton, const Camera& camera, Canvas& area)
{
    bool first = true;
    for (const Skeleton::Point3& p : skeleton.Points()) {
        float screenX, screenY;
        camera.Project(p[0], p[1], p[2], screenX, screenY);
        // A point beyond what a pixel holds is left out, and the line with it.
        if (!(std::abs(screenX) < 1e18f && std::abs(screenY) < 1e18f)) {
            first = true;
            continue;
        }
        if (first) {
            PlacePen(area, camera.view, screenX, screenY);
            first = false;
        } else {
            LineToProjected(area, camera.view, screenX, screenY);
        }
    }
}
