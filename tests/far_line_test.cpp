// SPDX-License-Identifier: GPL-3.0-or-later
// Lines between far pixels light exactly the pixels the rule gives the whole
// line, however far their ends lie: hand-worked lines, and random ones
// against a reference that finds each pixel with exact whole numbers of its
// own (multiplications and comparisons only).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "raster/canvas.h"
#include "vectors/vector_picture.h"

namespace {

using i128 = __int128;

// The sanitizers' builds run the random lines ten times slower, and take fewer.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kRandomLines = 10000;
#else
constexpr int kRandomLines = 200000;
#endif

using Pixels = std::set<std::pair<int64_t, int64_t>>;

// A whole number of any size, >= 0, in 32-bit limbs from the lowest.
struct Big {
    std::vector<uint64_t> limbs;

    static Big Of(i128 v)  // v >= 0
    {
        Big b;
        for (auto u = static_cast<unsigned __int128>(v); u != 0; u >>= 32) b.limbs.push_back(uint64_t(u & 0xFFFFFFFF));
        return b;
    }
    Big operator*(const Big& o) const
    {
        Big r;
        r.limbs.assign(limbs.size() + o.limbs.size() + 1, 0);
        for (size_t i = 0; i < limbs.size(); ++i) {
            uint64_t carry = 0;
            for (size_t j = 0; j < o.limbs.size() || carry != 0; ++j) {
                const uint64_t t = r.limbs[i + j] + carry + (j < o.limbs.size() ? limbs[i] * o.limbs[j] : 0);
                r.limbs[i + j] = t & 0xFFFFFFFF;
                carry = t >> 32;
            }
        }
        r.Trim();
        return r;
    }
    Big operator+(const Big& o) const
    {
        Big r;
        uint64_t carry = 0;
        for (size_t i = 0; i < std::max(limbs.size(), o.limbs.size()) || carry != 0; ++i) {
            const uint64_t t = carry + (i < limbs.size() ? limbs[i] : 0) + (i < o.limbs.size() ? o.limbs[i] : 0);
            r.limbs.push_back(t & 0xFFFFFFFF);
            carry = t >> 32;
        }
        r.Trim();
        return r;
    }
    bool operator<=(const Big& o) const
    {
        if (limbs.size() != o.limbs.size()) return limbs.size() < o.limbs.size();
        for (size_t i = limbs.size(); i-- > 0;)
            if (limbs[i] != o.limbs[i]) return limbs[i] < o.limbs[i];
        return true;
    }
    void Trim()
    {
        while (!limbs.empty() && limbs.back() == 0) limbs.pop_back();
    }
};

// The pixels the rule lights on a w x h area for the line from (x0, y0) to
// (x1, y1): pixel k of M is k steps along the major axis and s(k) along the
// minor one, s(k) the largest s with 2M s <= 2mk + M + bias - 1.
Pixels Reference(i128 x0, i128 y0, i128 x1, i128 y1, int w, int h)
{
    const i128 dx = x1 - x0, dy = y1 - y0;
    const i128 adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const bool xMajor = adx > ady;
    const i128 M = xMajor ? adx : ady, m = xMajor ? ady : adx;
    const int majorSign = (xMajor ? dx : dy) > 0 ? 1 : -1;
    const i128 minorDelta = xMajor ? dy : dx;
    const int minorSign = minorDelta < 0 ? -1 : 1, bias = minorDelta < 0 ? 1 : 0;
    const i128 majorStart = xMajor ? x0 : y0, minorStart = xMajor ? y0 : x0;
    const int majorLimit = xMajor ? w : h, minorLimit = xMajor ? h : w;
    Pixels lit;
    if (M == 0) return lit;
    const Big twoM = Big::Of(2 * M), twoMinor = Big::Of(2 * m), rest = Big::Of(M + bias - 1);
    auto reaches = [&](i128 s, i128 k) { return twoM * Big::Of(s) <= twoMinor * Big::Of(k) + rest; };
    // The steps whose major coordinate lies on the area, in order.
    i128 kFirst = majorSign > 0 ? -majorStart : majorStart - (majorLimit - 1);
    i128 kLast = kFirst + majorLimit - 1;
    kFirst = std::max<i128>(kFirst, 0);
    kLast = std::min<i128>(kLast, M - 1);
    i128 s = -1;
    for (i128 k = kFirst; k <= kLast; ++k) {
        if (s < 0) {  // the first: found by halving
            i128 lo = 0, hi = m;
            while (lo < hi) {
                const i128 mid = lo + (hi - lo + 1) / 2;
                if (reaches(mid, k))
                    lo = mid;
                else
                    hi = mid - 1;
            }
            s = lo;
        } else if (reaches(s + 1, k)) {
            ++s;
        }
        const i128 major = majorStart + majorSign * k, minor = minorStart + minorSign * s;
        if (minor < 0 || minor >= minorLimit) continue;
        lit.insert(xMajor ? std::make_pair(int64_t(major), int64_t(minor))
                          : std::make_pair(int64_t(minor), int64_t(major)));
    }
    return lit;
}

Pixels Drawn(FarPoint from, FarPoint to, int w, int h)
{
    Canvas area(w, h);
    area.MoveToFar(from);
    area.LineToFar(to);
    Pixels lit;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (area.Pixel(x, y) != clWhite) lit.insert({x, y});
    return lit;
}

// The pixels the picture in vectors starts from.
Pixels Stroked(FarPoint from, FarPoint to, int w, int h)
{
    VectorPicture picture(w, h);
    VectorSink sink(picture, from);
    sink.FarLineTo(to);
    Pixels lit;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (picture.Lit(x, y)) lit.insert({x, y});
    return lit;
}

Pixels Row(int y, int from, int to)
{
    Pixels lit;
    for (int x = from; x <= to; ++x) lit.insert({x, y});
    return lit;
}

TEST(FarLine, HandWorkedLinesLightWhatTheWholeLineLights)
{
    const double e61 = 0x1p61, e70 = 0x1p70, e95 = 0x1p95;
    Pixels diagonal;
    for (int i = 0; i < 40; ++i) diagonal.insert({i, i});
    Pixels halfSlope;  // y = x / 2: a tie at every odd x, to the smaller row either way
    for (int x = 0; x / 2 < 30; ++x) halfSlope.insert({x, x / 2});
    Pixels steep = {{7, 0}};
    for (int y = 1; y < 30; ++y) steep.insert({8, y});
    struct Case {
        const char* name;
        FarPoint from, to;
        Pixels lit;
    } cases[] = {
        // y = x / 2^61 - 0.5 away: s(k) = 1 across the area, so row 0.
        {"nearly parallel to the top edge", {-e61, -1}, {e61, 1}, Row(0, 0, 63)},
        {"through the corner", {-e70, -e70}, {e70, e70}, diagonal},
        {"horizontal at 2^95", {-e95, 5}, {e95, 5}, Row(5, 0, 63)},
        // M = 2^96, m = 1: s(k) = floor((2k + 2^96 - 1) / 2^97) turns 1 at y = 1.
        {"steep at 2^95", {7, -e95}, {8, e95}, steep},
        {"beyond an edge", {-e95, -3}, {e95, -2}, {}},
        {"rightward ties at 2^70", {-e70, -0x1p69}, {e70, 0x1p69}, halfSlope},
        {"leftward ties at 2^70", {e70, 0x1p69}, {-e70, -0x1p69}, halfSlope},
    };
    for (const Case& c : cases) {
        const int w = 64, h = c.name[0] == 't' ? 40 : 30;
        EXPECT_EQ(Drawn(c.from, c.to, w, h), c.lit) << c.name;
        EXPECT_EQ(Stroked(c.from, c.to, w, h), c.lit) << c.name;
    }
}

TEST(FarLine, RandomLinesLightWhatTheReferenceFinds)
{
    std::mt19937_64 random(40);
    const int w = 48, h = 36;
    int crossing = 0;
    for (int n = 0; n < kRandomLines; ++n) {
        // Two ends far off on either side of a point near the area.
        const double cx = std::uniform_real_distribution<double>(-20, w + 20)(random);
        const double cy = std::uniform_real_distribution<double>(-20, h + 20)(random);
        const double angle = std::uniform_real_distribution<double>(0, 2 * M_PI)(random);
        auto far = [&](double sign) {
            const double r = std::ldexp(1.0, std::uniform_int_distribution<int>(31, 95)(random)) *
                             std::uniform_real_distribution<double>(1, 2)(random);
            return FarPoint{std::trunc(cx + sign * r * std::cos(angle)), std::trunc(cy + sign * r * std::sin(angle))};
        };
        const FarPoint from = far(1), to = n % 4 == 0 ? FarPoint{std::trunc(cx), std::trunc(cy)} : far(-1);
        const Pixels expected = Reference(i128(from.x), i128(from.y), i128(to.x), i128(to.y), w, h);
        crossing += !expected.empty();
        ASSERT_EQ(Drawn(from, to, w, h), expected) << from.x << "," << from.y << " to " << to.x << "," << to.y;
        if (n % 16 == 0) {
            ASSERT_EQ(Stroked(from, to, w, h), expected) << from.x << "," << from.y;
        }
    }
    EXPECT_GT(crossing, kRandomLines * 4 / 10);
}

}  // namespace
