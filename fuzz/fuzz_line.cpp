// SPDX-License-Identifier: GPL-3.0-or-later
// The clipped line against the plain rule: a line between any two 32-bit
// points not more than 2^18 apart, on a small area of any size, lights
// exactly the area's pixels of the rule run step by step on an unbounded
// plane; drawn as far pixels, it lights the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "raster/canvas.h"
#include "tests/line_reference.h"

namespace {

constexpr int64_t kMaxExtent = int64_t{1} << 18;

template <class T>
T Take(const uint8_t*& data, size_t& size)
{
    T value{};
    const size_t n = size < sizeof value ? size : sizeof value;
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
}

int64_t Fold(int32_t delta) { return delta % kMaxExtent; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int width = 1 + Take<uint8_t>(data, size) % 64;
    const int height = 1 + Take<uint8_t>(data, size) % 64;
    const auto x0 = Take<int32_t>(data, size), y0 = Take<int32_t>(data, size);
    const int64_t dx = Fold(Take<int32_t>(data, size)), dy = Fold(Take<int32_t>(data, size));
    const int64_t x1 = x0 + dx, y1 = y0 + dy;
    if (x1 < INT32_MIN || x1 > INT32_MAX || y1 < INT32_MIN || y1 > INT32_MAX) return 0;

    Canvas canvas(width, height);
    canvas.MoveTo({x0, y0});
    canvas.LineTo({static_cast<int32_t>(x1), static_cast<int32_t>(y1)});
    if (!(canvas.PenPos() == Point{static_cast<int32_t>(x1), static_cast<int32_t>(y1)})) std::abort();

    // The rule, one pixel at a time.
    std::vector<Color> expected(static_cast<size_t>(width) * height, clWhite);
    ForEachRulePixel(x0, y0, x1, y1, [&](int64_t x, int64_t y) {
        if (x >= 0 && y >= 0 && x < width && y < height) expected[static_cast<size_t>(y * width + x)] = clBlack;
    });
    if (expected != canvas.Raster()) std::abort();

    // The same line there and back, twice, drawn as one polyline (which
    // sorts lines four at a time) and line by line: the same raster.
    const int32_t xs[] = {static_cast<int32_t>(x1), x0, static_cast<int32_t>(x1), x0, static_cast<int32_t>(x1)};
    const int32_t ys[] = {static_cast<int32_t>(y1), y0, static_cast<int32_t>(y1), y0, static_cast<int32_t>(y1)};
    Canvas polyline(width, height), lines(width, height);
    polyline.MoveTo({x0, y0});
    lines.MoveTo({x0, y0});
    polyline.PolylineTo(xs, ys, 5);
    for (int i = 0; i < 5; ++i) lines.LineTo({xs[i], ys[i]});
    if (polyline.Raster() != lines.Raster() || !(polyline.PenPos() == lines.PenPos())) std::abort();

    // The same points as far pixels, as a view other than 1:1 gives them:
    // the same raster, line by line and as one polyline.
    Canvas far(width, height), farPolyline(width, height);
    far.MoveToFar(ToFar({x0, y0}));
    farPolyline.MoveToFar(ToFar({x0, y0}));
    float fxs[5], fys[5];
    bool exact = true;
    for (int i = 0; i < 5; ++i) {
        far.LineToFar(ToFar({xs[i], ys[i]}));
        fxs[i] = static_cast<float>(xs[i]), fys[i] = static_cast<float>(ys[i]);
        exact = exact && double{fxs[i]} == xs[i] && double{fys[i]} == ys[i];
    }
    if (far.Raster() != lines.Raster() || !(far.FarPen() == ToFar(lines.PenPos()))) std::abort();
    if (exact) {  // the points single precision holds
        farPolyline.PolylineToFar(fxs, fys, 5);
        if (farPolyline.Raster() != lines.Raster()) std::abort();
    }
    return 0;
}
