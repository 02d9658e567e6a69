// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture as vectors: of every line drawn, the pixels it lights on the
// area, as segments between pixels, each written once however many times
// it was drawn, joined into polylines and ordered to shorten the travel of
// a plotter's pen between them.
//
// A segment is a closed run of pixels: both ends lit. Drawn again with the
// canvas's line rule from its first pixel to its last, and its last pixel
// lit, it lights exactly the pixels its line lit on the area: the part of a
// line inside the area is cut where it enters and leaves, and where the
// rule from the cut ends would light other pixels than the line did, the
// run is split into pieces for which it does not.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "raster/canvas.h"

class LineRule;

class VectorPicture {
public:
    // At most `maxSegments` distinct segments are kept; past them the
    // picture is over its bound (Overflowed) and takes no more.
    VectorPicture(int width, int height, size_t maxSegments);

    // A line as the canvas draws it: its first pixel lit, its end not.
    // Ends may lie anywhere within 2^60.
    void AddLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1);
    // The pixels a line lights on the area, in its order: kept as the runs
    // of the rule they make.
    void AddPixels(const std::vector<Point>& pixels);
    bool Overflowed() const { return overflowed_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    uint64_t LinesAdded() const { return linesAdded_; }

    // A segment as kept: from `first` toward `last` by the canvas's rule,
    // `last` lit too where it is Closed (a single pixel where they are one).
    enum class Kind : uint8_t { HalfOpen, Closed, Dead };
    struct Segment {
        Point first, last;
        Kind kind;
    };
    // Every segment kept; those taken back (Dead) light nothing.
    const std::vector<Segment>& Segments() const { return segments_; }
    size_t LiveSegments() const { return live_; }

    struct Polyline {
        std::vector<Point> points;  // a single point: one pixel alone
    };
    struct Figures {
        size_t segments = 0, polylines = 0;
        double drawn = 0;                          // the length drawn, in pixels
        double travelBefore = 0, travelAfter = 0;  // with the pen up, before and after ordering
    };
    // The segments joined and ordered, from the area's top left corner.
    std::vector<Polyline> Ordered(Figures* figures = nullptr) const;
    // The segments as strokes between pixel centres, joined into polylines
    // that go straight on where they can, in no order yet.
    std::vector<Polyline> Joined() const;

private:
    struct Key {
        uint64_t first, last;
        Kind kind;
    };
    // An open table of the segments' keys, each with its index in segments_
    // plus one (0: an empty slot). A segment taken back stays, as Dead.
    struct Slot {
        Key key;
        uint32_t index;
    };
    // The slot of `key`, or SIZE_MAX.
    size_t Find(const Key& key) const;
    void Insert(const Key& key, size_t index);
    void AddRun(const LineRule& line, int64_t from, int64_t to);
    void AddPixelRun(const std::vector<Point>& pixels, size_t from, size_t to);
    void AddSegment(Segment segment);

    int width_, height_;
    size_t maxSegments_;
    bool overflowed_ = false;
    uint64_t linesAdded_ = 0;
    size_t live_ = 0;
    std::vector<Slot> slots_;
    std::vector<Segment> segments_;
};

// Takes the lines a canvas draws into a picture; lets the walk jump.
class VectorSink final : public PathSink {
public:
    VectorSink(VectorPicture& picture, FarPoint pen) : picture_(picture), pen_(pen) {}
    void LineTo(Point end) override { FarLineTo(ToFar(end)); }
    void FarLineTo(FarPoint end) override;
    bool EveryLine() const override { return false; }

private:
    VectorPicture& picture_;
    FarPoint pen_;
};

// The SVG of an ordered picture: the area's size, background and outline as
// the path's SVG has them, `comment` (the drawing's command line) in a
// comment, each polyline a path through pixel centres with square caps, a
// single pixel a path of length zero, which renderers and plotters draw as
// a dot.
std::string VectorSvg(int width, int height, const std::string& comment,
                      const std::vector<VectorPicture::Polyline>& polylines);
