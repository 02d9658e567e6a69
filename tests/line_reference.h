// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one-pixel line rule written out step by step on an unbounded plane,
// without clipping: the reference the canvas's lines are checked against.
#include <cstdint>

// Calls pixel(x, y) for each pixel of the line from (x0, y0) toward
// (x1, y1), the first included and the last not.
template <class Pixel>
void ForEachRulePixel(int64_t x0, int64_t y0, int64_t x1, int64_t y1, Pixel pixel)
{
    const int64_t dx = x1 - x0, dy = y1 - y0;
    const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const bool xMajor = adx > ady;
    const int64_t M = xMajor ? adx : ady, m = xMajor ? ady : adx;
    const int64_t minorDelta = xMajor ? dy : dx;
    const int bias = minorDelta < 0 ? 1 : 0;
    int64_t x = x0, y = y0, err = 2 * m - M;
    for (int64_t k = 0; k < M; ++k) {
        pixel(x, y);
        if (err + bias > 0) {
            (xMajor ? y : x) += minorDelta < 0 ? -1 : 1;
            err += 2 * m - 2 * M;
        } else {
            err += 2 * m;
        }
        (xMajor ? x : y) += (xMajor ? dx : dy) > 0 ? 1 : -1;
    }
}
