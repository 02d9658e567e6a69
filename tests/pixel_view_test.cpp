// SPDX-License-Identifier: GPL-3.0-or-later
// A view's pixels, worked out by hand: the product and the sum each rounded,
// then the single-precision store, then the truncation and its 32-bit wrap.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/pixel_view.h"
#include "platform/errors.h"

namespace {

TEST(PixelView, FormsThePixelsWorkedOutByHand)
{
    struct Case {
        PixelView view;
        float screenX, screenY;
        Point pixel;
        const char* why;
    };
    const Case cases[] = {
        {{1, 0, 0}, -93.96926f, 318.99f, {-93, 318}, "1:1: the projection truncated"},
        {{1, 0.99999999, -0.99999999}, 0, 0, {1, -1}, "the offset rounds to 1 in single precision"},
        {{3, 0, 0}, 0.33333334f, -0.33333334f, {1, -1}, "3 x 0.33333334 = 1.00000003 stores as 1"},
        {{1, -1000.5, -0.75}, 0.25f, 0.5f, {-1000, 0}, "negative offsets truncate toward zero"},
        {{0x1p-20, 0, 0}, 3e6f, -3e6f, {2, -2}, "shrunk 2^20: 2.86"},
        {{0x1p20, 0, 0}, 0.001f, -0.001f, {1048, -1048}, "magnified 2^20: 1048.576"},
        {{1, 0x1p32, 0}, 512, 0, {512, 0}, "2^32 + 512 keeps its low 32 bits"},
        {{2, 0, 0}, 1.5e9f, -1.5e9f, {-1294967296, 1294967296}, "3e9 wraps past 2^31"},
        {{1, -0x1p63, 0}, 0, 0, {0, 0}, "-2^63 is the last value that truncates"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.view.PixelOf(c.screenX, c.screenY), c.pixel) << c.why;

    EXPECT_THROW(PixelView({0x1p100, 0, 0}).PixelOf(1e30f, 0), EOverflow) << "past single precision";
    EXPECT_THROW(PixelView({1, 1e19, 0}).PixelOf(0, 0), EInvalidOp) << "past 2^63";
    EXPECT_THROW(PixelView({1, 0, 0x1p63}).PixelOf(0, 0), EInvalidOp) << "2^63 itself, in y";
}

TEST(PixelView, CoordinatesBelowTheLimitKeepViewedValuesBelowTwoToThe62)
{
    for (const PixelView& view : {PixelView{1, 0, 0}, PixelView{0x1p40, -0x1p61, 0}, PixelView{0x1p-30, 5, 5}}) {
        const double limit = view.CoordinateLimit(0x1p60);
        const float c = static_cast<float>(limit) * 0.999f;
        // The largest projection of such a coordinate: every axis at it.
        const double worst = view.scale * (3 * double{c}) + std::fabs(view.offsetX);
        EXPECT_LT(worst, 0x1p62) << view.scale;
    }
    EXPECT_EQ(PixelView({1, 0x1p62, 0}).CoordinateLimit(0x1p60), 0) << "no room: every move is checked";
    EXPECT_EQ(PixelView({0x1p-30, 0, 0}).CoordinateLimit(0x1p60), 0x1p60);
}

}  // namespace
