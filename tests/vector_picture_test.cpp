// SPDX-License-Identifier: GPL-3.0-or-later
// The picture in vectors: the pixels it starts from are the area's, the
// strokes cover each of them once and stay on them, and the order only
// ever shortens the pen's travel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/curve/fractal.h"
#include "replay/headless_host.h"
#include "vectors/plot_page.h"
#include "vectors/stroke_order.h"
#include "vectors/vector_picture.h"

namespace {

// Finds the nearest point of the segment by projecting the pixel onto its line and holding the
// foot between the two ends. For a = (0, 0), b = (4, 0) and the pixel (6, 1), t comes out as 24 /
// 16 = 1.5, is held to 1, and the distance is taken from b: hypot(2, 1), about 2.24.
double SegmentDistance(double px, double py, Point a, Point b)
{
    const double vx = b.x - a.x, vy = b.y - a.y, len = vx * vx + vy * vy;
    // len is the squared length, which is why the dot product is divided by it without a root.
    // Equal ends would divide by zero, so t = 0 then measures from a.
    const double t = len == 0 ? 0 : std::clamp(((px - a.x) * vx + (py - a.y) * vy) / len, 0.0, 1.0);
    return std::hypot(px - (a.x + t * vx), py - (a.y + t * vy));
}

// What a plotter user asks of the strokes of `picture`: every lit pixel
// within half a pixel of a stroke, or beside one that is (a pixel or two
// left out beside ink), every point of a stroke within a pixel of a lit
// one, inside the area, never a turn back, at most 1.5 of pen-down per lit
// pixel.
void ExpectCovered(const VectorPicture& picture, const std::vector<Stroke>& strokes, const std::string& name)
{
    const int w = picture.Width(), h = picture.Height();
    // One flag per pixel, row by row, for the pixels within half a pixel of a stroke. The strokes
    // fill it first; the count of missed pixels below reads it.
    std::vector<uint8_t> near(static_cast<size_t>(w) * h, 0);
    double penDown = 0;
    for (const Stroke& s : strokes) {
        // A failed ASSERT returns from this helper only, so the calling test goes on to its next
        // case. The name in the message tells which one failed.
        ASSERT_FALSE(s.empty()) << name;
        // Must come before any write to near, because the points of a stroke are used as indices
        // into it.
        for (Point p : s) ASSERT_TRUE(p.x >= 0 && p.y >= 0 && p.x < w && p.y < h) << name;
        // A dot has no piece to measure or sample: it marks its own pixel and adds nothing to the
        // pen-down length.
        if (s.size() == 1) {
            near[static_cast<size_t>(s[0].y) * w + s[0].x] = 1;
            continue;
        }
        for (size_t i = 1; i < s.size(); ++i) {
            const Point a = s[i - 1], b = s[i];
            penDown += std::hypot(b.x - a.x, b.y - a.y);
            // Two equal points in a row would give samples = 0 below, hence 0 / 0 in the sampled
            // position, and a zero length under the cosine.
            ASSERT_FALSE(a == b) << name;
            // Only pixels up to half a pixel away count, so the box around the piece grown by one
            // pixel and clipped to the area holds them all. The 1e-9 keeps rounding from dropping
            // a pixel at the limit.
            for (int y = std::max(0, std::min(a.y, b.y) - 1); y <= std::min(h - 1, std::max(a.y, b.y) + 1); ++y)
                for (int x = std::max(0, std::min(a.x, b.x) - 1); x <= std::min(w - 1, std::max(a.x, b.x) + 1); ++x)
                    if (SegmentDistance(x, y, a, b) <= 0.5 + 1e-9) near[static_cast<size_t>(y) * w + x] = 1;
            // Sampled along the piece: a lit pixel within one pixel.
            const int samples = static_cast<int>(std::ceil(std::hypot(b.x - a.x, b.y - a.y) * 4));
            // Four samples per pixel of length, both ends included: a piece from (0, 0) to (3, 4)
            // is 5 long and is tested at 21 points, a quarter of a pixel apart.
            for (int k = 0; k <= samples; ++k) {
                const double x = a.x + (b.x - a.x) * double(k) / samples, y = a.y + (b.y - a.y) * double(k) / samples;
                bool lit = false;
                // The window reaches one pixel past the cell around the sample, enough for a
                // radius of 1. The bounds are tested before Lit is asked, since the window may
                // hang over the edge of the area.
                for (int v = int(std::floor(y)) - 1; v <= int(std::ceil(y)) + 1 && !lit; ++v)
                    for (int u = int(std::floor(x)) - 1; u <= int(std::ceil(x)) + 1 && !lit; ++u)
                        lit = u >= 0 && v >= 0 && u < w && v < h && picture.Lit(u, v) &&
                              std::hypot(u - x, v - y) <= 1.0;
                ASSERT_TRUE(lit) << name << ": (" << x << ", " << y << ") is inked on no lit pixel";
            }
            if (i + 1 < s.size()) {
                // The angle between the directions of two successive pieces: straight on gives a
                // cosine of 1, a right angle 0, a full reversal -1. The limit is about -0.951, so
                // a joint may turn by anything under 162 degrees.
                const double ax = b.x - a.x, ay = b.y - a.y, bx = s[i + 1].x - b.x, by = s[i + 1].y - b.y;
                const double cosine = (ax * bx + ay * by) / (std::hypot(ax, ay) * std::hypot(bx, by));
                EXPECT_GT(cosine, std::cos(M_PI * 162 / 180)) << name << ": a joint turns back at " << b.x << " " << b.y;
            }
        }
    }
    uint64_t lit = 0, missed = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!picture.Lit(x, y)) continue;
            ++lit;
            bool inked = false;
            // The 3 x 3 block includes the pixel itself, so one inked neighbour, even a diagonal
            // one, is enough for a pixel to count as covered.
            for (int v = std::max(0, y - 1); v <= std::min(h - 1, y + 1); ++v)
                for (int u = std::max(0, x - 1); u <= std::min(w - 1, x + 1); ++u)
                    inked = inked || near[static_cast<size_t>(v) * w + u] != 0;
            missed += !inked;
        }
    EXPECT_EQ(missed, 0u) << name << ": lit pixels with no pixel beside them inked";
    // A picture with nothing lit has no ratio to check, and the division would be by zero.
    if (lit > 0) {
        EXPECT_LE(penDown / double(lit), 1.5) << name;
    }
}

// Lines between points of a small pool, some far beyond the area: the
// picture lights what the canvas lights, background and frame aside.
TEST(VectorPicture, LightsWhatTheCanvasLights)
{
    constexpr int kWidth = 40, kHeight = 30;
    // The fixed seed gives the same trials on each run, so a trial number in a failure can be run
    // again.
    std::mt19937_64 random(29);
    for (int trial = 0; trial < 200; ++trial) {
        std::vector<FarPoint> pool;
        for (int i = 0; i < 12; ++i) {
            // About one point in eight may lie as far out as 2^62; the others fall between -50 and
            // 70 on both axes, around the 40 x 30 area. Coordinates are cut to whole numbers.
            const bool far = random() % 8 == 0;
            const double reach = far ? 0x1p62 : 60;
            std::uniform_real_distribution<double> at(-reach, reach);
            pool.push_back({std::trunc(at(random)) + (far ? 0 : 10), std::trunc(at(random)) + (far ? 0 : 10)});
        }
        Canvas area(kWidth, kHeight);
        VectorPicture picture(kWidth, kHeight);
        area.MoveToFar(pool[0]);
        // The sink starts from the point the pen was just moved to, so that the first line has the
        // same start in the picture as on the canvas.
        VectorSink sink(picture, pool[0]);
        area.SetPathSink(&sink);
        // With only 12 points in the pool, 60 picks repeat lines, run them backwards and at times
        // draw to the point the pen is already on.
        for (int i = 0; i < 60; ++i) area.LineToFar(pool[random() % pool.size()]);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                ASSERT_EQ(picture.Lit(x, y), area.Pixel(x, y) == clBlack) << "trial " << trial << " at " << x << " " << y;
        ExpectCovered(picture, Ordered(CoverStrokes(picture)), "trial " + std::to_string(trial));
    }
}

struct Case {
    const char* name;
    std::vector<std::vector<FarPoint>> paths;  // each from its first point
    // Left empty where only the number of strokes is fixed, as for the cross and the block.
    std::vector<Stroke> strokes;               // as ordered, where given
    size_t count;
};

TEST(VectorPicture, HandMadeCases)
{
    // A line leaves its own end pixel unlit, which explains the expected ends: the collinear
    // points 1, 4, 7, 9 give a stroke from 1 to 8, and the line from (9, 5) to (15, 5) gives the
    // one pixel inside the area. The square loses no corner, since each next line lights the end
    // of the one before.
    const Case cases[] = {
        {"twice, both ways", {{{2, 2}, {8, 3}, {2, 2}}}, {{{2, 2}, {8, 3}}}, 1},
        {"half off the area", {{{-10, 5}, {10, 5}}}, {{{0, 5}, {9, 5}}}, 1},  // a 10 x 10 area
        {"three collinear", {{{1, 1}, {4, 1}, {7, 1}, {9, 1}}}, {{{1, 1}, {8, 1}}}, 1},
        {"a shorter line first, then one that covers it", {{{5, 5}, {5, 9}}, {{5, 5}, {5, 15}}}, {{{5, 5}, {5, 9}}}, 1},
        {"a single pixel", {{{9, 5}, {15, 5}}}, {{{9, 5}}}, 1},
        {"empty", {{{3, 3}}}, {}, 0},
        {"beyond an edge", {{{-5, -5}, {20, -1}}}, {}, 0},
        {"a square closes", {{{2, 2}, {7, 2}, {7, 7}, {2, 7}, {2, 2}}}, {{{2, 2}, {7, 2}, {7, 7}, {2, 7}, {2, 2}}}, 1},
        {"a cross is two strokes", {{{1, 5}, {9, 5}}, {{5, 1}, {5, 9}}}, {}, 2},
        {"a solid block is swept by one stroke", {{{1, 1}, {8, 1}}, {{1, 2}, {8, 2}}, {{1, 3}, {8, 3}}, {{1, 4}, {8, 4}}},
         {}, 1},
    };
    for (const Case& c : cases) {
        Canvas area(10, 10);
        VectorPicture picture(10, 10);
        VectorSink* last = nullptr;
        std::vector<VectorSink> sinks;
        // The canvas is handed pointers to elements of this vector. Without the reserve,
        // emplace_back could move the elements and leave such a pointer dangling.
        sinks.reserve(c.paths.size());
        for (const std::vector<FarPoint>& path : c.paths) {
            area.MoveToFar(path[0]);
            // Each path gets its own sink with its own start, but all of them add to the one
            // picture, so the strokes are found over the paths together.
            sinks.emplace_back(picture, path[0]);
            last = &sinks.back();
            area.SetPathSink(last);
            for (size_t i = 1; i < path.size(); ++i) area.LineToFar(path[i]);
        }
        const std::vector<Stroke> ordered = Ordered(CoverStrokes(picture));
        EXPECT_EQ(ordered.size(), c.count) << c.name;
        if (!c.strokes.empty()) {
            EXPECT_EQ(ordered, c.strokes) << c.name;
        }
        ExpectCovered(picture, ordered, c.name);
    }
}

// A line of the rule straightens to its two ends, whatever its slope; a
// corner stays.
TEST(VectorPicture, ALineOfTheRuleIsOnePiece)
{
    // All 624 directions within 12 pixels either way from the centre; the 40 x 40 area holds each
    // line whole.
    for (int dx = -12; dx <= 12; ++dx)
        for (int dy = -12; dy <= 12; ++dy) {
            if (dx == 0 && dy == 0) continue;
            VectorPicture picture(40, 40);
            picture.AddLine(20, 20, 20 + dx, 20 + dy);
            picture.AddLine(20 + dx, 20 + dy, 20 + dx + (dx > 0 ? 1 : -1), 20 + dy);  // its end lit too
            const std::vector<Stroke> strokes = CoverStrokes(picture);
            // Fatal checks in this order: strokes[0] may be read only once there is known to be a
            // stroke.
            ASSERT_EQ(strokes.size(), 1u) << dx << " " << dy;
            ASSERT_EQ(strokes[0].size(), 2u) << dx << " " << dy;
        }
    const Stroke corner{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 3}};
    // The corner lies about 2.12 from the straight line between the ends (0, 0) and (3, 3), far
    // over the tolerance of 0.5, so it stays, while the points in between on each side go.
    EXPECT_EQ(Straightened(corner, 0.5), (Stroke{{0, 0}, {3, 0}, {3, 3}}));
}

// Made by the jump walk, which passes what draws nothing new: the picture
// is the PNG's, and its strokes cover it as a plotter needs.
TEST(VectorPicture, TheJumpWalksPictureIsThePng)
{
    struct Drawing {
        int preset;
        std::string word, iterations;
        PixelView view;
    };
    std::vector<Drawing> drawings;
    for (int preset = 0; preset < 8; ++preset)
        for (const char* iterations : {"", "9"}) drawings.push_back({preset, "", iterations, {}});
    std::mt19937_64 random(31);
    for (int k = 0; k < 12; ++k) {
        std::string word;
        // The bound is drawn again on each pass, so a word has 4 to 11 letters, and shorter ones
        // are likelier. F stands twice in the list and comes up twice as often as each other sign.
        for (int i = 0; i < 4 + int(random() % 8); ++i) word += "FF+-*/"[random() % 6];
        // A power of two from 0.25 to 512. The offsets are multiples of it, so the view moves over
        // the enlarged drawing by up to 599 and 499 unscaled units.
        const double scale = std::ldexp(1.0, int(random() % 12) - 2);
        drawings.push_back({int(random() % 8),
                            word,
                            std::to_string(3 + random() % 5),
                            {scale, -scale * double(random() % 600), -scale * double(random() % 500)}});
    }
    for (const Drawing& d : drawings) {
        HeadlessHost host;
        DrawingRequest request(PresetTexts(d.preset));
        // Only fields the drawing sets are replaced; the rest keep the preset's texts.
        if (!d.iterations.empty()) request.fields[static_cast<int>(Field::Edit2)] = d.iterations;
        if (!d.word.empty()) request.fields[static_cast<int>(Field::Edit1)] = d.word;
        request.view = d.view;
        Fractal fractal(host);
        Ready(fractal, request);
        ASSERT_TRUE(host.messages.empty());
        // A copy, taken after Ready and before Draw: it holds the colours that pixels without a
        // line must still have afterwards.
        const std::vector<Color> cleared = host.canvas.Raster();
        VectorPicture picture(host.canvas.Width(), host.canvas.Height());
        // Takes the pen's position as Ready left it, so it has to be made before Draw moves the
        // pen.
        VectorSink sink(picture, host.canvas.FarPen());
        host.canvas.SetPathSink(&sink);
        // A drawing that stops with an Exception is still compared: what reached the canvas up to
        // then must be what reached the picture.
        try {
            fractal.Draw();
        } catch (const Exception&) {}
        const std::string name = "preset " + std::to_string(d.preset) + " iterations " + d.iterations + " word " +
                                 d.word + " scale " + std::to_string(d.view.scale);
        const int w = host.canvas.Width();
        for (int y = 0; y < host.canvas.Height(); ++y)
            for (int x = 0; x < w; ++x) {
                const size_t at = static_cast<size_t>(y) * w + x;
                ASSERT_EQ(host.canvas.Raster()[at], picture.Lit(x, y) ? clBlack : cleared[at]) << name;
            }
        const std::vector<Stroke> strokes = CoverStrokes(picture);
        // The greedy order is the yardstick: from the same strokes, Ordered may not travel farther
        // with the pen up. Equal is allowed here, as a drawing of a single stroke may leave
        // nothing to gain.
        std::vector<Stroke> ordered = NearestFirst(strokes);
        const double greedy = FiguresOf(ordered).penUp;
        ordered = Ordered(strokes);
        EXPECT_LE(FiguresOf(ordered).penUp, greedy) << name;
        ExpectCovered(picture, ordered, name);
    }
}

// The order keeps every stroke, each whole, and takes each from its end
// nearer the pen unless the travel on is shorter the other way.
TEST(VectorPicture, TheOrderKeepsEveryStroke)
{
    std::mt19937_64 random(37);
    std::vector<Stroke> strokes;
    for (int k = 0; k < 400; ++k) {
        Stroke s;
        // One to four points, the bound drawn again on each pass, so dots are among the strokes
        // too.
        for (int i = 0; i < 1 + int(random() % 4); ++i) s.push_back({int32_t(random() % 300), int32_t(random() % 200)});
        strokes.push_back(s);
    }
    const std::vector<Stroke> ordered = Ordered(strokes);
    ASSERT_EQ(ordered.size(), strokes.size());
    // Brings a list into a form that ignores direction and order: each stroke is turned to
    // whichever way round compares smaller, then the list is sorted. (5, 1) to (2, 7) and its
    // reverse both become (2, 7) to (5, 1). Equal results therefore mean that no stroke was lost,
    // doubled, split or joined.
    auto canonical = [](std::vector<Stroke> list) {
        for (Stroke& s : list) {
            Stroke back(s.rbegin(), s.rend());
            auto key = [](const Stroke& t) {
                std::vector<std::pair<int, int>> k;
                for (Point p : t) k.push_back({p.x, p.y});
                return k;
            };
            if (key(back) < key(s)) s = back;
        }
        std::sort(list.begin(), list.end(), [](const Stroke& a, const Stroke& b) {
            return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](Point p, Point q) {
                return p.x != q.x ? p.x < q.x : p.y < q.y;
            });
        });
        return list;
    };
    EXPECT_EQ(canonical(ordered), canonical(strokes));
    // From the farther end only where the next hop pays for it.
    Point pen{0, 0};
    for (size_t i = 0; i < ordered.size(); ++i) {
        const Stroke& s = ordered[i];
        // The last stroke has no next hop to pay for a farther start, hence the assertion on i +
        // 1. Otherwise turning the stroke must cost more: with the pen at (0, 0), a stroke from
        // (0, 5) to (4, 0) and the next one starting at (8, 0), the travel is 5 + 4 = 9 as it
        // stands, but 4 + 9.43 = 13.43 turned.
        if (Distance(pen, s.back()) < Distance(pen, s.front())) {
            ASSERT_LT(i + 1, ordered.size());
            EXPECT_GT(Distance(pen, s.back()) + Distance(s.front(), ordered[i + 1].front()),
                      Distance(pen, s.front()) + Distance(s.back(), ordered[i + 1].front()));
        }
        pen = s.back();
    }
    // Strictly less, unlike the check on the drawings: with 400 scattered strokes the order has to
    // gain on the greedy one.
    EXPECT_LT(FiguresOf(ordered).penUp, FiguresOf(NearestFirst(strokes)).penUp);
}

TEST(PlotPage, PapersAndTheirTurn)
{
    struct PaperCase {
        const char* text;
        bool known;
        double width, height;  // as laid out for a 636 x 503 drawing
    };
    // 636 x 503 is wider than tall, so a named paper lies on its side unless told otherwise. A
    // size given in millimetres stays as written, 200x300mm upright, until an orientation is
    // named.
    const PaperCase cases[] = {
        {"A4", true, 297, 210},
        {"a4,portrait", true, 210, 297},
        {"A5", true, 210, 148},
        {"A3,landscape", true, 420, 297},
        {"Letter", true, 279.4, 215.9},
        {"300x200mm", true, 300, 200},
        {"200x300mm", true, 200, 300},
        {"200x300mm,landscape", true, 300, 200},
        {"12.5x20MM", true, 12.5, 20},
        {"A6", false, 0, 0},
        {"300x200", false, 0, 0},
        {"x200mm", false, 0, 0},
        {"0x200mm", false, 0, 0},
        {"-3x200mm", false, 0, 0},
        {"A4,sideways", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const PaperCase& c : cases) {
        Paper paper;
        ASSERT_EQ(ParsePaper(c.text, paper), c.known) << c.text;
        // A text that is refused leaves no paper to lay out, so the sizes are checked only for
        // known ones.
        if (!c.known) continue;
        double w, h;
        PageSize(paper, 636, 503, w, h);
        EXPECT_DOUBLE_EQ(w, c.width) << c.text;
        EXPECT_DOUBLE_EQ(h, c.height) << c.text;
    }
    // A tall drawing goes on an upright page.
    Paper a4;
    ASSERT_TRUE(ParsePaper("A4", a4));
    double w, h;
    PageSize(a4, 300, 600, w, h);
    EXPECT_EQ(w, 210);
    // Within the margins, the aspect kept: 190 mm for 503 pixels down.
    EXPECT_NEAR(PixelSize(a4, 636, 503), 190.0 / 503, 1e-12);
    // Two margins of 110 mm take 220 mm, more than the 210 mm side of the page, so no room is left
    // and the size is 0 rather than negative.
    a4.margin = 110;
    EXPECT_EQ(PixelSize(a4, 636, 503), 0);
}

TEST(PlotPage, TheSvgInksOnlyTheStrokes)
{
    const std::vector<Stroke> strokes{{{0, 0}, {5, 0}}, {{7, 7}}};
    const std::string pixels = PlotPageSvg(10, 10, Paper{}, "a -- b", strokes);
    EXPECT_NE(pixels.find("width=\"10\" height=\"10\" viewBox=\"0 0 10 10\""), std::string::npos);
    EXPECT_NE(pixels.find("<path d=\"M0 0L5 0\"/>"), std::string::npos);
    // The dot is centred on its pixel: it starts half a pen width to the left, at 7 - 0.5, and
    // runs 1 to the right.
    EXPECT_NE(pixels.find("<path d=\"M6.5 7h1\"/>"), std::string::npos);  // a dot a pen wide
    // A double hyphen is not allowed inside an XML comment but is plain text in an element, so the
    // description comes through unchanged.
    EXPECT_NE(pixels.find("<desc>a -- b</desc>"), std::string::npos);
    EXPECT_EQ(pixels.find("<rect"), std::string::npos);
    EXPECT_EQ(pixels.find("h0"), std::string::npos);
    EXPECT_NE(pixels.find("fill=\"none\" stroke=\"#000\" stroke-width=\"1\""), std::string::npos);

    Paper a4;
    ASSERT_TRUE(ParsePaper("A4", a4));
    const std::string page = PlotPageSvg(636, 503, a4, "", strokes);
    // 190 mm for 503 pixels: the page 786.3 x 556 pixels, the drawing
    // centred, the pen 0.3 mm.
    EXPECT_NE(page.find("width=\"297mm\" height=\"210mm\" viewBox=\"-75.1342 -26.4737 786.2684 555.9474\""),
              std::string::npos)
        << page.substr(0, 300);
    // The pen is converted to pixels like the page: 0.3 x 503 / 190 = 0.7942.
    EXPECT_NE(page.find("stroke-width=\"0.7942\""), std::string::npos);
    EXPECT_EQ(PaperOptions(a4), " --paper=A4 --margin=10 --pen=0.3");
    // A default Paper adds no options at all, not even its margin and pen.
    EXPECT_EQ(PaperOptions(Paper{}), "");
}

}  // namespace
