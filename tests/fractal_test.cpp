// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>

#include <cstring>
#include "engine/camera/projection.h"
#include "engine/curve/presets.h"
#include "engine_fixture.h"
#include "platform/errors.h"
#include "text/convert.h"

namespace {

// Checks the engine from the projection up to the intake of the text fields, against values worked
// out beforehand. Most drawing tests fill the fixture's fields, call Press, and compare the
// recorded line ends, the host's messages and the turtle's final state. Tests that look at a
// single stage call ReadParameters and Draw themselves. That order matters: the intake overwrites
// the turtle, so a state set by hand must come after it and before Draw.
TEST(Projection, CoefficientsComeFromSinglePrecisionAxisAngles)
{
    const projection::Coefficients& c = projection::View();
    // The angles are rounded to single precision before their cosine and sine are taken. For 45°
    // the rounded angle is slightly too large, so the cosine falls just below the sine, from the
    // ninth decimal on.
    EXPECT_DOUBLE_EQ(c.cosA, 0.7071067769704655);
    EXPECT_DOUBLE_EQ(c.sinA, 0.7071067854026295);
    EXPECT_DOUBLE_EQ(c.cosB, 0.9396926296947897);
    EXPECT_DOUBLE_EQ(c.sinB, 0.3420201188487174);
}

TEST(Projection, KnownPoints)
{
    struct Case {
        float x, y, z, screenX, screenY;
    };
    // The screen position is (y cosA - x cosB, z - x sinB - y sinA). For (30, 450, 480): 318.198 -
    // 28.191 = 290.007 across, and 480 - 10.261 - 318.198 = 151.541 down.
    const Case cases[] = {
        {0, 0, 0, 0, 0},
        {0, 450, 450, 318.19806f, 131.80194f},
        {-100, 530, 450, 468.73584f, 109.43542f},
        {100, 0, 0, -93.96926f, -34.20201f},
        {0, 100, 0, 70.710678f, -70.710678f},
        {0, 0, 100, 0, 100},
        {30, 450, 480, 290.00726f, 151.54134f},
    };
    EngineFixture f;
    for (const Case& c : cases) {
        f.fractal.Project(c.x, c.y, c.z);
        EXPECT_FLOAT_EQ(f.fractal.screenX, c.screenX) << c.x << " " << c.y << " " << c.z;
        EXPECT_FLOAT_EQ(f.fractal.screenY, c.screenY) << c.x << " " << c.y << " " << c.z;
    }
}

// Turned points against the fixed view of the same points turned by hand:
// quarter turns about the vertical axis, a tilt of 90° (exact only to a
// rounding), turns about a centre, which stays where it was.
TEST(Projection, TurnedPointsWorkedOutByHand)
{
    const projection::Coefficients& v = projection::View();
    const double n = std::sqrt(v.sinA * v.sinA + v.sinB * v.sinB);
    // A unit vector, about (-0.900, 0.435). Moving along it leaves the screen's vertical
    // coordinate alone, because hx sinB + hy sinA = 0: the axis appears level in the fixed view.
    const double hx = -v.sinA / n, hy = v.sinB / n;  // the tilt's axis, in the xy plane
    struct Case {
        Turn turn;
        float centre[3];
        float point[3];
        double byHand[3];  // the point turned
        bool exact;        // within 4 ulps in single precision; else within 1e-4
    };
    // A quarter turn across takes an offset (x, y) from the centre to (y, -x). With centre (-5, 5,
    // 0), the point (-5, 6, 9) has offset (0, 1), which becomes (1, 0) and gives (-4, 5, 9). The
    // {90, 90} case also fixes the order: the turn across leaves a point on the vertical axis in
    // place, and the tilt then moves it as in {0, 90}. Tilting first would give another point.
    const Case cases[] = {
        {{90, 0}, {0, 0, 0}, {100, 0, 0}, {0, -100, 0}, true},
        {{-90, 0}, {0, 0, 0}, {100, 0, 0}, {0, 100, 0}, true},
        {{270, 0}, {0, 0, 0}, {100, 0, 0}, {0, 100, 0}, true},
        {{180, 0}, {0, 0, 0}, {100, 50, 7}, {-100, -50, 7}, true},
        {{-180, 0}, {0, 0, 0}, {0, 0, 250}, {0, 0, 250}, true},
        {{180, 0}, {10, 20, 30}, {10, 20, 30}, {10, 20, 30}, true},
        {{180, 0}, {10, 20, 30}, {11, 20, 30}, {9, 20, 30}, true},
        {{90, 0}, {-5, 5, 0}, {-5, 6, 9}, {-4, 5, 9}, true},
        {{0, 90}, {0, 0, 0}, {0, 0, 100}, {100 * hy, -100 * hx, 0}, false},
        {{0, 90},
         {0, 0, 0},
         {static_cast<float>(100 * hx), static_cast<float>(100 * hy), 0},
         {100 * hx, 100 * hy, 0},
         false},
        {{0, -90}, {0, 0, 0}, {0, 0, 100}, {-100 * hy, 100 * hx, 0}, false},
        {{90, 90}, {0, 0, 0}, {0, 0, 100}, {100 * hy, -100 * hx, 0}, false},
    };
    for (const Case& c : cases) {
        const projection::Lens lens = projection::TurnedLens(c.turn, c.centre[0], c.centre[1], c.centre[2]);
        ASSERT_TRUE(lens.turned);
        float sx, sy;
        projection::Project(lens, c.point[0], c.point[1], c.point[2], sx, sy);
        // The hand-turned point goes through the fixed view's formula in double precision, so the
        // expected value does not depend on the lens under test.
        const double wantX = c.byHand[1] * v.cosA - c.byHand[0] * v.cosB;
        const double wantY = (c.byHand[2] - c.byHand[0] * v.sinB) - c.byHand[1] * v.sinA;
        const std::string what = "turned " + std::to_string(c.turn.across) + ", " + std::to_string(c.turn.tilt) +
                                 " point " + std::to_string(c.point[0]) + " " + std::to_string(c.point[1]) + " " +
                                 std::to_string(c.point[2]);
        if (c.exact) {
            EXPECT_FLOAT_EQ(sx, static_cast<float>(wantX)) << what;
            EXPECT_FLOAT_EQ(sy, static_cast<float>(wantY)) << what;
        } else {
            EXPECT_NEAR(sx, wantX, 1e-4) << what;
            EXPECT_NEAR(sy, wantY, 1e-4) << what;
        }
    }
    // A coordinate a turn sends to -0 adds nothing: the origin turned a
    // quarter about itself lies at +0, on pixel 0.
    const projection::Lens quarter = projection::TurnedLens({90, 0}, 0, 0, 0);
    float sx, sy;
    projection::Project(quarter, 0.0f, -0.0f, 0.0f, sx, sy);
    EXPECT_EQ(sx, 0.0f);
    // -0 compares equal to 0, so the sign needs a check of its own.
    EXPECT_FALSE(std::signbit(sx));
    EXPECT_EQ(sy, 0.0f);
    EXPECT_FALSE(std::signbit(sy));
    EXPECT_EQ(PixelOf(sx, sy), (Point{0, 0}));
    // No turn is the fixed view itself; a whole turn is no turn.
    EXPECT_FALSE(projection::TurnedLens({}, 1, 2, 3).turned);
    // Angles are brought into the range above -180 up to and including 180: 190 - 360 = -170,
    // while -540 gives 180 and not -180. A whole turn backwards must give +0.
    EXPECT_EQ(WithinHalfTurn(360), 0.0);
    EXPECT_FALSE(std::signbit(WithinHalfTurn(-360)));
    EXPECT_EQ(WithinHalfTurn(-540), 180.0);
    EXPECT_EQ(WithinHalfTurn(190), -170.0);
}

TEST(Clear, FillsWithInfoBackgroundAndLeavesTheLastColumnAndRowBlack)
{
    EngineFixture f;
    // The pen is moved away from its starting place first, so that the last check can tell that
    // clearing leaves it there.
    f.host.canvas.MoveTo({7, 9});
    f.fractal.Clear();
    const Canvas& c = f.host.canvas;
    EXPECT_EQ(c.Pixel(0, 0), clInfoBk);
    EXPECT_EQ(c.Pixel(634, 501), clInfoBk);
    // The rectangle's right and bottom outline falls on column 635 and row 502 of the 636 x 503
    // canvas; its left and top outline lies outside.
    EXPECT_EQ(c.Pixel(635, 0), clBlack);
    EXPECT_EQ(c.Pixel(0, 502), clBlack);
    EXPECT_EQ(c.PenPos(), (Point{7, 9}));
}

// What one preset must give: the pixel it starts from, its first and last line ends, the number of
// lines, and the angles the turtle is left with.
struct PresetRow {
    Point start;
    std::vector<Point> firstFive;
    Point last;
    size_t lines;
    int32_t heading, pitch;
};

TEST(Presets, EachDrawsItsCurve)
{
    // The line counts are the moves in the word to the power of the iterations: preset 0 has three
    // F and 5 levels, 3^5 = 243; preset 7 has two and 9 levels, 2^9 = 512. Ends beyond the canvas,
    // such as x = -31, are recorded like the others.
    const PresetRow table[8] = {
        {{318, 131}, {{346, 172}, {374, 182}, {346, 172}, {374, 152}, {402, 162}}, {346, 472}, 243, 0, -90},
        {{318, 131}, {{346, 120}, {374, 109}, {346, 78}, {374, 88}, {402, 128}}, {346, 290}, 243, 0, -45},
        {{576, 429}, {{558, 441}, {576, 467}, {558, 480}, {540, 473}, {558, 480}}, {-31, 31}, 1024, 0, -90},
        {{318, 31}, {{294, 48}, {317, 82}, {340, 91}, {316, 83}, {339, 92}}, {318, 431}, 256, 0, 90},
        {{438, 177}, {{445, 187}, {453, 190}, {447, 188}, {441, 194}, {447, 196}}, {257, 358}, 512, -90, 270},
        {{459, 86}, {{318, 185}, {156, 147}, {134, 259}, {275, 422}, {438, 206}}, {156, 227}, 512, -60, -74},
        {{149, 400}, {{146, 402}, {145, 404}, {142, 400}, {142, 403}, {145, 404}}, {446, 105}, 19683, 0, -68},
        {{468, 109}, {{355, 188}, {224, 238}, {197, 212}, {300, 262}, {436, 340}}, {199, 215}, 512, 242, -270},
    };
    EngineFixture f;
    // The second 7 draws over its own result, which leaves heading 242 and pitch -270: neither may
    // carry over into the next drawing.
    for (int index : {3, 0, 1, 2, 4, 5, 6, 7, 7}) {  // each after some other drawing
        const PresetRow& row = table[index];
        f.host.ends.clear();
        f.fractal.LoadPreset(static_cast<uint32_t>(index));
        // Must hold before going on, as the next checks read the first five ends and the last one.
        ASSERT_EQ(f.host.ends.size(), row.lines) << index;
        EXPECT_EQ(std::vector<Point>(f.host.ends.begin(), f.host.ends.begin() + 5), row.firstFive) << index;
        EXPECT_EQ(f.host.ends.back(), row.last) << index;
        EXPECT_EQ(f.fractal.heading, row.heading) << index;
        EXPECT_EQ(f.fractal.pitch, row.pitch) << index;
        EXPECT_TRUE(f.host.messages.empty());
        // The start pixel: where the intake put the pen.
        f.fractal.Project(kPresets[index].x, kPresets[index].y, kPresets[index].z);
        // The walk has moved the screen position on, so the start is projected afresh. The casts
        // cut towards zero: preset 0 starts at (318.198, 131.802), pixel (318, 131).
        EXPECT_EQ((Point{static_cast<int32_t>(f.fractal.screenX), static_cast<int32_t>(f.fractal.screenY)}), row.start);
    }
}

TEST(Presets, LoadingWritesTheFieldsAndOutOfRangeDoesNothing)
{
    EngineFixture f;
    f.fractal.LoadPreset(0);
    EXPECT_EQ(f.host.fields, (std::array<std::string, 8>{"++F**F--F", "5", "30", "90", "0", "450", "450", "45"}));
    f.fractal.LoadPreset(7);
    EXPECT_EQ(f.host.fields, (std::array<std::string, 8>{"F++**F", "9", "120", "151", "-100", "530", "450", "45"}));
    const auto raster = f.host.canvas.Raster();
    const size_t lines = f.host.ends.size();
    // 8 is the first index past the table, and the largest unsigned value would be -1 if taken as
    // signed. Fields, canvas, recorded lines and messages must all stay as preset 7 left them.
    for (uint32_t index : {8u, 9u, 0xFFFFFFFFu}) f.fractal.LoadPreset(index);
    EXPECT_EQ(f.host.fields[0], "F++**F");
    EXPECT_EQ(f.host.canvas.Raster(), raster);
    EXPECT_EQ(f.host.ends.size(), lines);
    EXPECT_TRUE(f.host.messages.empty());
}

TEST(Walk, WorkedCases)
{
    struct Case {
        const char* name;
        std::string word, iterations, alpha, beta;
        std::vector<Point> ends;  // all of them, or the first few when `count` is set
        size_t count;
        int32_t heading, pitch;
    };
    // Zero and negative iterations walk the word once, like 1. Turns inside nested copies add up:
    // "F+F" at two levels turns once in each inner word and once between them, 3 x 90 = 270.
    // Angles keep the remainder by 360 with the sign of the dividend, so 999 gives 279 to the left
    // and -279 to the right. In the last case 2 x 2147483647 wraps in 32 bits to -2; reducing
    // after the first turn leads there too, as 127 + 2147483647 wraps to -2147483522, whose
    // remainder is -2.
    const Case cases[] = {
        {"iterations 0", "++F**F--F", "0", "90", "45", {{346, 172}, {374, 182}, {346, 172}}, 3, 0, -90},
        {"iterations 1", "++F**F--F", "1", "90", "45", {{346, 172}, {374, 182}, {346, 172}}, 3, 0, -90},
        {"negative iterations", "++F**F--F", "-3", "90", "45", {{346, 172}, {374, 182}, {346, 172}}, 3, 0, -90},
        {"two levels",
         "++F**F--F",
         "2",
         "-90",
         "-45",
         {{290, 151}, {261, 141}, {290, 151}, {261, 111}, {233, 101}},
         9,
         0,
         0},
        {"alpha 999 left", "+F", "1", "999", "0", {{292, 181}}, 1, 279, 0},
        {"alpha 999 right keeps the dividend's sign", "-F", "1", "999", "0", {{334, 139}}, 1, -279, 0},
        {"F at any depth is one line", "F", "9", "90", "45", {{290, 151}}, 1, 0, 0},
        {"turns at every level", "F+F", "2", "90", "0", {}, 4, 270, 0},
        {"turns once at one level", "F+F", "1", "90", "0", {}, 2, 90, 0},
        {"turn alone", "+", "5", "400", "0", {}, 0, 40, 0},
        {"four turns left", "++++", "1", "90", "0", {}, 0, 0, 0},
        {"four turns right", "++++", "1", "-90", "0", {}, 0, 0, 0},
        {"empty word", "", "3", "90", "45", {}, 0, 0, 0},
        {"huge turns wrap", "++", "1", "2147483647", "0", {}, 0, -2, 0},
    };
    for (const Case& c : cases) {
        EngineFixture f;
        f.SetFields(c.word, c.iterations, "30", c.alpha, c.beta, "0", "450", "450");
        f.Press();
        EXPECT_TRUE(f.host.messages.empty()) << c.name;
        ASSERT_EQ(f.host.ends.size(), c.count) << c.name;
        // Only as many ends as the case lists are compared; the count above covers the rest.
        EXPECT_EQ(std::vector<Point>(f.host.ends.begin(), f.host.ends.begin() + c.ends.size()), c.ends) << c.name;
        EXPECT_EQ(f.fractal.heading, c.heading) << c.name;
        EXPECT_EQ(f.fractal.pitch, c.pitch) << c.name;
    }
}

// With both angles at 0 a move adds the step to x and to z alike, so (0, 450, 450) becomes (30,
// 450, 480). The pen then stands on the projected point with its fractions cut off.
TEST(Walk, OneMoveAdvancesTheTurtleByAFullStep)
{
    EngineFixture f;
    f.SetFields("F", "1", "30", "0", "0", "0", "450", "450");
    f.Press();
    EXPECT_EQ(f.fractal.x, 30.0f);
    EXPECT_EQ(f.fractal.y, 450.0f);
    EXPECT_EQ(f.fractal.z, 480.0f);
    EXPECT_FLOAT_EQ(f.fractal.screenX, 290.00726f);
    EXPECT_FLOAT_EQ(f.fractal.screenY, 151.54134f);
    EXPECT_EQ(f.host.canvas.PenPos(), (Point{290, 151}));
}

TEST(Walk, ReportsProgressBetweenLinesAndStopsWhenTheHostSaysSo)
{
    EngineFixture f;
    f.host.SetPresetFields(6);
    f.Press();
    const std::vector<Point> whole = f.host.ends;
    // The division drops the remainder: lines after the last full interval bring no further call.
    ASSERT_EQ(f.host.checks.size(), 19683 / kWalkCheckInterval);
    EXPECT_EQ(f.host.checks.front(), kWalkCheckInterval);
    EXPECT_EQ(f.host.lastTotal, 19683.0);

    // Press empties the recorded ends but not the checks, so these are cleared by hand.
    f.host.checks.clear();
    // The host refuses as soon as the count reaches this number, so the walk ends after exactly
    // two intervals, on its second call.
    f.host.stopAfter = 2 * kWalkCheckInterval;
    f.Press();
    EXPECT_EQ(f.host.ends.size(), 2 * kWalkCheckInterval);
    EXPECT_EQ(f.host.checks.size(), 2u);
    EXPECT_EQ(f.host.ends, std::vector<Point>(whole.begin(), whole.begin() + 2 * kWalkCheckInterval));
    // The turtle stands where the last drawn line ended.
    f.fractal.Project(f.fractal.x, f.fractal.y, f.fractal.z);
    EXPECT_EQ(static_cast<int32_t>(f.fractal.screenX), f.host.ends.back().x);
    EXPECT_EQ(static_cast<int32_t>(f.fractal.screenY), f.host.ends.back().y);
}

TEST(Walk, LinesTotalCountsMovesToThePowerOfTheLevels)
{
    EngineFixture f;
    // A level of 0 counts as one, hence 2 lines for "FF". A word without F has none at any depth.
    // 60^9 is about 10^16, which a double still holds exactly because of its many factors of two.
    const std::pair<std::vector<std::string>, double> cases[] = {
        {{"FF+F", "3"}, 27.0},
        {{"FF", "0"}, 2.0},
        {{"+", "9"}, 0.0},
        {{std::string(60, 'F'), "9"}, std::pow(60.0, 9)},
    };
    for (const auto& [fields, total] : cases) {
        f.SetFields(fields[0], fields[1], "1", "0", "0", "0", "0", "0");
        // Only the intake runs: the total is known without a walk, and the last case would be far
        // too long to draw.
        f.fractal.ReadParameters();
        EXPECT_EQ(f.fractal.LinesTotal(), total) << fields[0];
    }
}

TEST(Walk, TooDeepAWalkFailsBeforeDrawing)
{
    EngineFixture f;
    f.SetFields("F", "2147483647", "30", "0", "0", "0", "450", "450");
    f.fractal.Clear();
    f.fractal.ReadParameters();
    // The depth is refused before the first move, so the turtle still stands at the x the intake
    // gave it.
    EXPECT_THROW(f.fractal.Draw(), EStackOverflow);
    EXPECT_TRUE(f.host.ends.empty());
    EXPECT_EQ(f.fractal.x, 0.0f);

    f.SetFields("F", "100000", "30", "0", "0", "0", "450", "450");
    f.Press();  // deep, but one line
    EXPECT_EQ(f.host.ends.size(), 1u);
}

TEST(Walk, FloatingPointFaultsStopTheDrawingWithTheTurtleAsFarAsItGot)
{
    EngineFixture f;
    f.SetFields("F", "1", "1e38", "0", "0", "0", "0", "0");
    f.fractal.ReadParameters();
    // The turtle would leave the single-precision range.
    f.fractal.x = 3.3e38f;
    // 3.3e38 + 1e38 exceeds the largest single, about 3.4e38. The sum is refused before it is
    // stored, so x keeps its old value.
    EXPECT_THROW(f.fractal.Draw(), EOverflow);
    EXPECT_EQ(f.fractal.x, 3.3e38f);
    EXPECT_TRUE(f.host.ends.empty());

    // A projected point beyond 64-bit integers cannot become a pixel; the
    // move itself has happened.
    f.fractal.x = -1e19f;
    EXPECT_THROW(f.fractal.Draw(), EInvalidOp);
    // z has grown from 0 by a single step, which also shows that the earlier failed move left it
    // alone.
    EXPECT_EQ(f.fractal.z, 1e38f);
    EXPECT_TRUE(f.host.ends.empty());
}

// ---- Intake ---------------------------------------------------------------

TEST(Intake, ForeignCharactersAreRejectedAndNothingElseIsTouched)
{
    // A space, a small letter, a digit and bytes outside ASCII: one such character anywhere spoils
    // the whole word.
    for (const char* word : {"F F", "f", "F1", "F\xC4\x8D"}) {
        EngineFixture f;
        // A finished drawing comes first, so that there is a turtle, a pen and a picture to find
        // unchanged.
        f.fractal.LoadPreset(0);
        const auto raster = f.host.canvas.Raster();
        const float x = f.fractal.x;
        const Point pen = f.host.canvas.PenPos();
        f.host.fields[0] = word;
        f.host.ends.clear();
        f.fractal.ReadParameters();
        f.fractal.Draw();
        EXPECT_EQ(f.host.messages, std::vector<std::string>{"Wrong L_system !!!"}) << word;
        EXPECT_TRUE(f.fractal.invalid);
        // The refused word is stored all the same; the invalid flag, not the old word, marks the
        // refusal.
        EXPECT_STREQ(f.fractal.word.get(), word);
        EXPECT_EQ(f.fractal.x, x);
        EXPECT_EQ(f.host.canvas.PenPos(), pen);
        EXPECT_EQ(f.host.canvas.Raster(), raster);
        EXPECT_TRUE(f.host.ends.empty());
    }
}

// The intake converts alpha, beta, step, iterations, x, y and z, in that order, and values taken
// before the failure stay. An empty step, for example, leaves alpha 11 and beta 13 from the new
// fields but step 30 and all that follows from preset 0.
TEST(Intake, ConvertsTheFieldsInItsOwnOrderAndStopsAtTheFirstFailure)
{
    // Which field fails first decides which values are new.
    struct Case {
        int field;  // index into the host's fields
        bool alpha, beta, step, iterations, x, y;
    };
    const Case cases[] = {
        {3, false, false, false, false, false, false},  // Edit4
        {7, true, false, false, false, false, false},   // Edit8
        {2, true, true, false, false, false, false},    // Edit3
        {1, true, true, true, false, false, false},     // Edit2
        {4, true, true, true, true, false, false},      // Edit5
        {5, true, true, true, true, true, false},       // Edit6
        {6, true, true, true, true, true, true},        // Edit7
    };
    for (const Case& c : cases) {
        EngineFixture f;
        f.fractal.LoadPreset(0);  // ends at (-30, 450, 780), heading 0, pitch -90
        const auto raster = f.host.canvas.Raster();
        f.SetFields("F", "2", "7", "11", "13", "1", "2", "3");
        f.host.fields[c.field] = c.field == 1 ? "-" : "";
        f.fractal.ReadParameters();
        EXPECT_EQ(f.host.messages, std::vector<std::string>{"Some incorrect data !!!"}) << c.field;
        EXPECT_FALSE(f.fractal.invalid);
        EXPECT_STREQ(f.fractal.word.get(), "F");
        EXPECT_EQ(f.fractal.alpha, c.alpha ? 11 : 90);
        // 0 in every case, as the preset also ended on heading 0.
        EXPECT_EQ(f.fractal.heading, 0);
        EXPECT_EQ(f.fractal.beta, c.beta ? 13 : 45);
        // The pitch goes back to 0 together with a converted beta; if beta fails, the -90 left by
        // the preset remains.
        EXPECT_EQ(f.fractal.pitch, c.beta ? 0 : -90);
        EXPECT_EQ(f.fractal.step, c.step ? 7.0f : 30.0f);
        EXPECT_EQ(f.fractal.iterations, c.iterations ? 2.0f : 5.0f);
        EXPECT_EQ(f.fractal.x, c.x ? 1.0f : -30.0f);
        EXPECT_EQ(f.fractal.y, c.y ? 2.0f : 450.0f);
        // z is converted last, so whichever field fails, it keeps the preset's value.
        EXPECT_EQ(f.fractal.z, 780.0f);
        EXPECT_EQ(f.host.canvas.Raster(), raster) << "the intake must not clear on failure";
        EXPECT_EQ(f.host.canvas.PenPos(), (Point{346, 472}));
    }
}

TEST(Intake, NothingIsDrawnAfterSomeIncorrectData)
{
    // Preset 0, then the step emptied and the draw button pressed: the button
    // clears, the intake fails, and the half-updated state is not drawn.
    EngineFixture f;
    f.fractal.LoadPreset(0);
    f.host.fields[2] = "";
    f.Press();
    EXPECT_EQ(f.host.messages, std::vector<std::string>{"Some incorrect data !!!"});
    EXPECT_TRUE(f.host.ends.empty());
    // The expected picture is built on a separate canvas with the fill alone, so a single stray
    // line pixel would show as a difference.
    Canvas cleared(636, 503);
    cleared.SetBrushColor(clInfoBk);
    cleared.Rectangle(-10, -10, 636, 503);
    EXPECT_EQ(f.host.canvas.Raster(), cleared.Raster());

    // A good intake draws again.
    f.host.fields[2] = "30";
    f.Press();
    EXPECT_EQ(f.host.ends.size(), 243u);
}

TEST(Intake, FloatingPointFaultsGiveSomeIncorrectData)
{
    // 1e39 does not fit a single. 1e19 does, but projects to about -9.4e18 across, below the
    // 64-bit limit of about -9.22e18.
    const std::vector<std::string> fields[] = {
        {"F", "1", "30", "0", "0", "1e39", "0", "0"},  // start beyond single precision
        {"F", "1", "30", "0", "0", "1e19", "0", "0"},  // projected start beyond 64-bit pixels
        {"F", "1", "1e39", "0", "0", "0", "0", "0"},
        {"F", "1", "30", "0", "0", "0", "0", "-1e39"},
    };
    for (const auto& v : fields) {
        EngineFixture f;
        f.SetFields(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
        f.Press();
        EXPECT_EQ(f.host.messages, std::vector<std::string>{"Some incorrect data !!!"}) << v[5];
        EXPECT_TRUE(f.host.ends.empty());
    }
}

TEST(Intake, AcceptedForms)
{
    EngineFixture f;
    // "$5A" is hexadecimal for 90, a leading space is skipped, "1e2" is 100, and a lone point
    // reads as 0.
    f.SetFields(std::string(60, 'F'), "0", "2.5", "$5A", " 90", "-1", "1e2", ".");
    f.fractal.ReadParameters();
    EXPECT_TRUE(f.host.messages.empty());
    EXPECT_EQ(std::strlen(f.fractal.word.get()), 60u);
    EXPECT_EQ(f.fractal.iterations, 0.0f);
    EXPECT_EQ(f.fractal.step, 2.5f);
    EXPECT_EQ(f.fractal.alpha, 90);
    EXPECT_EQ(f.fractal.beta, 90);
    EXPECT_EQ(f.fractal.x, -1.0f);
    EXPECT_EQ(f.fractal.y, 100.0f);
    EXPECT_EQ(f.fractal.z, 0.0f);

    // This setting is shared by the whole program, so it is put back before the test ends;
    // otherwise later tests would fail on texts such as "2.5".
    DecimalSeparator = ',';
    f.SetFields("F", "1", "2,5", "0", "0", "0", "0", "0");
    f.fractal.ReadParameters();
    EXPECT_EQ(f.fractal.step, 2.5f);
    f.SetFields("F", "1", "2.5", "0", "0", "0", "0", "0");
    f.fractal.ReadParameters();
    DecimalSeparator = '.';
    // Exactly one message: "2,5" was taken while the comma was in force, and "2.5" was then
    // refused.
    EXPECT_EQ(f.host.messages, std::vector<std::string>{"Some incorrect data !!!"});
}

TEST(Intake, EmptyWordClearsAndPlacesThePen)
{
    EngineFixture f;
    f.SetFields("", "5", "30", "90", "45", "0", "450", "450");
    f.Press();
    EXPECT_TRUE(f.host.messages.empty());
    EXPECT_TRUE(f.host.ends.empty());
    EXPECT_EQ(f.host.canvas.PenPos(), (Point{318, 131}));
    // Placing the pen lights nothing, so the start pixel still has the background colour.
    EXPECT_EQ(f.host.canvas.Pixel(318, 131), clInfoBk);
}

}  // namespace
