// SPDX-License-Identifier: GPL-3.0-or-later
// The picture as vectors: its segments, drawn again by the canvas's rule,
// light exactly the pixels the drawing lit; each line once; joined and
// ordered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/curve/fractal.h"
#include "line_reference.h"
#include "replay/headless_host.h"
#include "vectors/vector_picture.h"

namespace {

// The pixels of the rule from one end to the other, both lit, in order.
std::vector<Point> ClosedRun(int x0, int y0, int x1, int y1)
{
    std::vector<Point> run;
    ForEachRulePixel(x0, y0, x1, y1, [&](int64_t x, int64_t y) { run.push_back({int32_t(x), int32_t(y)}); });
    run.push_back({x1, y1});
    return run;
}

// The segments drawn in black on `area`, by the rule, each end as its kind
// says.
void DrawSegments(const VectorPicture& picture, std::vector<Color>& bits, int width, int height)
{
    auto light = [&](int64_t x, int64_t y) {
        if (x >= 0 && y >= 0 && x < width && y < height) bits[static_cast<size_t>(y * width + x)] = clBlack;
    };
    for (const VectorPicture::Segment& s : picture.Segments()) {
        if (s.kind == VectorPicture::Kind::Dead) continue;
        ForEachRulePixel(s.first.x, s.first.y, s.last.x, s.last.y, light);
        if (s.kind == VectorPicture::Kind::Closed) light(s.last.x, s.last.y);
    }
}

TEST(VectorPicture, SegmentsLightExactlyWhatTheLinesLit)
{
    constexpr int kWidth = 40, kHeight = 30;
    std::mt19937_64 random(29);
    for (int trial = 0; trial < 200; ++trial) {
        // Points from a small pool, so that lines come again both ways; some
        // far beyond the area.
        std::vector<FarPoint> pool;
        for (int i = 0; i < 12; ++i) {
            const bool far = random() % 8 == 0;
            const double reach = far ? 0x1p62 : 60;
            std::uniform_real_distribution<double> at(-reach, reach);
            pool.push_back({std::trunc(at(random)) + (far ? 0 : 10), std::trunc(at(random)) + (far ? 0 : 10)});
        }
        Canvas area(kWidth, kHeight);
        VectorPicture picture(kWidth, kHeight, 1 << 20);
        area.MoveToFar(pool[0]);
        VectorSink sink(picture, pool[0]);
        area.SetPathSink(&sink);
        for (int i = 0; i < 60; ++i) area.LineToFar(pool[random() % pool.size()]);
        std::vector<Color> again(area.Raster().size(), clWhite);
        DrawSegments(picture, again, kWidth, kHeight);
        ASSERT_EQ(again, area.Raster()) << "trial " << trial;
    }
}

struct Case {
    const char* name;
    std::vector<FarPoint> path;  // the first is where the pen starts
    size_t segments, polylines;
    std::vector<std::vector<Point>> ordered;  // where given
};

TEST(VectorPicture, HandMadeCases)
{
    const Case cases[] = {
        {"twice, both ways", {{2, 2}, {8, 3}, {2, 2}}, 1, 1, {{{2, 2}, {8, 3}}}},
        {"half off the area", {{-10, 5}, {10, 5}}, 1, 1, {{{0, 5}, {9, 5}}}},  // a 10 x 10 area
        {"three collinear", {{1, 1}, {4, 1}, {7, 1}, {9, 1}}, 3, 1, {{{1, 1}, {9, 1}}}},
        {"a single pixel", {{9, 5}, {15, 5}}, 1, 1, {{{9, 5}}}},
        {"empty", {{3, 3}}, 0, 0, {}},
        {"beyond an edge", {{-5, -5}, {20, -1}}, 0, 0, {}},
    };
    for (const Case& c : cases) {
        Canvas area(10, 10);
        VectorPicture picture(10, 10, 100);
        area.MoveToFar(c.path[0]);
        VectorSink sink(picture, c.path[0]);
        area.SetPathSink(&sink);
        for (size_t i = 1; i < c.path.size(); ++i) area.LineToFar(c.path[i]);
        EXPECT_EQ(picture.LiveSegments(), c.segments) << c.name;
        VectorPicture::Figures figures;
        const std::vector<VectorPicture::Polyline> ordered = picture.Ordered(&figures);
        EXPECT_EQ(ordered.size(), c.polylines) << c.name;
        EXPECT_EQ(figures.polylines, c.polylines) << c.name;
        for (size_t i = 0; i < c.ordered.size() && i < ordered.size(); ++i)
            EXPECT_EQ(ordered[i].points, c.ordered[i]) << c.name;
        std::vector<Color> again(area.Raster().size(), clWhite);
        DrawSegments(picture, again, 10, 10);
        EXPECT_EQ(again, area.Raster()) << c.name;
    }
}

TEST(VectorPicture, OverItsBoundItSaysSo)
{
    VectorPicture picture(100, 100, 2);
    for (int i = 0; i < 5; ++i) picture.AddLine(0, i * 3, 50, i * 3);
    EXPECT_TRUE(picture.Overflowed());
    EXPECT_EQ(picture.LiveSegments(), 2u);
}

// Made by the jump walk, which passes what draws nothing or nothing new:
// the segments still light exactly the drawing's pixels.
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
    // Random words, zoomed and moved.
    std::mt19937_64 random(31);
    for (int k = 0; k < 12; ++k) {
        std::string word;
        for (int i = 0; i < 4 + int(random() % 8); ++i) word += "FF+-*/"[random() % 6];
        const double scale = std::ldexp(1.0, int(random() % 12) - 2);
        drawings.push_back({int(random() % 8),
                            word,
                            std::to_string(3 + random() % 5),
                            {scale, -scale * double(random() % 600), -scale * double(random() % 500)}});
    }
    for (const Drawing& d : drawings) {
        {
            const int preset = d.preset;
            const char* iterations = d.iterations.c_str();
            HeadlessHost host;
            DrawingRequest request(PresetTexts(preset));
            if (*iterations != '\0') request.fields[static_cast<int>(Field::Edit2)] = iterations;
            if (!d.word.empty()) request.fields[static_cast<int>(Field::Edit1)] = d.word;
            request.view = d.view;
            Fractal fractal(host);
            Ready(fractal, request);
            ASSERT_TRUE(host.messages.empty());
            const std::vector<Color> cleared = host.canvas.Raster();
            VectorPicture picture(host.canvas.Width(), host.canvas.Height(), 1 << 24);
            VectorSink sink(picture, host.canvas.FarPen());
            host.canvas.SetPathSink(&sink);
            try {
                fractal.Draw();
            } catch (const Exception&) {}
            ASSERT_FALSE(picture.Overflowed());
            std::vector<Color> again = cleared;
            DrawSegments(picture, again, host.canvas.Width(), host.canvas.Height());
            EXPECT_EQ(again, host.canvas.Raster()) << "preset " << preset << " iterations " << iterations << " word "
                                                   << d.word << " scale " << d.view.scale;
            VectorPicture::Figures figures;
            picture.Ordered(&figures);
            EXPECT_LE(figures.travelAfter, figures.travelBefore) << preset;
        }
    }
}

// The rule draws a line alike from either end, both lit, which lets a line
// and its way back be one segment.
TEST(VectorPicture, ALineAndItsWayBackAreOneSegment)
{
    for (int dx = -12; dx <= 12; ++dx)
        for (int dy = -12; dy <= 12; ++dy) {
            if (dx == 0 && dy == 0) continue;
            std::vector<Point> forth = ClosedRun(0, 0, dx, dy), back = ClosedRun(dx, dy, 0, 0);
            std::reverse(back.begin(), back.end());
            EXPECT_EQ(forth, back) << dx << " " << dy;
            VectorPicture picture(40, 40, 10);
            picture.AddLine(20, 20, 20 + dx, 20 + dy);
            picture.AddLine(20 + dx, 20 + dy, 20, 20);
            EXPECT_EQ(picture.LiveSegments(), 1u) << dx << " " << dy;
        }
}

}  // namespace
