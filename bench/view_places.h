// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the view benchmarks zoom and pan: ten places over a drawn area, four
// on the curve, three at the edges of its box, three off it.
#include <algorithm>
#include <utility>
#include <vector>

#include "raster/canvas.h"

inline std::vector<std::pair<double, double>> ViewPlaces(const Canvas& area)
{
    // The clearing outlines the last column and row: not the curve.
    std::vector<std::pair<int, int>> curve;
    int left = area.Width(), right = -1, top = area.Height(), bottom = -1;
    for (int y = 0; y < area.Height() - 1; ++y) {
        for (int x = 0; x < area.Width() - 1; ++x) {
            if (area.Pixel(x, y) != clBlack) continue;
            curve.push_back({x, y});
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    std::vector<std::pair<double, double>> places;
    for (size_t i = 0; i < 4 && !curve.empty(); ++i) places.push_back(curve[curve.size() * (2 * i + 1) / 8]);
    if (right >= 0) {
        places.push_back({left, (top + bottom) / 2.0});
        places.push_back({(left + right) / 2.0, bottom});
        places.push_back({right, top});
    }
    const std::pair<double, double> off[] = {{3, 3},
                                             {area.Width() - 4.0, area.Height() - 4.0},
                                             {area.Width() - 4.0, 3},
                                             {3, area.Height() - 4.0},
                                             {area.Width() / 2.0, 3},
                                             {3, 250},
                                             {300, 250}};
    for (const auto& p : off) {
        if (places.size() >= 10) break;
        places.push_back(p);
    }
    return places;
}
