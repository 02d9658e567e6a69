// SPDX-License-Identifier: GPL-3.0-or-later
// The box of a whole drawing, from summaries or a walk: it holds every
// projection the drawing makes, and is close to theirs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/camera/projection.h"
#include "engine/curve/drawing_bounds.h"
#include "engine/curve/fractal.h"
#include "replay/headless_host.h"

namespace {

// Every projection of a walk, boxed.
class Boxing : public MoveSink {
public:
    void MovedTo(float x, float y, float z) override
    {
        float sx, sy;
        projection::Project(projection::View(), x, y, z, sx, sy);
        box.left = std::min<double>(box.left, sx), box.right = std::max<double>(box.right, sx);
        box.top = std::min<double>(box.top, sy), box.bottom = std::max<double>(box.bottom, sy);
    }
    ScreenBox box;
};

TEST(DrawingBounds, HoldEveryProjectionOfTheDrawing)
{
    struct Case {
        const char* word;
        const char* iterations;
        const char* step;
        const char* alpha;
        BoundsFrom from;
    } cases[] = {
        {"F++**F--**F", "9", "3", "120", BoundsFrom::Walk},                            // small: walked at once
        {"F+FF-F*F/FF+F-F", "7", "3", "90", BoundsFrom::Summaries},                    // 2.1·10^6 lines
        {"FFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", "5", "120", "151", BoundsFrom::Summaries},  // straight, 2.4·10^7
    };
    for (const Case& c : cases) {
        HeadlessHost host;
        host.SetPresetFields(7);
        host.SetFieldText(Field::Edit1, c.word);
        host.SetFieldText(Field::Edit2, c.iterations);
        host.SetFieldText(Field::Edit3, c.step);
        host.SetFieldText(Field::Edit4, c.alpha);
        Fractal fractal(host);
        fractal.ReadParameters();
        ScreenBox box{};
        EXPECT_EQ(DrawingBounds(fractal.Start(), fractal.TheCamera().lens, 20'000'000, box), c.from) << c.word;

        Boxing walked;
        walked.box = {fractal.screenX, fractal.screenY, fractal.screenX, fractal.screenY};
        fractal.SetMoveSink(&walked);
        fractal.Draw();
        EXPECT_LE(box.left, walked.box.left) << c.word;
        EXPECT_LE(box.top, walked.box.top) << c.word;
        EXPECT_GE(box.right, walked.box.right) << c.word;
        EXPECT_GE(box.bottom, walked.box.bottom) << c.word;
        // Narrowed by looking into the subtrees: within a thousandth of the
        // drawing's own, straight or folded.
        const double width = walked.box.right - walked.box.left, height = walked.box.bottom - walked.box.top;
        const double slack = std::max(width, height) / 1000 + 1;
        EXPECT_LE(box.right - box.left, width + slack) << c.word;
        EXPECT_LE(box.bottom - box.top, height + slack) << c.word;
    }
}

// Straight runs, whose projections the box's corners come closest to: the
// corners are rounded to single precision as the walk rounds every
// projection, so that none falls outside by a part of a float spacing.
TEST(DrawingBounds, HoldEveryProjectionOfStraightRuns)
{
    int summarised = 0;
    for (const char* step : {"1", "0.3", "7", "-0.001"}) {
        for (const char* x : {"0", "-1970360", "12345.5"}) {
            HeadlessHost host;
            host.fields = {"FF", "21", step, "0", x, "450", "450", "0"};
            Fractal fractal(host);
            fractal.ReadParameters();
            ScreenBox box{};
            summarised +=
                DrawingBounds(fractal.Start(), fractal.TheCamera().lens, 20'000'000, box) == BoundsFrom::Summaries;
            Boxing walked;
            walked.box = {fractal.screenX, fractal.screenY, fractal.screenX, fractal.screenY};
            fractal.SetMoveSink(&walked);
            fractal.Draw();
            const std::string what = std::string("step ") + step + " from " + x;
            EXPECT_LE(box.left, walked.box.left) << what;
            EXPECT_LE(box.top, walked.box.top) << what;
            EXPECT_GE(box.right, walked.box.right) << what;
            EXPECT_GE(box.bottom, walked.box.bottom) << what;
        }
    }
    EXPECT_GT(summarised, 6);
}

TEST(DrawingBounds, AreUnknownForADrawingRefusedOrBeyondTheWorkAllowed)
{
    HeadlessHost host;
    host.SetFieldText(Field::Edit1, "F+X");
    Fractal refused(host);
    refused.ReadParameters();
    ScreenBox box{};
    EXPECT_EQ(DrawingBounds(refused.Start(), refused.TheCamera().lens, 20'000'000, box), BoundsFrom::Unknown);

    // Across powers of two at every level: no summary, and 10^9 lines.
    HeadlessHost wandering;
    wandering.SetPresetFields(7);
    wandering.SetFieldText(Field::Edit1, "F+F-F*F/F+F-F*F/F+F");
    wandering.SetFieldText(Field::Edit3, "3");
    Fractal fractal(wandering);
    fractal.ReadParameters();
    EXPECT_EQ(DrawingBounds(fractal.Start(), fractal.TheCamera().lens, 20'000'000, box), BoundsFrom::Unknown);
}

}  // namespace
