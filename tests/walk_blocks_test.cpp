// SPDX-License-Identifier: GPL-3.0-or-later
// The walk, which goes a block of moves at a time, against a plain recursive
// walk written straight from the rule, move by move, with every stored value
// checked: the same lines, the same final turtle, the same fault at the same
// move with the same state, the same stops.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/errors.h"
#include "walk_reference.h"

namespace {

// The engine, stopped by its host at its check after `stopAfter` lines.
// `messages` takes what the intake said; without it, it must say nothing.
WalkOutcome Engine(const Drawing& d, uint64_t stopAfter, const PixelView& view = {},
                   std::vector<std::string>* messages = nullptr)
{
    EngineFixture f;
    f.fractal.view = view;
    f.SetFields(d.word, d.iterations, d.step, d.alpha, d.beta, d.x, d.y, d.z);
    f.host.stopAfter = stopAfter;
    f.fractal.Clear();
    f.fractal.ReadParameters();
    if (messages != nullptr) {
        *messages = f.host.messages;
    } else {
        EXPECT_TRUE(f.host.messages.empty()) << d.word;
    }
    if (d.placed) f.fractal.x = d.startX, f.fractal.y = d.startY, f.fractal.z = d.startZ;
    WalkOutcome out{};
    try {
        f.fractal.Draw();
    } catch (const Exception& e) {
        out.fault = e.Message();
    }
    out.ends = f.host.ends;
    out.farEnds = f.host.farEnds;
    out.x = f.fractal.x, out.y = f.fractal.y, out.z = f.fractal.z;
    out.screenX = f.fractal.screenX, out.screenY = f.fractal.screenY;
    out.heading = f.fractal.heading, out.pitch = f.fractal.pitch;
    return out;
}

std::vector<Drawing> RuleDrawings()
{
    std::vector<Drawing> drawings = {
        {"F++**F", "9", "120", "151", "45", "-100", "530", "450"},
        {"F++**F--**F", "9", "3", "120", "47", "180", "450", "780"},
        {"F++F--F**F", "5", "19", "91", "45", "-200", "550", "750"},
        {"++F//F-", "9", "8", "90", "45", "-90", "500", "500"},
        {"F+F-F*F/F+F-F*F/F+F", "5", "3", "90", "45", "0", "450", "450"},
        {"F", "7", "30", "0", "0", "0", "450", "450"},
        {"+F-F", "12", "1", "999", "-77", "0", "0", "0"},
        {"FF+", "10", "2", "91", "45", "5000", "-3000", "100"},                 // far off the area
        {"+-*/", "5", "30", "90", "45", "0", "450", "450"},                     // turns only
        {"F", "1", "30", "0", "0", "3e9", "0", "0"},                            // pixels beyond 32 bits
        {"F*F", "12", "1e15", "0", "40", "9e18", "0", "0"},                     // projections past 2^63: a fault
        {"FF", "9", "1e37", "0", "0", "0", "0", "0", true, 3.4e38f, 0, 0},      // x past single precision
        {"F/F", "9", "-1e37", "0", "90", "0", "0", "0", true, 0, 0, -3.4e38f},  // z, after x and y moved
        {"F+F", "3", "1e17", "90", "0", "1.152e18", "0", "0"},                  // crosses 2^60 and back
        {"FF", "9", "1e15", "0", "0", "5.5e18", "-5.5e18", "0"},  // a projection past 2^63 from nearer ends
    };
    std::mt19937 random(7);
    const std::string commands = "FFF+-*/";
    for (int k = 0; k < 40; ++k) {
        std::string word;
        const int length = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < length; ++i) word += commands[random() % commands.size()];
        drawings.push_back({word, std::to_string(1 + random() % 6), std::to_string(1 + random() % 40),
                            std::to_string(static_cast<int>(random() % 720) - 360),
                            std::to_string(static_cast<int>(random() % 720) - 360),
                            std::to_string(static_cast<int>(random() % 800) - 400), std::to_string(random() % 900),
                            std::to_string(random() % 900)});
    }
    return drawings;
}

TEST(WalkBlocks, DrawsWhatTheRuleDrawsMoveByMove)
{
    const std::vector<Drawing> drawings = RuleDrawings();
    for (const Drawing& d : drawings) {
        const WalkOutcome expected = Reference(d, 0);
        EXPECT_EQ(Engine(d, 0), expected) << d.word << " " << d.iterations << " " << d.x;
    }
    // The cases meant to fault do, one in the middle of a later block.
    const WalkOutcome pixelFault = Reference(drawings[10], 0);
    EXPECT_EQ(pixelFault.fault, "Invalid floating point operation");
    EXPECT_GT(pixelFault.ends.size(), 256u);
    EXPECT_NE(pixelFault.ends.size() % 256, 0u);
    EXPECT_EQ(Reference(drawings[11], 0).fault, "Floating point overflow");
    EXPECT_EQ(Reference(drawings[12], 0).fault, "Floating point overflow");
    EXPECT_EQ(Reference(drawings[13], 0).fault, "");
    EXPECT_EQ(Reference(drawings[14], 0).fault, "Invalid floating point operation");
    EXPECT_GT(Reference(drawings[14], 0).ends.size(), 100u);
}

// Runs of moves in whole spacings of a binade's grid, where the walk takes
// them from tables: exact ties (half a spacing, from both parities), moves
// of a quarter step and a little more, starts just above a power of two and
// just below the next, zeros that stay zeros, subnormals, and binades up to
// where the moves round away.
std::vector<Drawing> DrawingsInWholeSpacings()
{
    std::vector<Drawing> drawings;
    auto text = [](double v) {
        char s[40];
        std::snprintf(s, sizeof s, "%.17g", v);
        return std::string(s);
    };
    for (int k : {-135, -100, -3, 0, 9, 23, 40}) {
        const double u = std::ldexp(1.0, k - 23);
        const double power = std::ldexp(1.0, k);
        for (double start : {power + 3 * u, power + 4 * u, 2 * power - 5 * u, 1.5 * power, -power - 7 * u}) {
            for (double steps : {0.5, 1.5, -0.25, -0.2500001, -0.26, 0.7, 3.0}) {
                // Headings of 0 and 180 degrees: x moves by exact multiples
                // of the step, y by next to nothing; z by the step at pitch 0.
                const std::string step = text(steps * u);
                drawings.push_back({"FF+FF-", "5", step, "180", "0", text(start), text(start), text(-start)});
                // y a zero that stays one, z turning over.
                drawings.push_back({"F-FF+F*", "4", step, "180", "180", text(start), "-0", text(start)});
            }
        }
    }
    return drawings;
}

TEST(WalkBlocks, MovesInWholeSpacingsAreThoseOfTheArithmetic)
{
    for (const Drawing& d : DrawingsInWholeSpacings()) {
        const std::string what =
            d.word + " " + d.iterations + " step " + d.step + " from " + d.x + " " + d.y + " " + d.z;
        ASSERT_EQ(Engine(d, 0), Reference(d, 0)) << what;
    }
}

// Through views that shrink, magnify and move: the pixels, never wrapped,
// and the walk itself (its moves, its end, its faults, the intake's refusal)
// exactly as at 1:1.
TEST(WalkBlocks, DrawsWhatTheRuleDrawsThroughAView)
{
    const PixelView views[] = {
        {0.5, 100.25, -40.75},  {3.7, -1234.5, 987.125},   {0x1p-10, 0, 0},
        {1e-30, 318, 250},      {0x1p24, -0x1p29, 0x1p28}, {0x1p32, -0x1p37, 0x1p36},  // far parts beyond 64 bits
        {1.5, 0x1p32, -0x1p32},  // everything beyond 2^31: at 1:1 offsets it would wrap
    };
    std::vector<Drawing> drawings = RuleDrawings();
    // Past 2^62 in the viewed values, in the middle of a block.
    drawings.push_back({"FFFFFFFFFF", "5", "3000", "1", "1", "0", "0", "0"});
    // A start whose 1:1 pixel faults, refused at every view; one shrunk
    // views would place, refused as well.
    drawings.push_back({"F+F", "3", "1", "90", "0", "0", "2e19", "0"});
    int faults = 0, rejected = 0;
    for (const PixelView& view : views) {
        for (const Drawing& d : drawings) {
            const std::string what = d.word + " " + d.iterations + " " + d.x + " through " + std::to_string(view.scale);
            const WalkOutcome expected = Reference(d, 0, view);
            std::vector<std::string> messages, messagesAtOneToOne;
            const WalkOutcome engine = Engine(d, 0, view, &messages);
            const WalkOutcome oneToOne = Engine(d, 0, {}, &messagesAtOneToOne);
            EXPECT_EQ(messages, messagesAtOneToOne) << what;
            if (!messages.empty()) {
                EXPECT_TRUE(engine.farEnds.empty()) << what;
                ++rejected;
                continue;
            }
            faults += !expected.fault.empty();
            ASSERT_EQ(engine, expected) << what;
            // The same walk as at 1:1: only the pixels differ.
            EXPECT_EQ(engine.farEnds.size(), oneToOne.ends.size()) << what;
            WalkOutcome walk = engine;
            walk.farEnds.clear();
            walk.ends = oneToOne.ends;
            EXPECT_EQ(walk, oneToOne) << what;
        }
    }
    EXPECT_GT(faults, 2 * 6);
    EXPECT_GT(rejected, 0);
}

// A part of a curve 2^32 pixels off the area keeps its low 32 bits at 1:1,
// which land on the area; through a view, even one that only moves the
// picture by a quarter of a pixel, it stays where it lies.
TEST(WalkBlocks, AFarPartWrapsOntoTheAreaAtOneToOneOnly)
{
    auto linesDrawn = [](const PixelView& view) {
        EngineFixture f;
        f.fractal.view = view;
        f.SetFields("F+F+F+F", "2", "300", "90", "0", "0", "6074001500", "4294967700");
        f.Press();
        EXPECT_TRUE(f.host.messages.empty());
        EngineFixture cleared;
        cleared.fractal.Clear();
        int differ = 0;
        for (size_t i = 0; i < f.host.canvas.Raster().size(); ++i)
            differ += f.host.canvas.Raster()[i] != cleared.host.canvas.Raster()[i];
        return differ;
    };
    EXPECT_GT(linesDrawn({}), 100);
    EXPECT_EQ(linesDrawn({1, 0.25, 0.25}), 0);
}

TEST(WalkBlocks, StopsAtTheCheckAfterTheLineAskedFor)
{
    const Drawing drawings[] = {
        {"F++**F--**F", "10", "3", "120", "47", "180", "450", "780"},
        {"F+F-F*F/F+F-F*F/F+F", "5", "3", "90", "45", "0", "450", "450"},
        {"FF", "15", "1", "91", "45", "0", "450", "450"},  // a stop after the last move of a pass
        // Ties of half a spacing, from tables.
        {"FF+FF-", "8", "0.00006103515625", "180", "0", "1536.5", "1536.5", "-1536.5"},
    };
    for (const Drawing& d : drawings) {
        for (uint64_t stop : {kWalkCheckInterval, 2 * kWalkCheckInterval, 5 * kWalkCheckInterval}) {
            const WalkOutcome engine = Engine(d, stop);
            EXPECT_EQ(engine.ends.size(), stop);
            EXPECT_EQ(engine, Reference(d, stop)) << d.word << " stopped after " << stop;
        }
    }
}

}  // namespace
