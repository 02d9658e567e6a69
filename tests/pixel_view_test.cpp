// SPDX-License-Identifier: GPL-3.0-or-later
// A view's pixels, worked out by hand: the product and the sum each rounded,
// then the single-precision store, then the truncation, never wrapped; and
// the faults, which are those of the 1:1 pixel whatever the view.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera/pixel_view.h"
#include "platform/errors.h"

namespace {

TEST(PixelView, FormsThePixelsWorkedOutByHand)
{
    struct Case {
        PixelView view;
        float screenX, screenY;
        FarPoint pixel;
        const char* why;
    };
    const Case cases[] = {
        {{1, 0.99999999, -0.99999999}, 0, 0, {1, -1}, "the offset rounds to 1 in single precision"},
        {{3, 0, 0}, 0.33333334f, -0.33333334f, {1, -1}, "3 x 0.33333334 = 1.00000003 stores as 1"},
        {{1, -1000.5, -0.75}, 0.25f, 0.5f, {-1000, 0}, "negative offsets truncate toward zero"},
        {{0x1p-20, 0, 0}, 3e6f, -3e6f, {2, -2}, "shrunk 2^20: 2.86"},
        {{0x1p20, 0, 0}, 0.001f, -0.001f, {1048, -1048}, "magnified 2^20: 1048.576"},
        {{1, 0x1p32, 0}, 512, 0, {0x1p32 + 512, 0}, "2^32 + 512 stays where it lies"},
        {{2, 0, 0}, 1.5e9f, -1.5e9f, {3e9, -3e9}, "3e9 does not wrap past 2^31"},
        {{0x1p32, 0, -0x1p64}, 0x1p62f, 0, {0x1p94, -0x1p64}, "far beyond 64 bits, kept whole"},
        {{0.5, 0, 0}, 0x1.fffffep62f, 0, {0x1.fffffep61, 0}, "the largest value 1:1 can truncate, halved"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.view.PixelOf(c.screenX, c.screenY), c.pixel) << c.why;

    // What faults at 1:1 faults through every view, and nothing else does.
    EXPECT_THROW(PixelView({0x1p-30, 0, 0}).PixelOf(0x1p63f, 0), EInvalidOp) << "2^63 at 1:1, shrunk";
    EXPECT_THROW(PixelView({2, 5, 5}).PixelOf(0, -0x1p64f), EInvalidOp) << "past -2^63 at 1:1, in y";
    EXPECT_NO_THROW(PixelView({0x1p32, 0x1p64, 0x1p64}).PixelOf(-0x1p63f, -0x1p63f)) << "-2^63 truncates";
}

TEST(PixelView, KeepsViewedValuesWithinItsBounds)
{
    EXPECT_TRUE(PixelView({0x1p32, 0x1p64, -0x1p64}).IsValid());
    for (const PixelView& view : {PixelView{0x1p33, 0, 0}, PixelView{0, 0, 0}, PixelView{-1, 0, 0},
                                  PixelView{1, 0x1p65, 0}, PixelView{1, 0, NAN}, PixelView{INFINITY, 0, 0}})
        EXPECT_FALSE(view.IsValid()) << view.scale << " " << view.offsetX << " " << view.offsetY;
}

}  // namespace
