// SPDX-License-Identifier: GPL-3.0-or-later
// The one-pixel line rule and its clipping, checked against a plain
// simulation of the rule on an unbounded plane.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "line_reference.h"
#include "raster/canvas.h"

namespace {

using Pixels = std::vector<std::pair<int64_t, int64_t>>;

// The rule's pixels, in order.
Pixels RuleLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1)
{
    Pixels out;
    ForEachRulePixel(x0, y0, x1, y1, [&](int64_t x, int64_t y) { out.emplace_back(x, y); });
    return out;
}

Pixels Lit(const Canvas& c)
{
    Pixels out;
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
            if (c.Pixel(x, y) == clBlack) out.emplace_back(x, y);
    return out;
}

Pixels Expected(const Pixels& line, int w, int h)
{
    std::set<std::pair<int64_t, int64_t>> inside;
    for (const auto& [x, y] : line)
        if (x >= 0 && y >= 0 && x < w && y < h) inside.emplace(y, x);
    Pixels out;
    for (const auto& [y, x] : inside) out.emplace_back(x, y);
    return out;
}

Pixels Draw(int w, int h, Point from, Point to)
{
    Canvas c(w, h);
    c.MoveTo(from);
    c.LineTo(to);
    EXPECT_EQ(c.PenPos(), to);
    return Lit(c);
}

struct LineCase {
    const char* name;
    Point from, to;
    Pixels lit;
};

const LineCase kLineCases[] = {
    {"0-45", {0, 0}, {4, 1}, {{0, 0}, {1, 0}, {2, 0}, {3, 1}}},
    {"45-90", {0, 0}, {1, 4}, {{0, 0}, {0, 1}, {0, 2}, {1, 3}}},
    {"90-135", {5, 0}, {4, 4}, {{5, 0}, {5, 1}, {4, 2}, {4, 3}}},
    {"135-180", {5, 0}, {1, 1}, {{5, 0}, {4, 0}, {3, 0}, {2, 1}}},
    {"180-225", {5, 5}, {1, 4}, {{5, 5}, {4, 5}, {3, 4}, {2, 4}}},
    {"225-270", {5, 5}, {4, 1}, {{5, 5}, {5, 4}, {4, 3}, {4, 2}}},
    {"270-315", {0, 5}, {1, 1}, {{0, 5}, {0, 4}, {0, 3}, {1, 2}}},
    {"315-360", {0, 5}, {4, 4}, {{0, 5}, {1, 5}, {2, 4}, {3, 4}}},
    // Exact half-way points go to the smaller minor coordinate.
    {"tie down", {0, 0}, {4, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
    {"tie up", {0, 2}, {4, 0}, {{0, 2}, {1, 1}, {2, 1}, {3, 0}}},
    {"diagonal is y-major", {0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}}},
    {"horizontal", {2, 1}, {5, 1}, {{2, 1}, {3, 1}, {4, 1}}},
    {"vertical up", {1, 3}, {1, 0}, {{1, 1}, {1, 2}, {1, 3}}},
    {"single step", {2, 2}, {3, 2}, {{2, 2}}},
    {"no move", {2, 2}, {2, 2}, {}},
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

// A name of letters, digits and underscores, as a test's name must be.
std::string TestName(const char* text)
{
    std::string name;
    for (const char* c = text; *c != '\0'; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

class LineOctants : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineOctants, FollowTheRule)
{
    const LineCase& c = GetParam();
    Pixels expected = c.lit;
    std::sort(expected.begin(), expected.end(),
              [](auto a, auto b) { return std::make_pair(a.second, a.first) < std::make_pair(b.second, b.first); });
    EXPECT_EQ(Draw(8, 8, c.from, c.to), expected);
    EXPECT_EQ(Expected(RuleLine(c.from.x, c.from.y, c.to.x, c.to.y), 8, 8), expected);
}

INSTANTIATE_TEST_SUITE_P(Line, LineOctants, ::testing::ValuesIn(kLineCases),
                         [](const ::testing::TestParamInfo<LineCase>& info) { return TestName(info.param.name); });

TEST(Line, ClippedLinesLightExactlyTheRasterPixelsOfTheUnclipped)
{
    std::mt19937 random(12345);
    std::uniform_int_distribution<int32_t> coordinate(-700, 1300);
    std::uniform_int_distribution<int32_t> near(-3, 40);
    for (int n = 0; n < 3000; ++n) {
        const bool small = n % 2 == 0;  // lines that graze the edges, and long ones
        const Point from{small ? near(random) : coordinate(random), small ? near(random) : coordinate(random)};
        const Point to{small ? near(random) : coordinate(random), small ? near(random) : coordinate(random)};
        ASSERT_EQ(Draw(37, 29, from, to), Expected(RuleLine(from.x, from.y, to.x, to.y), 37, 29))
            << from.x << "," << from.y << " -> " << to.x << "," << to.y;
    }
}

TEST(Line, LongLinesAreClippedExactly)
{
    const std::pair<Point, Point> lines[] = {
        {{-2000000, 5}, {2000000, 400}},
        {{3000000, -1000000}, {-100, 250}},
        {{-7, 2000000}, {600, -2000000}},
        {{636, 503}, {-1999999, -1999998}},
    };
    for (const auto& [from, to] : lines)
        EXPECT_EQ(Draw(636, 503, from, to), Expected(RuleLine(from.x, from.y, to.x, to.y), 636, 503));
}

TEST(Line, EndsAcrossTheWhole32BitRangeDrawOnlyWhatIsVisible)
{
    Canvas c(636, 503);
    c.MoveTo({-2000000000, 5});
    c.LineTo({2000000000, 400});
    c.LineTo({INT32_MIN, INT32_MAX});
    c.LineTo({INT32_MAX, INT32_MIN});
    // A shallow line across the raster lights one pixel a column, at the
    // rows the rule puts it: near 5 + 395 * (2e9 + x) / 4e9.
    const Pixels lit = Lit(c);
    int onFirst = 0;
    for (const auto& [x, y] : lit)
        if (y >= 201 && y <= 203) ++onFirst;
    EXPECT_EQ(onFirst, 636);
    EXPECT_EQ(c.PenPos(), (Point{INT32_MAX, INT32_MIN}));
}

// Every short line (the ones drawn from the table of pixel patterns) at
// every place near the corners and edges, and a polyline of mixed lines drawn
// in one call: the rule's pixels, and the same raster as line by line.
TEST(Line, ShortLinesAndPolylinesFollowTheRule)
{
    const int w = 13, h = 11;
    for (int y0 = -2; y0 < h + 2; ++y0)
        for (int x0 = -2; x0 < w + 2; ++x0)
            for (int dy = -5; dy <= 5; ++dy)
                for (int dx = -5; dx <= 5; ++dx)
                    ASSERT_EQ(Draw(w, h, {x0, y0}, {x0 + dx, y0 + dy}),
                              Expected(RuleLine(x0, y0, x0 + dx, y0 + dy), w, h))
                        << x0 << "," << y0 << " by " << dx << "," << dy;

    std::mt19937 random(11);
    for (int run = 0; run < 200; ++run) {
        const int n = 1 + static_cast<int>(random() % 40);
        std::vector<int32_t> xs, ys;
        int32_t x = 5, y = 5;
        for (int i = 0; i < n; ++i) {
            // Mostly short steps; now and then a long one, or far off.
            if (random() % 5 == 0) {
                x = static_cast<int32_t>(random() % 200) - 80, y = static_cast<int32_t>(random() % 200) - 80;
            } else {
                x += static_cast<int32_t>(random() % 11) - 5, y += static_cast<int32_t>(random() % 11) - 5;
            }
            xs.push_back(x);
            ys.push_back(y);
        }
        Canvas one(40, 30), many(40, 30);
        one.MoveTo({5, 5});
        many.MoveTo({5, 5});
        for (int i = 0; i < n; ++i) one.LineTo({xs[i], ys[i]});
        many.PolylineTo(xs.data(), ys.data(), xs.size());
        ASSERT_EQ(many.Raster(), one.Raster()) << run;
        ASSERT_EQ(many.PenPos(), one.PenPos());
    }
}

// Far pixels, as a magnifying view forms them: a line toward a far end is
// cut at the area's edge, and what it lights there was worked out by hand
// (a slope of exactly 1/2 puts pixel x at row y0 + floor((x - x0) / 2), the
// tie going to the smaller row).
TEST(Line, FarEndsAreDrawnTowardAndCut)
{
    const int w = 636, h = 503;
    Pixels halfSlope;  // from (10, 10) at slope 1/2, to the right edge
    for (int64_t x = 10; x < w; ++x) halfSlope.emplace_back(x, 10 + (x - 10) / 2);
    Pixels fromOrigin;  // through (0, 0) at slope 1/2
    for (int64_t x = 0; x < w; ++x) fromOrigin.emplace_back(x, x / 2);
    Pixels leftward;
    for (int64_t x = 0; x < w; ++x) leftward.emplace_back(x, 100);
    struct FarCase {
        const char* name;
        FarPoint from, to;
        Pixels lit;  // by row, then column
    };
    const FarCase cases[] = {
        {"a far end at 2^40", {10, 10}, {10 + 0x1p40, 10 + 0x1p39}, halfSlope},
        {"a far end at 2^62, cut exactly", {10, 10}, {10 + 0x1p62, 10 + 0x1p61}, halfSlope},
        {"a far end beyond 64 bits", {0, 0}, {0x1p90, 0x1p89}, fromOrigin},
        {"both ends beyond 64 bits, on both sides", {-0x1p80, -0x1p79}, {0x1p80, 0x1p79}, fromOrigin},
        {"both ends beyond the left edge", {-0x1p80, 5}, {-1, 0x1p70}, {}},
        {"both ends below the area", {-0x1p70, 503}, {0x1p70, 0x1p75}, {}},
        {"from exactly on the right edge, leftward", {636, 100}, {-0x1p70, 100}, leftward},
        {"to exactly the left edge, never lit", {-0x1p70, 100}, {0, 100}, {}},
    };
    for (const FarCase& c : cases) {
        Canvas canvas(w, h);
        canvas.MoveToFar(c.from);
        canvas.LineToFar(c.to);
        Pixels expected = c.lit;
        std::sort(expected.begin(), expected.end(),
                  [](auto a, auto b) { return std::make_pair(a.second, a.first) < std::make_pair(b.second, b.first); });
        EXPECT_EQ(Lit(canvas), expected) << c.name;
        EXPECT_EQ(canvas.FarPen(), c.to) << c.name;
    }
}

// Far lines of any slope: one pixel a step of the major axis, each within a
// pixel of the straight line between the ends (far_line_test.cpp checks
// they are exactly the rule's); and a polyline of far pixels
// draws what its lines draw one by one, from a far pen too.
TEST(Line, FarLinesStayWithinAPixelOfTheLine)
{
    const int w = 97, h = 61;
    std::mt19937_64 random(2024);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::uniform_int_distribution<int> exponent(31, 95);
    auto farValue = [&] { return std::trunc(std::ldexp(unit(random), exponent(random))); };
    int drawn = 0;
    for (int n = 0; n < 4000; ++n) {
        // One end near the area, or both far; the line aimed through it.
        const FarPoint through{static_cast<double>(random() % w), static_cast<double>(random() % h)};
        const FarPoint from{farValue(), farValue()};
        const FarPoint to = n % 2 == 0
                                ? FarPoint{static_cast<double>(random() % (3 * w)) - w, 7}
                                : FarPoint{std::trunc(2 * through.x - from.x), std::trunc(2 * through.y - from.y)};
        Canvas canvas(w, h);
        canvas.MoveToFar(from);
        canvas.LineToFar(to);
        const long double dx = static_cast<long double>(to.x) - from.x, dy = static_cast<long double>(to.y) - from.y;
        const bool xMajor = std::fabs(dx) > std::fabs(dy);
        std::set<int64_t> majors;
        for (const auto& [x, y] : Lit(canvas)) {
            const int64_t major = xMajor ? x : y, minor = xMajor ? y : x;
            ASSERT_TRUE(majors.insert(major).second) << "two pixels in one step, run " << n;
            // The line's minor coordinate at this step, reckoned from a point
            // of the line near the area, where extended precision is exact.
            const long double anchorX = n % 2 == 0 ? to.x : (static_cast<long double>(from.x) + to.x) / 2;
            const long double anchorY = n % 2 == 0 ? to.y : (static_cast<long double>(from.y) + to.y) / 2;
            const long double ideal =
                xMajor ? anchorY + (x - anchorX) * (dy / dx) : anchorX + (y - anchorY) * (dx / dy);
            ASSERT_LE(std::fabs(static_cast<long double>(minor) - ideal), 1.0L) << "run " << n;
        }
        drawn += !majors.empty();

        Canvas one(w, h), many(w, h);
        const std::vector<float> xs = {static_cast<float>(through.x), static_cast<float>(to.x),
                                       static_cast<float>(from.x)};
        const std::vector<float> ys = {static_cast<float>(through.y), static_cast<float>(to.y),
                                       static_cast<float>(from.y)};
        one.MoveToFar(from);
        many.MoveToFar(from);
        for (size_t i = 0; i < xs.size(); ++i) one.LineToFar({std::trunc(double{xs[i]}), std::trunc(double{ys[i]})});
        std::vector<float> wholeXs(xs.size()), wholeYs(ys.size());
        for (size_t i = 0; i < xs.size(); ++i) wholeXs[i] = std::trunc(xs[i]), wholeYs[i] = std::trunc(ys[i]);
        many.PolylineToFar(wholeXs.data(), wholeYs.data(), xs.size());
        ASSERT_EQ(many.Raster(), one.Raster()) << n;
        ASSERT_EQ(many.FarPen(), one.FarPen()) << n;
    }
    EXPECT_GT(drawn, 1000) << "too few of the lines came onto the area";
}

// A far pen, then pixels within 32 bits: the first line still starts at the
// far pen, as the walk's first block after a jump far away draws it.
TEST(Line, AFarPenStartsTheNextLine)
{
    Canvas far(40, 30), expected(40, 30);
    far.MoveToFar({-0x1p70, 10});
    const int32_t xs[] = {20, 21}, ys[] = {10, 12};
    far.PolylineTo(xs, ys, 2);
    expected.MoveTo({-1, 10});
    expected.LineTo({20, 10});
    expected.LineTo({21, 12});
    EXPECT_EQ(far.Raster(), expected.Raster());
    EXPECT_EQ(far.PenPos(), (Point{21, 12}));
}

TEST(Canvas, RectangleFillsWithTheBrushAndOutlinesWithThePen)
{
    Canvas c(6, 5);
    EXPECT_EQ(c.Pixel(0, 0), clWhite);
    c.SetBrushColor(clInfoBk);
    c.Rectangle(-10, -10, 6, 5);
    EXPECT_EQ(c.Pixel(0, 0), clInfoBk);
    EXPECT_EQ(c.Pixel(4, 3), clInfoBk);
    for (int y = 0; y < 5; ++y) EXPECT_EQ(c.Pixel(5, y), clBlack);
    for (int x = 0; x < 6; ++x) EXPECT_EQ(c.Pixel(x, 4), clBlack);

    c.Rectangle(1, 1, 4, 4);  // outline only: no inside left
    EXPECT_EQ(c.Pixel(1, 1), clBlack);
    EXPECT_EQ(c.Pixel(3, 3), clBlack);
    EXPECT_EQ(c.Pixel(2, 2), clInfoBk);
    EXPECT_EQ(c.Pixel(4, 2), clInfoBk);
}

}  // namespace
