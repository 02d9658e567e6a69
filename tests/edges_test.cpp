// SPDX-License-Identifier: GPL-3.0-or-later
// The engine at the edges of what it accepts: walk depth, integer texts,
// single-precision stores and pixel truncation, each exactly at its limit and
// one step inside, on both signs.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/errors.h"

namespace {

// Field order of EngineFixture::SetFields.
enum { Word, Iterations, Step, Alpha, Beta, X, Y, Z };

struct Fields {
    std::vector<std::string> v{"", "1", "30", "0", "0", "0", "0", "0"};
    Fields& Set(int field, const std::string& text)
    {
        v[static_cast<size_t>(field)] = text;
        return *this;
    }
};

void Load(EngineFixture& f, const Fields& fields)
{
    const auto& v = fields.v;
    f.SetFields(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
}

TEST(Edges, AWordWithoutFNeverDescendsHoweverDeepItIsAsked)
{
    for (const char* word : {"", "+", "+-/*", "++//"}) {
        EngineFixture shallow;
        Load(shallow, Fields().Set(Word, word).Set(Alpha, "90").Set(Beta, "45"));
        shallow.Press();
        for (const char* iterations : {"1048577", "16777217", "2147483647"}) {
            EngineFixture deep;
            Load(deep, Fields().Set(Word, word).Set(Alpha, "90").Set(Beta, "45").Set(Iterations, iterations));
            deep.fractal.Clear();
            deep.fractal.ReadParameters();
            EXPECT_NO_THROW(deep.fractal.Draw()) << word << " " << iterations;
            EXPECT_TRUE(deep.host.ends.empty());
            EXPECT_EQ(deep.fractal.heading, shallow.fractal.heading) << word << " " << iterations;
            EXPECT_EQ(deep.fractal.pitch, shallow.fractal.pitch) << word << " " << iterations;
            EXPECT_EQ(deep.fractal.LinesTotal(), 0.0);
        }
    }
}

TEST(Edges, TheDepthGuardRefusesOnlyWordsThatDescend)
{
    const struct {
        const char* word;
        const char* iterations;
        bool refused;
    } cases[] = {
        {"F", "1048576", false},  // the deepest walk allowed: one line
        {"F", "1048577", true},
        {"+F", "1048577", true},
        {"F", "2147483647", true},  // where the depth count stops decreasing
    };
    for (const auto& c : cases) {
        EngineFixture f;
        Load(f, Fields().Set(Word, c.word).Set(Iterations, c.iterations));
        f.fractal.Clear();
        f.fractal.ReadParameters();
        if (c.refused) {
            EXPECT_THROW(f.fractal.Draw(), EStackOverflow) << c.word << " " << c.iterations;
            EXPECT_TRUE(f.host.ends.empty());
        } else {
            EXPECT_NO_THROW(f.fractal.Draw()) << c.word << " " << c.iterations;
            EXPECT_EQ(f.host.ends.size(), 1u);
        }
    }
}

// Each text alone replaces one field of an empty-word request; the intake
// either takes it or answers "Some incorrect data !!!".
TEST(Edges, ConversionLimitsThroughTheIntake)
{
    const struct {
        int field;
        const char* text;
        bool accepted;
    } cases[] = {
        // 32-bit integers: 2^31 on both signs, 2^32 in hexadecimal.
        {Alpha, "2147483647", true},
        {Alpha, "2147483648", false},
        {Alpha, "-2147483648", true},
        {Alpha, "-2147483649", false},
        {Beta, "$FFFFFFFF", true},
        {Beta, "$100000000", false},
        {Beta, "0x80000000", true},
        {Iterations, "-2147483648", true},
        {Iterations, "4294967296", false},
        // Single-precision stores: halfway between FLT_MAX and 2^128 rounds
        // to infinity; one extended-precision step below rounds to FLT_MAX.
        {Step, "340282356779733661637539395458142568448", false},
        {Step, "340282356779733661619092651384433016832", true},
        {Step, "-340282356779733661637539395458142568448", false},
        {Step, "-340282356779733661619092651384433016832", true},
        // Pixel truncation of the projected start (Z projects unchanged):
        // every value in [-2^63, 2^63) is a 64-bit integer.
        {Z, "-9223372036854775808", true},
        {Z, "-9223373136366403584", false},  // the next single below -2^63
        {Z, "9223371487098961920", true},    // the largest single below 2^63
        {Z, "9223372036854775808", false},
    };
    for (const auto& c : cases) {
        EngineFixture f;
        Load(f, Fields().Set(c.field, c.text));
        f.Press();
        const std::vector<std::string> expected =
            c.accepted ? std::vector<std::string>{} : std::vector<std::string>{"Some incorrect data !!!"};
        EXPECT_EQ(f.host.messages, expected) << c.text;
    }
}

TEST(Edges, TheSmallestSixtyFourBitValueIsAPixel)
{
    EngineFixture f;
    Load(f, Fields().Set(Z, "-9223372036854775808"));
    f.Press();
    EXPECT_EQ(f.fractal.screenY, -0x1p63f);
    EXPECT_EQ(f.host.canvas.PenPos(), (Point{0, 0}));  // its low 32 bits

    Load(f, Fields().Set(Step, "-340282356779733661619092651384433016832"));
    f.Press();
    EXPECT_EQ(f.fractal.step, -FLT_MAX);
}

}  // namespace
