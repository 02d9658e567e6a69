// SPDX-License-Identifier: GPL-3.0-or-later
// The sight's rules, which the window and the page share, and the caption's
// figures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/camera/sight_caption.h"
#include "engine/camera/sight_control.h"

namespace {

TEST(SightControl, BoundsSnapsAndWholeTurns)
{
    SightControl s;
    EXPECT_FALSE(s.Change({{1 + 1e-12, 1e-9, -1e-9}, {360, -720}}, true)) << "a rounding from 1:1 is 1:1";
    EXPECT_FALSE(s.History().CanGoBack());
    EXPECT_TRUE(s.Change({{0x1p40, 0x1p70, -0x1p70}, {190, -181}}, true));
    EXPECT_EQ(s.View(), (PixelView{kMaxViewScale, 0x1p60, -0x1p60}));
    EXPECT_EQ(s.CurrentTurn(), (Turn{-170, 179}));
    EXPECT_TRUE(s.Back());
    EXPECT_EQ(s.Now(), Sight{});
    EXPECT_TRUE(s.Forward());
    EXPECT_FALSE(s.Forward());
}

TEST(SightControl, ZoomKeepsThePointAndADragVisitsOnlyWhereItEnds)
{
    SightControl s;
    ASSERT_TRUE(s.ZoomAt(100, 50, 2));
    EXPECT_EQ(s.View(), (PixelView{2, -100, -50}));  // 2·100 − 100 = 100: the point stays
    s.Drag(10, 0, false);
    s.Drag(20, 5, false);
    EXPECT_EQ(s.View(), (PixelView{2, -80, -45}));
    s.Drag(30, 5, true);
    EXPECT_EQ(s.View(), (PixelView{2, -70, -45}));
    s.TurnDrag(20, -10, true);
    EXPECT_EQ(s.CurrentTurn(), (Turn{10, -5}));
    s.Back();
    EXPECT_EQ(s.Now(), (Sight{{2, -70, -45}, {}}));
    s.Back();
    EXPECT_EQ(s.View(), (PixelView{2, -100, -50})) << "the drag's steps were not visited";
}

// Notches make whole powers of the notch exactly, however many, and the
// caption and the command line say them plainly.
TEST(SightControl, NotchesKeepTheScaleAWholePowerOfTheNotch)
{
    SightControl s;
    for (int i = 0; i < 16; ++i) s.ZoomAt(318, 251, SightControl::kNotch);
    EXPECT_EQ(s.View().scale, 256);
    for (int i = 0; i < 17; ++i) s.ZoomAt(10, 20, 1 / SightControl::kNotch);
    EXPECT_EQ(s.View().scale, std::sqrt(0.5));
    for (int i = 0; i < 81; ++i) s.ZoomAt(0, 0, 1 / SightControl::kNotch);
    EXPECT_EQ(s.View().scale, kMinViewScale);
    s.ZoomAt(0, 0, 1.3);  // a pinch's factor stays as it is
    EXPECT_EQ(s.View().scale, kMinViewScale * 1.3);
}

TEST(SightControl, TheHistoryKeepsTheLastHundred)
{
    SightControl s;
    for (int i = 1; i <= 150; ++i) s.Pan(1, 0);
    int back = 0;
    while (s.Back()) ++back;
    EXPECT_EQ(back, 99);
    EXPECT_EQ(s.View().offsetX, 51);
}

TEST(SightControl, OpenTakesAValidSightAsItIs)
{
    SightControl s;
    // Beyond what a view may be, or beyond the bounds of a user's zoom (a
    // notch in from 2^32 would go out to 2^24).
    for (double scale : {0x1p33, 0x1p32, 0x1p24 * 1.0001, 1e-300, 0x1p-41})
        EXPECT_FALSE(s.Open({{scale, 0, 0}, {}})) << scale;
    EXPECT_FALSE(s.Open({{1, 0, 0}, {NAN, 0}}));
    EXPECT_EQ(s.Now(), Sight{});
    EXPECT_TRUE(s.Open({{0x1p24, 0x1p64, 0}, {540, 0}}));
    EXPECT_EQ(s.Now(), (Sight{{0x1p24, 0x1p64, 0}, {180, 0}}));
    EXPECT_TRUE(s.Open({{0x1p-40, 0, 0}, {}}));
}

TEST(SightCaption, FiguresInTheLocalesSeparators)
{
    const NumberStyle sk{",", "\u00a0"}, c{".", ""};
    struct Case {
        double value;
        int decimals;
        const NumberStyle& style;
        const char* text;
    } cases[] = {
        {1.41421356, 2, sk, "1,41"}, {2.5, 2, c, "2.5"},
        {1024, 0, sk, "1\u00a0024"}, {1099511627776, 0, c, "1099511627776"},
        {0.125, 2, c, "0.13"},  // a tie goes away from zero
        {9.995, 2, c, "9.99"},  // 9.99499999… exactly
        {9.9951, 2, c, "10"},        {179.96, 1, c, "180"},
        {-0.04, 1, c, "0"},          {-12.25, 1, c, "-12.3"},
    };
    for (const Case& k : cases) EXPECT_EQ(FixedText(k.value, k.decimals, k.style), k.text) << k.value;

    const CaptionWords words;
    EXPECT_EQ(SightCaption({{2, 0, 0}, {-0.04, 179.5}}, true, words, sk),
              "Izometria – otočená 0°, 179,5° – 2× (náhľad)");
    EXPECT_EQ(SightCaption({{1.0 / 1024, 0, 0}, {-37.5, 0}}, false, words, sk),
              "Izometria – otočená −37,5°, 0° – 1:1\u00a0024");
    EXPECT_EQ(SightCaption({{1, 5, 0}, {}}, false, {"Isometric", "turned", "1:1, moved", "preview"}, c),
              "Isometric – 1:1, moved");
}

}  // namespace
