// SPDX-License-Identifier: GPL-3.0-or-later
// The headless renderer as a user runs it.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "paths/path_writers.h"
#include "run_command.h"
#include "saving/drawing_export.h"

namespace {

// Counts newline characters: each comparison adds 0 or 1, so a last line without a newline is not
// counted.
size_t Lines(const std::string& s)
{
    size_t n = 0;
    for (char c : s) n += c == '\n';
    return n;
}

TEST(Render, PathOfPresetSix)
{
    const Outcome run = Render("--preset 6 --path");
    EXPECT_EQ(run.status, 0);
    // One point a line: 19684 points are joined by 19683 = 3^9 segments.
    EXPECT_EQ(Lines(run.out), 19684u);
    EXPECT_EQ(run.out.substr(0, 16), "149 400\n146 402\n");
    EXPECT_EQ(run.out.substr(run.out.size() - 8), "446 105\n");
}

TEST(Render, FieldOptionsReplaceThePresetsTexts)
{
    // The start fields are not given here, so they still come from preset 0.
    const Outcome run = Render("--preset 0 --word ++F**F--F --iterations 2 --alpha -90 --beta -45 --path");
    EXPECT_EQ(run.status, 0);
    // The word holds three F, so two iterations give 3^2 = 9 segments, and 10 points with the
    // start.
    EXPECT_EQ(Lines(run.out), 10u);
    EXPECT_EQ(run.out.substr(0, 16), "318 131\n290 151\n");
}

TEST(Render, MessagesGoToStandardErrorWithAFailingStatus)
{
    const std::pair<std::string, std::string> cases[] = {
        {"--word 'F F'", "fractal-render: Wrong L_system !!! (--word \"F F\")"},
        {"--step ''", "fractal-render: Some incorrect data !!! (--step \"\")"},
        {"--x 1e19", "fractal-render: Some incorrect data !!! (--x \"1e19\", --y \"530\", --z \"450\")"},
        {"--word ++F --iterations 1 --alpha 90 --step 1e18 --x -9e18 --y 0 --z 0",
         "fractal-render: Invalid floating point operation"},
    };
    for (const auto& [args, message] : cases) {
        // The order of the redirections matters: standard error is first pointed at the pipe, then
        // standard output is dropped. The other way round both would be lost and the message would
        // never be seen.
        const Outcome run = Render(args + " --path 2>&1 >/dev/null");
        EXPECT_NE(run.status, 0) << args;
        EXPECT_EQ(run.out, message + "\n") << args;
    }
    // A bad command line has a status of its own, exactly 2, while the bad data above need only
    // give one that is not 0.
    EXPECT_EQ(Render("--bogus 2>/dev/null").status, 2);
    EXPECT_EQ(Render("--preset 8 2>/dev/null").status, 2);
    EXPECT_NE(Render("--help").out.find("--path"), std::string::npos);
}

TEST(Render, WritesPngAndSvg)
{
    const std::string png = testing::TempDir() + "render_test.png";
    const std::string svg = testing::TempDir() + "render_test.svg";
    // No -f is given, so one run must choose each output's format from its file name.
    ASSERT_EQ(Render("--preset 2 -o " + png + " -o " + svg).status, 0);
    std::ifstream in(png, std::ios::binary);
    // Filled with zeros first, so a missing or short file compares unequal to the eight-byte PNG
    // signature.
    std::string head(8, '\0');
    in.read(&head[0], 8);
    EXPECT_EQ(head, "\x89PNG\r\n\x1a\n");
    std::stringstream text;
    text << std::ifstream(svg).rdbuf();
    const std::string s = text.str();
    EXPECT_NE(s.find("points=\"576,429 558,441 576,467"), std::string::npos);
    // The closing quote makes this the last point of a polyline, not one in the middle.
    EXPECT_NE(s.find(" -31,31\"/>"), std::string::npos);
    EXPECT_EQ(s.substr(s.size() - 7), "</svg>\n");
}

}  // namespace

// The OBJ comment keeps the field texts on one line, whatever they hold.
TEST(Render, FieldTextsCommentEscapesWhatCouldBreakTheLine)
{
    std::array<std::string, kFieldCount> fields{};
    // Unescaped, the newline would leave "v 1 2 3" on a line of its own, which an OBJ reader takes
    // as a vertex.
    fields[static_cast<size_t>(Field::Edit1)] = "F\nv 1 2 3";
    fields[static_cast<size_t>(Field::Edit3)] = "\"2\\\x7F";
    // Beta is the last field in the array but is printed straight after alpha. In the step, \x222
    // is the escaped quote followed by the text's own digit 2.
    const std::string comment = FieldTextsComment("me", fields);
    EXPECT_EQ(comment,
              "me: word \"F\\x0Av 1 2 3\" iterations \"\" step \"\\x222\\x5C\\x7F\" alpha \"\" beta \"\" "
              "x \"\" y \"\" z \"\"");
}

// The size an export is estimated at, against the file it writes: never
// below, and not far above.
TEST(Export, EstimatedSizesErrHighButNotFar)
{
    struct Case {
        std::array<std::string, kFieldCount> fields;  // word, iterations, step, alpha, x, y, z, beta
        // 0 for a drawing that is not cut short. The fourth case has ten F and 6 iterations, 10^6
        // lines, and is cut at 300000.
        uint64_t stoppedAt;
    };
    const Case cases[] = {
        {{"F++**F", "9", "120", "151", "-100", "530", "450", "45"}, 0},          // preset 7: whole in the sample
        {{"F++**F--**F", "11", "3", "120", "180", "450", "780", "47"}, 0},       // 177 147 lines, wandering
        {{"F+F-F*F/F+F-F*F/F+F", "6", "3", "151", "0", "450", "450", "45"}, 0},  // fractional coordinates
        {{"F+F-F*F/F+F-F*F/F+F", "6", "3", "151", "0", "450", "450", "45"}, 300000},
        {{std::string(60, 'F'), "3", "120", "151", "-100", "530", "450", "45"}, 0},  // far off the area
    };
    const std::string path = ::testing::TempDir() + "estimate.out";
    for (const Case& c : cases) {
        DrawingRequest drawing(c.fields);
        drawing.stoppedAt = c.stoppedAt;
        for (PathFormat format : {PathFormat::Svg, PathFormat::Obj}) {
            int reason = 0;
            // An assertion that ends the test, since the size of a file not fully written would
            // say nothing about the estimate.
            ASSERT_EQ(ExportDrawing(
                          "test", drawing, format, path, [](uint64_t, double) { return true; }, reason),
                      ExportOutcome::Written);
            // Opened at its end, so the position read next is the file's size in bytes.
            std::ifstream written(path, std::ios::binary | std::ios::ate);
            const double actual = static_cast<double>(written.tellg());
            const double estimate = EstimatedBytes("test", drawing, format);
            const std::string what = c.fields[0] + " at " + c.fields[1] + (format == PathFormat::Svg ? " svg" : " obj");
            // For a file of 1000000 bytes the estimate must lie between 1000000 and 1300000. Too
            // low, it would let a drawing start that the disk or --max-size cannot hold; too high,
            // it would refuse one that fits.
            EXPECT_GE(estimate, actual) << what;
            EXPECT_LE(estimate, 1.3 * actual) << what;
        }
    }
    std::remove(path.c_str());
}

// A long path is split into polylines that each start where the one before
// ended, and a path cut short says so before the end.
TEST(Render, SvgPolylinesStayShortAndJoined)
{
    const std::string svg = testing::TempDir() + "render_chunks.svg";
    FILE* file = std::fopen(svg.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    {
        SvgPathWriter writer(file, 100, 100);
        writer.Start({0, 0});
        // Every point is different, so one lost, repeated or out of order shows in the comparison
        // at the end.
        for (int i = 1; i <= 10000; ++i) writer.LineTo({i, -i});
        // The total is a double, yet must be printed with all its digits and no exponent.
        writer.Note(StoppedNote(10000, 1e16));
        ASSERT_TRUE(writer.Finish());
    }
    std::fclose(file);
    std::stringstream text;
    text << std::ifstream(svg).rdbuf();
    const std::string s = text.str();
    std::vector<std::string> lists;
    for (size_t at = s.find("points=\""); at != std::string::npos; at = s.find("points=\"", at + 1))
        lists.push_back(s.substr(at + 8, s.find('"', at + 8) - at - 8));
    // Each polyline after the first repeats one point: 4096, then 4095 new ones, leave 1810 for
    // the third.
    ASSERT_EQ(lists.size(), 3u);  // 10001 points, 4096 a polyline
    std::vector<std::string> joined;
    for (const std::string& list : lists) {
        std::istringstream in(list);
        std::vector<std::string> points;
        for (std::string point; in >> point;) points.push_back(point);
        EXPECT_LE(points.size(), SvgPathWriter::kSvgChunk);
        if (!joined.empty()) {
            EXPECT_EQ(points.front(), joined.back());  // starts where the last one ended
            // The shared point is dropped, or the joined list would hold 10003 points instead of
            // 10001.
            points.erase(points.begin());
        }
        joined.insert(joined.end(), points.begin(), points.end());
    }
    // Must hold before the loop below, which indexes the list up to 10000.
    ASSERT_EQ(joined.size(), 10001u);
    for (int i = 0; i <= 10000; ++i) EXPECT_EQ(joined[i], std::to_string(i) + "," + std::to_string(-i));
    EXPECT_EQ(s.substr(s.size() - 67), "\"/>\n<!-- stopped after 10000 of 10000000000000000 lines -->\n</svg>\n");
}
