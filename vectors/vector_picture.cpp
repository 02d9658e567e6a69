// SPDX-License-Identifier: GPL-3.0-or-later
#include "vectors/vector_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>

#include "raster/line_rule.h"

namespace {

Point Pixel(const LineRule& line, int64_t k)
{
    int64_t x, y;
    line.At(k, x, y);
    return {static_cast<int32_t>(x), static_cast<int32_t>(y)};
}

uint64_t Packed(Point p)
{
    return static_cast<uint64_t>(static_cast<uint32_t>(p.x)) << 32 | static_cast<uint32_t>(p.y);
}

bool Before(Point a, Point b) { return a.x != b.x ? a.x < b.x : a.y < b.y; }

double Distance(Point a, Point b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }

uint64_t Mixed(uint64_t x)
{
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

size_t Hash(uint64_t first, uint64_t last, uint8_t kind) { return Mixed(first ^ Mixed(last + kind)); }

// Whether a run of a line is what the rule draws from its first pixel to
// its last, both lit.
bool RuleRun(const LineRule& line, int64_t from, int64_t to)
{
    const Point first = Pixel(line, from), last = Pixel(line, to);
    const LineRule again(first.x, first.y, last.x, last.y);
    if (again.Steps() != to - from) return false;
    for (int64_t k = 1; k < to - from; ++k)
        if (!(Pixel(again, k) == Pixel(line, from + k))) return false;
    return true;
}

}  // namespace

VectorPicture::VectorPicture(int width, int height, size_t maxSegments)
    : width_(width), height_(height), maxSegments_(maxSegments)
{}

void VectorPicture::AddLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1)
{
    ++linesAdded_;
    if (overflowed_) return;
    // A line stays within the box of its ends.
    if ((x0 < 0 && x1 < 0) || (y0 < 0 && y1 < 0) || (x0 >= width_ && x1 >= width_) || (y0 >= height_ && y1 >= height_))
        return;
    const LineRule line(x0, y0, x1, y1);
    int64_t from, to;
    if (!line.OnArea(width_, height_, from, to)) return;
    if (from == 0 && to == line.Steps() - 1) {
        AddSegment({Pixel(line, 0), {static_cast<int32_t>(x1), static_cast<int32_t>(y1)}, Kind::HalfOpen});
        return;
    }
    AddRun(line, from, to);
}

void VectorPicture::AddPixels(const std::vector<Point>& pixels)
{
    ++linesAdded_;
    if (overflowed_ || pixels.empty()) return;
    AddPixelRun(pixels, 0, pixels.size() - 1);
}

void VectorPicture::AddPixelRun(const std::vector<Point>& pixels, size_t from, size_t to)
{
    const LineRule again(pixels[from].x, pixels[from].y, pixels[to].x, pixels[to].y);
    bool rule = again.Steps() == static_cast<int64_t>(to - from);
    for (size_t k = 1; rule && k < to - from; ++k) rule = Pixel(again, static_cast<int64_t>(k)) == pixels[from + k];
    if (rule) {
        AddSegment({pixels[from], pixels[to], Kind::Closed});
        return;
    }
    const size_t middle = from + (to - from) / 2;
    AddPixelRun(pixels, from, middle);
    AddPixelRun(pixels, middle, to);
}

void VectorPicture::AddRun(const LineRule& line, int64_t from, int64_t to)
{
    if (RuleRun(line, from, to)) {
        AddSegment({Pixel(line, from), Pixel(line, to), Kind::Closed});
        return;
    }
    const int64_t middle = from + (to - from) / 2;
    AddRun(line, from, middle);
    AddRun(line, middle, to);
}

size_t VectorPicture::Find(const Key& key) const
{
    if (slots_.empty()) return SIZE_MAX;
    const size_t mask = slots_.size() - 1;
    for (size_t at = Hash(key.first, key.last, static_cast<uint8_t>(key.kind)) & mask;; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (slot.index == 0) return SIZE_MAX;
        if (slot.key.kind == key.kind && slot.key.first == key.first && slot.key.last == key.last) return at;
    }
}

void VectorPicture::Insert(const Key& key, size_t index)
{
    // At most half full, so that a search ends soon.
    if (2 * (segments_.size() + 1) > slots_.size()) {
        std::vector<Slot> old(std::max<size_t>(1024, slots_.size() * 2), Slot{{0, 0, Kind::Dead}, 0});
        old.swap(slots_);
        for (const Slot& slot : old)
            if (slot.index != 0) Insert(slot.key, slot.index - 1);
    }
    const size_t mask = slots_.size() - 1;
    size_t at = Hash(key.first, key.last, static_cast<uint8_t>(key.kind)) & mask;
    while (slots_[at].index != 0) at = (at + 1) & mask;
    slots_[at] = {key, static_cast<uint32_t>(index + 1)};
}

void VectorPicture::AddSegment(Segment segment)
{
    auto key = [](const Segment& s) { return Key{Packed(s.first), Packed(s.last), s.kind}; };
    if (segment.kind == Kind::HalfOpen) {
        if (Find(key(segment)) != SIZE_MAX) return;
        // The same line back: together they light the closed run, which the
        // rule draws alike from either end (a tie, where the exact offset is
        // a half, goes to the same side both ways).
        const size_t reverse = Find(key({segment.last, segment.first, Kind::HalfOpen}));
        if (reverse != SIZE_MAX) {
            segments_[slots_[reverse].index - 1].kind = Kind::Dead;
            slots_[reverse].key.kind = Kind::Dead;
            --live_;
            segment.kind = Kind::Closed;
        } else {
            const Point a = Before(segment.first, segment.last) ? segment.first : segment.last;
            const Point b = Before(segment.first, segment.last) ? segment.last : segment.first;
            if (Find(Key{Packed(a), Packed(b), Kind::Closed}) != SIZE_MAX) return;
        }
    }
    if (segment.kind == Kind::Closed && Before(segment.last, segment.first)) std::swap(segment.first, segment.last);
    if (segment.kind == Kind::Closed && Find(key(segment)) != SIZE_MAX) return;
    if (live_ >= maxSegments_) {
        overflowed_ = true;
        return;
    }
    segments_.push_back(segment);
    Insert(key(segment), segments_.size() - 1);
    ++live_;
}

std::vector<VectorPicture::Polyline> VectorPicture::Joined() const
{
    // Strokes between pixel centres: the plotter's view, in which a line
    // and its end pixel are one stroke whichever way it is drawn.
    struct Edge {
        Point a, b;
        bool used;
    };
    std::vector<Edge> edges;
    std::vector<Polyline> polylines;
    std::unordered_map<uint64_t, std::vector<uint32_t>> at;
    for (const Segment& s : segments_) {
        if (s.kind == Kind::Dead) continue;
        if (s.first == s.last) {
            polylines.push_back({{s.first}});
            continue;
        }
        at[Packed(s.first)].push_back(static_cast<uint32_t>(edges.size()));
        at[Packed(s.last)].push_back(static_cast<uint32_t>(edges.size()));
        edges.push_back({s.first, s.last, false});
    }
    std::unordered_map<uint64_t, size_t> unused;
    for (const auto& [vertex, list] : at) unused[vertex] = list.size();

    // From `start`, along unused strokes, going straight on where it can, so
    // that collinear continuations become one.
    auto chain = [&](Point start) {
        Polyline line{{start}};
        Point here = start;
        int64_t dx = 0, dy = 0;
        for (;;) {
            const std::vector<uint32_t>& list = at[Packed(here)];
            int64_t best = -1;
            for (uint32_t e : list) {
                if (edges[e].used) continue;
                const Point there = edges[e].a == here ? edges[e].b : edges[e].a;
                const int64_t ex = int64_t(there.x) - here.x, ey = int64_t(there.y) - here.y;
                const bool straight = ex * dy - ey * dx == 0 && ex * dx + ey * dy > 0;
                if (best < 0 || straight) best = e;
                if (straight) break;
            }
            if (best < 0) break;
            Edge& edge = edges[static_cast<size_t>(best)];
            edge.used = true;
            --unused[Packed(edge.a)];
            --unused[Packed(edge.b)];
            const Point there = edge.a == here ? edge.b : edge.a;
            const int64_t ex = int64_t(there.x) - here.x, ey = int64_t(there.y) - here.y;
            if (line.points.size() >= 2 && ex * dy - ey * dx == 0 && ex * dx + ey * dy > 0)
                line.points.back() = there;
            else
                line.points.push_back(there);
            dx = ex, dy = ey;
            here = there;
        }
        return line;
    };
    // Chains start where an odd number of strokes meet, then anywhere.
    for (int pass = 0; pass < 2; ++pass)
        for (const Edge& edge : edges) {
            if (edge.used) continue;
            for (Point end : {edge.a, edge.b})
                if (!edge.used && (pass == 1 || unused[Packed(end)] % 2 == 1)) polylines.push_back(chain(end));
        }

    return polylines;
}

namespace {

const Point kOrigin{0, 0};

// The pen's travel from the origin through the polylines in turn.
double Travel(const std::vector<VectorPicture::Polyline>& list)
{
    double sum = 0;
    Point pen = kOrigin;
    for (const VectorPicture::Polyline& p : list) {
        sum += Distance(pen, p.points.front());
        pen = p.points.back();
    }
    return sum;
}

std::vector<VectorPicture::Polyline> NearestFirst(const std::vector<VectorPicture::Polyline>& polylines)
{
    // Greedy: the nearest free end next, found in a grid of cells; the
    // polyline reversed where that end is its last.
    constexpr int kCell = 32;
    auto cellOf = [](Point p) {
        return std::make_pair(static_cast<int32_t>(std::floor(p.x / double(kCell))),
                              static_cast<int32_t>(std::floor(p.y / double(kCell))));
    };
    auto cellKey = [](int32_t cx, int32_t cy) { return Packed({cx, cy}); };
    std::unordered_map<uint64_t, std::vector<uint32_t>> grid;  // end index: polyline * 2 + (0 first, 1 last)
    int32_t minCx = INT32_MAX, maxCx = INT32_MIN, minCy = INT32_MAX, maxCy = INT32_MIN;
    for (size_t i = 0; i < polylines.size(); ++i)
        for (int end = 0; end < 2; ++end) {
            const Point p = end == 0 ? polylines[i].points.front() : polylines[i].points.back();
            const auto [cx, cy] = cellOf(p);
            grid[cellKey(cx, cy)].push_back(static_cast<uint32_t>(i * 2 + end));
            minCx = std::min(minCx, cx), maxCx = std::max(maxCx, cx), minCy = std::min(minCy, cy),
            maxCy = std::max(maxCy, cy);
        }
    std::vector<bool> taken(polylines.size(), false);
    std::vector<VectorPicture::Polyline> ordered;
    ordered.reserve(polylines.size());
    Point pen = kOrigin;
    const int64_t span = std::max<int64_t>(int64_t(maxCx) - minCx, int64_t(maxCy) - minCy) + 2;
    for (size_t n = 0; n < polylines.size(); ++n) {
        const auto [cx, cy] = cellOf(pen);
        int64_t best = -1;
        double bestDistance = 0;
        for (int64_t ring = 0; ring <= span + std::llabs(cx - minCx) + std::llabs(cy - minCy); ++ring) {
            // Every end in a cell `ring` cells away is at least (ring - 1)
            // cells from the pen.
            if (best >= 0 && bestDistance < double(ring - 1) * kCell) break;
            for (int64_t gx = cx - ring; gx <= cx + ring; ++gx)
                for (int64_t gy = cy - ring; gy <= cy + ring; ++gy) {
                    if (std::max(std::llabs(gx - cx), std::llabs(gy - cy)) != ring) continue;
                    if (gx < minCx || gx > maxCx || gy < minCy || gy > maxCy) continue;
                    const auto cell = grid.find(cellKey(static_cast<int32_t>(gx), static_cast<int32_t>(gy)));
                    if (cell == grid.end()) continue;
                    std::vector<uint32_t>& list = cell->second;
                    for (size_t k = 0; k < list.size();) {
                        const uint32_t end = list[k];
                        if (taken[end / 2]) {
                            list[k] = list.back();
                            list.pop_back();
                            continue;
                        }
                        const VectorPicture::Polyline& p = polylines[end / 2];
                        const double d = Distance(pen, end % 2 == 0 ? p.points.front() : p.points.back());
                        if (best < 0 || d < bestDistance || (d == bestDistance && end < best))
                            best = end, bestDistance = d;
                        ++k;
                    }
                }
        }
        VectorPicture::Polyline next = polylines[static_cast<size_t>(best) / 2];
        taken[static_cast<size_t>(best) / 2] = true;
        if (best % 2 == 1) std::reverse(next.points.begin(), next.points.end());
        pen = next.points.back();
        ordered.push_back(std::move(next));
    }
    return ordered;
}

void ReverseWhereShorter(std::vector<VectorPicture::Polyline>& ordered)
{
    // A bounded improvement: each polyline reversed where that shortens the
    // travel to it and from it, twice over.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < ordered.size(); ++i) {
            const Point before = i == 0 ? kOrigin : ordered[i - 1].points.back();
            const Point first = ordered[i].points.front(), last = ordered[i].points.back();
            double now = Distance(before, first), turned = Distance(before, last);
            if (i + 1 < ordered.size()) {
                now += Distance(last, ordered[i + 1].points.front());
                turned += Distance(first, ordered[i + 1].points.front());
            }
            if (turned < now) std::reverse(ordered[i].points.begin(), ordered[i].points.end());
        }
}

}  // namespace

std::vector<VectorPicture::Polyline> VectorPicture::Ordered(Figures* figures) const
{
    const std::vector<Polyline> polylines = Joined();
    Figures f;
    f.polylines = polylines.size();
    f.segments = live_;
    for (const Polyline& p : polylines)
        for (size_t i = 1; i < p.points.size(); ++i) f.drawn += Distance(p.points[i - 1], p.points[i]);
    f.travelBefore = Travel(polylines);

    std::vector<Polyline> ordered = NearestFirst(polylines);
    ReverseWhereShorter(ordered);
    f.travelAfter = Travel(ordered);
    if (figures != nullptr) *figures = f;
    return ordered;
}

namespace {

std::string XmlText(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace

std::string VectorSvg(int width, int height, const std::string& comment,
                      const std::vector<VectorPicture::Polyline>& polylines)
{
    const std::string w = std::to_string(width), h = std::to_string(height);
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\">\n";
    // A command line holds "--", which no XML comment may.
    svg += "<desc>" + XmlText(comment) + "</desc>\n";
    svg += "<rect width=\"" + w + "\" height=\"" + h + "\" fill=\"#FFFFE1\"/>\n";
    svg += "<path d=\"M" + std::to_string(width - 1) + ".5 0V" + std::to_string(height - 1) +
           ".5H0\" fill=\"none\" stroke=\"#000\"/>\n";
    svg +=
        "<g transform=\"translate(0.5 0.5)\" fill=\"none\" stroke=\"#000\" stroke-linecap=\"square\" "
        "stroke-linejoin=\"miter\">\n";
    for (const VectorPicture::Polyline& p : polylines) {
        svg += "<path d=\"M" + std::to_string(p.points[0].x) + " " + std::to_string(p.points[0].y);
        if (p.points.size() == 1) svg += "h0";
        for (size_t i = 1; i < p.points.size(); ++i)
            svg += (i == 1 ? "L" : " ") + std::to_string(p.points[i].x) + " " + std::to_string(p.points[i].y);
        svg += "\"/>\n";
    }
    svg += "</g>\n</svg>\n";
    return svg;
}

void VectorSink::FarLineTo(FarPoint end)
{
    // As the canvas takes a line: within 2^60 by its ends, farther by the
    // pixels the whole line lights on the area.
    const FarPoint from = pen_;
    pen_ = end;
    const auto exact = [](FarPoint p) {
        return std::fabs(p.x) <= farline::kExactMost && std::fabs(p.y) <= farline::kExactMost;
    };
    if (exact(from) && exact(end)) {
        picture_.AddLine(static_cast<int64_t>(from.x), static_cast<int64_t>(from.y), static_cast<int64_t>(end.x),
                         static_cast<int64_t>(end.y));
        return;
    }
    // Farther, the pixels the canvas lights on the area, as runs of the rule.
    std::vector<Point> pixels;
    farline::FarRun(from, end, picture_.Width(), picture_.Height()).Each([&](int64_t x, int64_t y) {
        pixels.push_back({static_cast<int32_t>(x), static_cast<int32_t>(y)});
    });
    picture_.AddPixels(pixels);
}
