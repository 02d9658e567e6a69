// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drawing area: a 32-bit raster with a brush, a one-pixel black pen and a
// pen position that persists between drawings.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "raster/far_line.h"
#include "raster/line_rule.h"

using Color = uint32_t;  // 0xAARRGGBB, alpha always 0xFF

constexpr Color clWhite = 0xFFFFFFFFu;
constexpr Color clBlack = 0xFF000000u;
constexpr Color clInfoBk = 0xFFFFFFE1u;  // the tooltip yellow

struct Point {
    int32_t x;
    int32_t y;
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
};

inline FarPoint ToFar(Point p) { return {static_cast<double>(p.x), static_cast<double>(p.y)}; }

// Told the end point of every line drawn, for writing a path out: a Point
// at 1:1, a FarPoint through any other view.
class PathSink {
public:
    virtual void LineTo(Point end) = 0;
    virtual void FarLineTo(FarPoint end) = 0;
    // Whether it wants every line of the walk; one that wants only what the
    // area shows lets the walk jump over what draws nothing or nothing new.
    virtual bool EveryLine() const { return true; }

protected:
    ~PathSink() = default;
};

class Canvas {
public:
    Canvas(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    Color Pixel(int x, int y) const { return bits_[static_cast<std::size_t>(y) * width_ + x]; }
    const Color* Bits() const { return bits_.data(); }
    const std::vector<Color>& Raster() const { return bits_; }

    void SetBrushColor(Color color) { brush_ = color; }
    Color BrushColor() const { return brush_; }

    // Filled with the brush and outlined with the pen; the right and bottom
    // edges are exclusive, so the outline runs along columns left and
    // right - 1 and rows top and bottom - 1.
    void Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);

    void MoveTo(Point p)
    {
        pen_ = p;
        penFar_ = false;
    }
    // The pen at a pixel that may lie beyond 32 bits.
    void MoveToFar(FarPoint p);
    // The pen, where it stands within 32 bits (as it always does at 1:1).
    Point PenPos() const { return pen_; }
    FarPoint FarPen() const { return penFar_ ? farPen_ : ToFar(pen_); }

    // Lights max(|dx|, |dy|) pixels from the pen toward p, the pen's own pixel
    // first and p never, then leaves the pen on p.
    inline void LineTo(Point p);
    // The same toward a far pixel: on the area, exactly the pixels the rule
    // gives the whole line, however far its ends lie.
    void LineToFar(FarPoint p);

    // LineTo to each of n points in turn, the same pixels drawn faster.
    void PolylineTo(const int32_t* xs, const int32_t* ys, size_t n);
    // The same for far pixels, each a whole number.
    void PolylineToFar(const float* xs, const float* ys, size_t n);

    void SetPathSink(PathSink* sink) { sink_ = sink; }
    bool HasPathSink() const { return sink_ != nullptr; }
    bool WantsEveryLine() const { return sink_ != nullptr && sink_->EveryLine(); }

private:
    struct NoTable {};
    Canvas(int width, int height, NoTable);
    bool Inside(Point p) const
    {
        return static_cast<uint32_t>(p.x) < static_cast<uint32_t>(width_) &&
               static_cast<uint32_t>(p.y) < static_cast<uint32_t>(height_);
    }
    void UnclippedLine(Point from, Point to);
    void ClippedLine(int64_t fromX, int64_t fromY, int64_t toX, int64_t toY);
    void FarLine(FarPoint from, FarPoint to);
    // A line, clipped or not, as LineTo draws it, without telling the sink;
    // SeenLine when it is known not to lie beyond an edge.
    inline void Line(Point from, Point to);
    inline void SeenLine(Point from, Point to);
    // A line of the short-line table, by its index there, from a pixel inside.
    inline void TableLine(Point from, uint32_t index);

    // The pixels of every line of up to kShortReach steps along each axis,
    // as offsets in the raster from its first pixel: each line is drawn by
    // four stores without a loop (the short lines of a fine curve turn too
    // irregularly for a loop's branches to be predicted).
    static constexpr int kShortReach = 4;
    static constexpr int kShortSpan = 2 * kShortReach + 1;
    struct ShortLine {
        std::ptrdiff_t offset[kShortReach];  // unused ones repeat the first pixel
        bool empty;                          // no pixel at all: from == to
    };
    void TabulateShortLines();
    std::vector<ShortLine> shortLines_;  // by (dy + reach) * span + dx + reach

    int width_;
    int height_;
    std::vector<Color> bits_;
    Color brush_ = clWhite;
    Color pen_color_ = clBlack;
    Point pen_{0, 0};
    // Whether the pen stands beyond 32 bits, at farPen_.
    bool penFar_ = false;
    FarPoint farPen_{0, 0};
    PathSink* sink_ = nullptr;
    // The last rectangle drawn, while nothing has been drawn over it: a
    // second identical one changes no pixel and is skipped.
    struct {
        bool valid = false;
        int32_t left, top, right, bottom;
        Color brush;
    } lastFill_;
};

inline void Canvas::LineTo(Point p)
{
    if (sink_ != nullptr) sink_->LineTo(p);
    lastFill_.valid = false;
    if (penFar_) {
        FarLine(farPen_, ToFar(p));
        penFar_ = false;
    } else {
        Line(pen_, p);
    }
    pen_ = p;
}

inline void Canvas::Line(Point from, Point p)
{
    // A line stays within the box of its ends: with both beyond one edge it
    // is not seen at all.
    if (!((from.x < 0 && p.x < 0) || (from.y < 0 && p.y < 0) || (from.x >= width_ && p.x >= width_) ||
          (from.y >= height_ && p.y >= height_)))
        SeenLine(from, p);
}

// With both ends inside, a line needs no clipping, and a short one is drawn
// from the table.
inline void Canvas::SeenLine(Point from, Point p)
{
    if (!(Inside(from) && Inside(p))) {
        ClippedLine(from.x, from.y, p.x, p.y);
        return;
    }
    const uint32_t dx = static_cast<uint32_t>(p.x - from.x + kShortReach);
    const uint32_t dy = static_cast<uint32_t>(p.y - from.y + kShortReach);
    if (dx >= kShortSpan || dy >= kShortSpan) {
        UnclippedLine(from, p);
        return;
    }
    TableLine(from, dy * kShortSpan + dx);
}

inline void Canvas::TableLine(Point from, uint32_t index)
{
    const ShortLine& line = shortLines_[index];
    if (line.empty) return;
    Color* const at = bits_.data() + static_cast<std::ptrdiff_t>(from.y) * width_ + from.x;
    const Color color = pen_color_;
    at[line.offset[0]] = color, at[line.offset[1]] = color, at[line.offset[2]] = color, at[line.offset[3]] = color;
}

// Inline so that a long line on the area is drawn without a call.
inline void Canvas::UnclippedLine(Point from, Point to)
{
    const LineSteps<int32_t> line(to.x - from.x, to.y - from.y);
    if (line.major == 0) return;
    const std::ptrdiff_t row = width_;
    const std::ptrdiff_t majorStep = line.xMajor ? line.MajorSign() : line.MajorSign() * row;
    const std::ptrdiff_t minorStep = line.xMajor ? line.MinorSign() * row : line.MinorSign();
    const int32_t threshold = -line.Bias();
    int32_t err = line.FirstError();
    const int32_t stepUp = 2 * line.minor - 2 * line.major;
    const int32_t stepFlat = 2 * line.minor;
    const Color color = pen_color_;
    Color* bits = bits_.data();
    std::ptrdiff_t at = static_cast<std::ptrdiff_t>(from.y) * row + from.x;
    // Branch-free steps: short lines turn too irregularly to predict.
    const std::ptrdiff_t diagonalStep = majorStep + minorStep;
    for (int32_t n = line.major; n > 0; --n) {
        bits[at] = color;
        const bool up = err > threshold;
        at += up ? diagonalStep : majorStep;
        err += up ? stepUp : stepFlat;
    }
}
