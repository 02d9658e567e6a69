// SPDX-License-Identifier: GPL-3.0-or-later
#include "raster/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

Canvas::Canvas(int width, int height) : Canvas(width, height, NoTable{}) { TabulateShortLines(); }

Canvas::Canvas(int width, int height, NoTable)
    : width_(width), height_(height), bits_(static_cast<std::size_t>(width) * height, clWhite)
{}

namespace {

// The pixels of each short line, as steps from its first pixel, found once
// by drawing it with the loop that draws every other line, so that the two
// cannot disagree.
struct ShortLineSteps {
    int count;
    int x[4], y[4];
};

}  // namespace

void Canvas::TabulateShortLines()
{
    static_assert(kShortReach == 4, "four stores a line");
    static const std::vector<ShortLineSteps> steps = [] {
        constexpr int side = 2 * kShortReach + 1;
        std::vector<ShortLineSteps> table(kShortSpan * kShortSpan);
        for (int dy = -kShortReach; dy <= kShortReach; ++dy) {
            for (int dx = -kShortReach; dx <= kShortReach; ++dx) {
                Canvas scratch(side, side, NoTable{});
                scratch.UnclippedLine({kShortReach, kShortReach}, {kShortReach + dx, kShortReach + dy});
                ShortLineSteps& line = table[static_cast<size_t>((dy + kShortReach) * kShortSpan + dx + kShortReach)];
                line.count = 0;
                for (int y = 0; y < side; ++y)
                    for (int x = 0; x < side; ++x)
                        if (scratch.Pixel(x, y) == clBlack) {
                            line.x[line.count] = x - kShortReach;
                            line.y[line.count] = y - kShortReach;
                            ++line.count;
                        }
            }
        }
        return table;
    }();
    shortLines_.resize(steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        ShortLine& line = shortLines_[i];
        line.empty = steps[i].count == 0;
        for (int k = 0; k < kShortReach; ++k)
            line.offset[k] =
                k < steps[i].count ? static_cast<std::ptrdiff_t>(steps[i].y[k]) * width_ + steps[i].x[k] : 0;
    }
}

void Canvas::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (lastFill_.valid && lastFill_.left == left && lastFill_.top == top && lastFill_.right == right &&
        lastFill_.bottom == bottom && lastFill_.brush == brush_)
        return;
    lastFill_ = {true, left, top, right, bottom, brush_};
    if (right <= left || bottom <= top) return;
    const int64_t x0 = std::max<int64_t>(left, 0), x1 = std::min<int64_t>(right, width_);
    const int64_t y0 = std::max<int64_t>(top, 0), y1 = std::min<int64_t>(bottom, height_);
    if (x0 >= x1 || y0 >= y1) return;

    // Filled in place, row by row: a row-sized buffer would double the
    // memory of a very wide area.
    const bool leftEdge = left >= 0, rightEdge = int64_t{right} - 1 < width_;
    // Rows between the outline's are alike: the first is filled, and the
    // others copied from it, which the C library and WebAssembly's
    // memory.copy do faster than a fill.
    const Color* inner = nullptr;
    for (int64_t y = y0; y < y1; ++y) {
        Color* row = bits_.data() + y * width_ + x0;
        Color* const end = row + (x1 - x0);
        if (y == top || y == int64_t{bottom} - 1) {
            std::fill(row, end, pen_color_);
        } else if (inner != nullptr) {
            std::memcpy(row, inner, static_cast<size_t>(end - row) * sizeof(Color));
        } else {
            std::fill(row, end, brush_);
            if (leftEdge) row[0] = pen_color_;
            if (rightEdge) end[-1] = pen_color_;
            inner = row;
        }
    }
}

// A curve's lines come in blocks, and are sorted four at a time with vector
// compares. Most lines of a large curve lie beyond one edge of the area and
// are not seen at all: they cost a few instructions each. Most lines of a
// fine curve on the area are short: four of them are drawn from the table
// with no test each but the one for an empty line.
void Canvas::PolylineTo(const int32_t* xs, const int32_t* ys, size_t n)
{
    if (n == 0) return;
    if (sink_ != nullptr) {
        for (size_t i = 0; i < n; ++i) LineTo(Point{xs[i], ys[i]});
        return;
    }
    lastFill_.valid = false;
    // Each line starts where the one before ended, the first at the pen.
    if (penFar_) {
        FarLine(farPen_, ToFar(Point{xs[0], ys[0]}));
        penFar_ = false;
    } else {
        Line(pen_, {xs[0], ys[0]});
    }
    size_t i = 1;
#ifdef __SSE2__
    const __m128i lastColumn = _mm_set1_epi32(width_ - 1), lastRow = _mm_set1_epi32(height_ - 1);
    const __m128i zero = _mm_setzero_si128(), minusOne = _mm_set1_epi32(-1);
    const __m128i reach = _mm_set1_epi32(kShortReach), span = _mm_set1_epi32(kShortSpan);
    alignas(16) int32_t pattern[4];
    for (; i + 4 <= n; i += 4) {
        const __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(xs + i - 1));
        const __m128i y0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ys + i - 1));
        const __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(xs + i));
        const __m128i y1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ys + i));
        const __m128i x0Past = _mm_cmpgt_epi32(x0, lastColumn), x1Past = _mm_cmpgt_epi32(x1, lastColumn);
        const __m128i y0Past = _mm_cmpgt_epi32(y0, lastRow), y1Past = _mm_cmpgt_epi32(y1, lastRow);
        const __m128i left = _mm_cmplt_epi32(_mm_and_si128(x0, x1), zero);  // both signs set
        const __m128i above = _mm_cmplt_epi32(_mm_and_si128(y0, y1), zero);
        const __m128i right = _mm_and_si128(x0Past, x1Past);
        const __m128i below = _mm_and_si128(y0Past, y1Past);
        const __m128i unseen = _mm_or_si128(_mm_or_si128(left, above), _mm_or_si128(right, below));
        const int seenLanes = ~_mm_movemask_ps(_mm_castsi128_ps(unseen)) & 0xF;
        if (seenLanes == 0) continue;

        // Both ends inside (no sign set, none past the last column or row)
        // and at most kShortReach apart: four table lines, the usual case
        // of a fine curve on the area.
        const __m128i signs = _mm_or_si128(_mm_or_si128(x0, x1), _mm_or_si128(y0, y1));
        const __m128i past = _mm_or_si128(_mm_or_si128(x0Past, x1Past), _mm_or_si128(y0Past, y1Past));
        const __m128i dx = _mm_add_epi32(_mm_sub_epi32(x1, x0), reach);  // wraps, never overflows
        const __m128i dy = _mm_add_epi32(_mm_sub_epi32(y1, y0), reach);
        const __m128i near = _mm_and_si128(_mm_and_si128(_mm_cmpgt_epi32(dx, minusOne), _mm_cmplt_epi32(dx, span)),
                                           _mm_and_si128(_mm_cmpgt_epi32(dy, minusOne), _mm_cmplt_epi32(dy, span)));
        const __m128i table = _mm_andnot_si128(_mm_or_si128(_mm_cmplt_epi32(signs, zero), past), near);
        if (_mm_movemask_ps(_mm_castsi128_ps(table)) == 0xF) {
            // dy * span + dx, span being 9.
            _mm_store_si128(reinterpret_cast<__m128i*>(pattern),
                            _mm_add_epi32(_mm_add_epi32(_mm_slli_epi32(dy, 3), dy), dx));
            for (int lane = 0; lane < 4; ++lane)
                TableLine({xs[i + lane - 1], ys[i + lane - 1]}, static_cast<uint32_t>(pattern[lane]));
            continue;
        }
        for (int lane = 0; lane < 4; ++lane)
            if (seenLanes & (1 << lane)) SeenLine({xs[i + lane - 1], ys[i + lane - 1]}, {xs[i + lane], ys[i + lane]});
    }
#endif
    for (; i < n; ++i) Line({xs[i - 1], ys[i - 1]}, {xs[i], ys[i]});
    pen_ = {xs[n - 1], ys[n - 1]};
}

// The rule's loop from the first pixel of the line on the area to its last.
void Canvas::ClippedLine(int64_t fromX, int64_t fromY, int64_t toX, int64_t toY)
{
    Color* const bits = bits_.data();
    const Color color = pen_color_;
    LineRule(fromX, fromY, toX, toY).EachOnArea(width_, height_, [bits, color](std::ptrdiff_t at) { bits[at] = color; });
}

namespace {

bool Within32(FarPoint p) { return p.x >= INT32_MIN && p.x <= INT32_MAX && p.y >= INT32_MIN && p.y <= INT32_MAX; }

bool WithinExactRange(FarPoint p)
{
    return std::fabs(p.x) <= farline::kExactMost && std::fabs(p.y) <= farline::kExactMost;
}

}  // namespace

void Canvas::MoveToFar(FarPoint p)
{
    penFar_ = !Within32(p);
    if (penFar_) {
        farPen_ = p;
    } else {
        pen_ = {static_cast<int32_t>(p.x), static_cast<int32_t>(p.y)};
    }
}

void Canvas::LineToFar(FarPoint p)
{
    if (sink_ != nullptr) sink_->FarLineTo(p);
    lastFill_.valid = false;
    FarLine(FarPen(), p);
    MoveToFar(p);
}

void Canvas::PolylineToFar(const float* xs, const float* ys, size_t n)
{
    if (n == 0) return;
    if (sink_ != nullptr) {
        for (size_t i = 0; i < n; ++i) LineToFar({xs[i], ys[i]});
        return;
    }
    lastFill_.valid = false;
    FarLine(FarPen(), {xs[0], ys[0]});
    for (size_t i = 1; i < n; ++i) FarLine({xs[i - 1], ys[i - 1]}, {xs[i], ys[i]});
    MoveToFar({xs[n - 1], ys[n - 1]});
}

void Canvas::FarLine(FarPoint from, FarPoint to)
{
    const double w = width_, h = height_;
    if ((from.x < 0 && to.x < 0) || (from.y < 0 && to.y < 0) || (from.x >= w && to.x >= w) ||
        (from.y >= h && to.y >= h))
        return;
    if (Within32(from) && Within32(to)) {
        SeenLine({static_cast<int32_t>(from.x), static_cast<int32_t>(from.y)},
                 {static_cast<int32_t>(to.x), static_cast<int32_t>(to.y)});
        return;
    }
    if (WithinExactRange(from) && WithinExactRange(to)) {
        ClippedLine(static_cast<int64_t>(from.x), static_cast<int64_t>(from.y), static_cast<int64_t>(to.x),
                    static_cast<int64_t>(to.y));
        return;
    }
    // Farther, the rule's own pixels on the area, from the whole line.
    const farline::FarRun run(from, to, width_, height_);
    Color* bits = bits_.data();
    const std::ptrdiff_t row = width_;
    run.Each([&](int64_t x, int64_t y) { bits[static_cast<std::ptrdiff_t>(y) * row + x] = pen_color_; });
}
