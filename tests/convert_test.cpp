// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <cstring>
#include <random>
#include <string>

#include "platform/errors.h"
#include "platform/float_ops.h"
#include "text/convert.h"
#include "text/printable.h"
#include "text/progress_text.h"
#include "text/shortest_text.h"

namespace {

TEST(StrToInt, AcceptsDecimalAndHexadecimalForms)
{
    const std::pair<const char*, int32_t> good[] = {
        {"0", 0},
        {"90", 90},
        {"  90", 90},
        {"-45", -45},
        {"+7", 7},
        {"007", 7},
        {"$5A", 90},
        {"x5a", 90},
        {"X10", 16},
        {"0x10", 16},
        {"0XfF", 255},
        {"$FFFFFFFF", -1},
        {"$80000000", INT32_MIN},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {" $0", 0},
    };
    for (const auto& [text, value] : good) EXPECT_EQ(StrToInt(text), value) << text;
}

TEST(StrToInt, RejectsEverythingElseWithTheConversionMessage)
{
    const char* bad[] = {"",  " ",  "-",          "+",   "90 ", "9 0", "1.5", "2147483648", "-2147483649",
                         "$", "0x", "$100000000", "-$5", "$ 5", "5A",  "ten", "\t5",        "0x-1"};
    for (const char* text : bad) {
        try {
            StrToInt(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), "'" + std::string(text) + "' is not a valid integer value");
        }
    }
}

TEST(StrToFloat, AcceptsSignDigitsOneSeparatorExponentAndBlanks)
{
    const std::pair<const char*, long double> good[] = {
        {"30", 30}, {"  -2.5  ", -2.5}, {".", 0},  {"5.", 5},       {".25", 0.25},   {"+1e3", 1000},    {"1E-2", 0.01L},
        {"2e", 2},  {"2e+", 2},         {"-0", 0}, {"1e39", 1e39L}, {"1e-99999", 0}, {"0012.50", 12.5},
    };
    for (const auto& [text, value] : good) EXPECT_EQ(StrToFloat(text, '.'), value) << text;
    EXPECT_EQ(StrToFloat("0.1", '.'), 0.1L);  // rounded once, in extended precision
}

TEST(StrToFloat, RejectsOtherTextsWithTheConversionMessage)
{
    const char* bad[] = {"", "   ", "-", "e5", "1.2.3", "1,5", "1 5", "1e5x", "0x10", "inf", "nan", "1e99999"};
    for (const char* text : bad) {
        try {
            StrToFloat(text, '.');
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), "'" + std::string(text) + "' is not a valid floating point value");
        }
    }
}

TEST(StrToFloat, UsesTheGivenDecimalSeparator)
{
    EXPECT_EQ(StrToFloat("2,5", ','), 2.5L);
    EXPECT_EQ(StrToFloat(",", ','), 0.0L);
    EXPECT_THROW(StrToFloat("2.5", ','), EConvertError);
}

TEST(IntToStr, IsPlainDecimal)
{
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-100), "-100");
    EXPECT_EQ(IntToStr(INT32_MIN), "-2147483648");
}

TEST(FloatOps, StoringBeyondSinglePrecisionOverflows)
{
    EXPECT_EQ(fp::StoreSingle(3.4028234663852886e38), 3.4028234663852886e38f);
    EXPECT_EQ(fp::StoreSingle(0x1.fffffefffffffp127), 3.4028234663852886e38f);  // rounds down to the largest
    EXPECT_THROW(fp::StoreSingle(0x1.ffffffp127), EOverflow);
    EXPECT_THROW(fp::StoreSingle(-1e39), EOverflow);
    EXPECT_THROW(fp::StoreSingle(1e39L), EOverflow);
    try {
        fp::StoreSingle(1e300);
    } catch (const EOverflow& e) {
        EXPECT_EQ(e.Message(), "Floating point overflow");
    }
}

TEST(FloatOps, TruncationTowardZeroKeepsTheLow32Bits)
{
    EXPECT_EQ(fp::TruncToPixel(-93.96926f), -93);
    EXPECT_EQ(fp::TruncToPixel(318.99f), 318);
    EXPECT_EQ(fp::TruncToPixel(-0.5f), 0);
    EXPECT_EQ(fp::TruncToPixel(4294967296.0f + 512.0f), 512);
    EXPECT_EQ(fp::TruncToPixel(3e9f), static_cast<int32_t>(3000000000u - 4294967296u));
    EXPECT_THROW(fp::TruncToPixel(9.3e18f), EInvalidOp);
    EXPECT_THROW(fp::TruncToPixel(std::nanf("")), EInvalidOp);
    try {
        fp::TruncToPixel(-1e19f);
    } catch (const EInvalidOp& e) {
        EXPECT_EQ(e.Message(), "Invalid floating point operation");
    }
}

TEST(FloatOps, TurnSumsWrap)
{
    EXPECT_EQ(fp::WrapAdd(INT32_MAX, 300), INT32_MIN + 299);
    EXPECT_EQ(fp::WrapSub(INT32_MIN, 1), INT32_MAX);
}

}  // namespace

// Texts echoed in messages: a terminal never gets a control character.
TEST(Printable, ControlCharactersBecomeEscapes)
{
    const std::pair<std::string, std::string> cases[] = {
        {"plain a\\b \"q\" \xC5\xA1", "plain a\\b \"q\" \xC5\xA1"},  // nothing to escape: as it is
        {"1\x1b]0;PWNED\a\x1b[2J", "1\\033]0;PWNED\\a\\033[2J"},
        {"F\nforged\r\t", "F\\nforged\\r\\t"},
        {"a\\b\n", "a\\\\b\\n"},  // a backslash doubled once anything is escaped
        {std::string("\x7f\0x", 3), "\\177\\000x"},
        {"\xC2\x9B"
         "1m \xC2\xA0",
         "\\302\\2331m \xC2\xA0"},  // C1 CSI escaped, a no-break space kept
        {"\x9B"
         "2J\xC5",
         "\\2332J\\305"},  // raw 8-bit CSI, a cut character
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(Printable(text), shown) << shown;
}

// Names in messages, quoted as GNU tools quote them.
TEST(Printable, NamesAreQuotedAsGnuToolsQuoteThem)
{
    const std::pair<std::string, std::string> cases[] = {
        {"out/x.svg", "out/x.svg"},
        {"\xC5\xA1kola.png", "\xC5\xA1kola.png"},
        {"a b.png", "'a b.png'"},
        {"c:x.png", "'c:x.png'"},
        {"it's.png", "\"it's.png\""},
        {"it's $x", "'it'\\''s $x'"},
        {"a\x1b"
         "b/x.png",
         "'a'$'\\033''b/x.png'"},
        {"\x9B"
         "x",
         "''$'\\233''x'"},
        {"x\n", "'x'$'\\n'"},
        {"", "''"},
    };
    for (const auto& [name, shown] : cases) EXPECT_EQ(QuotedName(name), shown) << shown;
}

// The texts made through printf, for libraries without a floating-point
// to_chars, are to_chars's own: random bit patterns over every binade, and
// the numbers a command line or a path holds.
TEST(ShortestText, ThroughPrintfIsWhatToCharsGives)
{
    auto expectSame = [](auto value) {
        char text[64];
        const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
        EXPECT_EQ(shortest::ByPrintf(value), std::string(text, r.ptr)) << std::string(text, r.ptr);
    };
    for (double v : {0.0,
                     -0.0,
                     1.0,
                     -1.0,
                     0.5,
                     0.1,
                     1e21,
                     1e22,
                     1e-4,
                     1e-5,
                     123456789012345678.0,
                     0x1p-1074,
                     1.7976931348623157e308,
                     318.19806,
                     -37.5,
                     2.5,
                     100.0,
                     1e15,
                     1e16,
                     1e17})
        expectSame(v);
    for (float v : {0.0f, 1.0f, 0.1f, -450.0f, 16777216.0f, 1e10f, 1e-10f, 0x1p-149f, 3.4028235e38f, 318.19806f})
        expectSame(v);
    std::mt19937_64 random(5);
    for (int i = 0; i < 20000; ++i) {
        const uint64_t bits = random();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (std::isfinite(d)) expectSame(d);
        const auto bits32 = static_cast<uint32_t>(bits >> 13);
        float f;
        std::memcpy(&f, &bits32, sizeof f);
        if (std::isfinite(f)) expectSame(f);
        if (HasFailure()) break;
    }
}

// The time left is said only once the end it foresees has held for a
// second (a quarter of the time so far, later on), and no longer once that
// end moves away.
TEST(TimeLeft, SaidOnlyWhileTheEndItForeseesHolds)
{
    progress::TimeLeft left;
    // A walk whose work goes at one unit a second and foresees 10 in all.
    for (int tenth = 1; tenth <= 11; ++tenth) {
        const double t = tenth / 10.0;
        EXPECT_TRUE(std::isinf(left.Seconds(t, t, 10 - t))) << t;
    }
    EXPECT_NEAR(left.Seconds(1.25, 1.25, 8.75), 8.75, 1e-9);
    EXPECT_NEAR(left.Seconds(2.0, 2.0, 8.0), 8.0, 1e-9);
    // Then it finds four times the work left.
    EXPECT_TRUE(std::isinf(left.Seconds(2.1, 2.1, 32)));
    EXPECT_TRUE(std::isinf(left.Seconds(2.6, 2.6, 32)));
    EXPECT_NEAR(left.Seconds(3.2, 3.2, 32), 32, 1e-9);
    EXPECT_TRUE(std::isinf(left.Seconds(3.3, 0, 10))) << "nothing done yet";
    // Twelve seconds in, the end found again must hold for three.
    for (int tenth = 33; tenth <= 120; ++tenth) left.Seconds(tenth / 10.0, tenth / 10.0, 32);
    EXPECT_TRUE(std::isinf(left.Seconds(12.1, 12.1, 60)));
    EXPECT_TRUE(std::isinf(left.Seconds(14.5, 14.5, 60)));
    EXPECT_NEAR(left.Seconds(16.2, 16.2, 60), 60, 1e-9);
    left.Reset();
    EXPECT_TRUE(std::isinf(left.Seconds(5, 5, 5))) << "a new walk starts unknown";
}

// With a second estimate of the work left, a time is said only where both
// are steady and agree within a half, and it lies between them.
TEST(TimeLeft, SaidWhereBothEstimatesAgree)
{
    struct Case {
        double secondLeft;  // the second estimate's work left, at one unit a second
        double said;        // at 2 s; infinite: nothing said
    };
    const Case cases[] = {
        {8, 8},                                         // the same
        {12, std::sqrt(8.0 * 12.0)},                    // half as much again: between them
        {13, std::numeric_limits<double>::infinity()},  // more: unknown
        {-1, 8},                                        // none given: the walk's own
    };
    for (const Case& c : cases) {
        progress::TimeLeft left;
        double said = 0;
        for (int tenth = 1; tenth <= 20; ++tenth) {
            const double t = tenth / 10.0;
            said = left.Seconds(t, t, 10 - t, c.secondLeft < 0 ? -1 : c.secondLeft + 2 - t);
        }
        if (std::isinf(c.said))
            EXPECT_TRUE(std::isinf(said)) << c.secondLeft;
        else
            EXPECT_NEAR(said, c.said, 1e-9) << c.secondLeft;
    }
}

// The bar takes the second estimate of the work left where the walk gives
// one, and never goes back within a drawing.
TEST(Progress, TheBarTakesTheSecondEstimateAndNeverGoesBack)
{
    struct Reading {
        double done, left, foreseen;
        double shown;
    };
    const Reading readings[] = {
        {1, 9, -1, 0.1},   // the walk's own
        {2, 18, -1, 0.1},  // its end moved away: the bar waits
        {3, 27, 1, 0.75},  // the second estimate knows the rest is cheap
        {4, 36, 4, 0.75},  // and then finds more
        {9, 0, 0, 1},
    };
    progress::SteadyShare bar;
    for (const Reading& r : readings)
        EXPECT_DOUBLE_EQ(bar.Of(progress::Work{r.done, r.left, r.foreseen}), r.shown) << r.done;
    bar.Reset();
    EXPECT_DOUBLE_EQ(bar.Of(progress::Work{1, 3, -1}), 0.25) << "a new drawing starts from nothing";
}
