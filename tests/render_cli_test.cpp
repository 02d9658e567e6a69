// SPDX-License-Identifier: GPL-3.0-or-later
// fractal-render's command line, signals, outputs and sizes, through the real
// executable.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/camera/projection.h"
#include "engine_fixture.h"
#include "platform/float_ops.h"
#include "png/png_writer.h"
#include "png_reader.h"
#include "render/interrupts.h"
#include "run_command.h"
#include "walk_reference.h"

namespace {

std::string ReadFile(const std::string& path)
{
    std::stringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    return text.str();
}

bool Exists(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

std::string Temp(const std::string& name) { return testing::TempDir() + "render_cli_" + name; }

TEST(RenderOptions, BothFormsNegativeTextsAndTheEndOfOptions)
{
    const std::string expected = Render("--preset 0 --word ++F**F--F --iterations 2 --alpha -90 --beta -45 --path").out;
    ASSERT_EQ(expected.substr(0, 16), "318 131\n290 151\n");
    const char* sameDrawing[] = {
        "--preset=0 --word=++F**F--F --iterations=2 --alpha=-90 --beta=-45 --path",
        "-p0 --word ++F**F--F --iterations 2 --alpha=-90 --beta -45 --path --",
        "--path --beta -45 -p 0 --alpha -90 --iterations=2 --word=++F**F--F",
        "--preset 0 --word F --word ++F**F--F --iterations 2 --alpha -90 --beta -45 --path",  // the last wins
        "--pres 0 --wo ++F**F--F --it 2 --al -90 --be -45 --pat",                             // unambiguous prefixes
    };
    for (const char* args : sameDrawing) {
        const Outcome run = Render(args);
        EXPECT_EQ(run.status, 0) << args;
        EXPECT_EQ(run.out, expected) << args;
    }
    // A text may start with "-", and an empty text is a text.
    EXPECT_EQ(Render("--word -f --path 2>&1 >/dev/null").out, "fractal-render: Wrong L_system !!! (--word \"-f\")\n");
    EXPECT_EQ(Render("--step= --path 2>&1 >/dev/null").out, "fractal-render: Some incorrect data !!! (--step \"\")\n");

    const Outcome version = Render("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "fractal-render " FRACTAL_VERSION "\n");
    const Outcome help = Render("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--preset", "--word", "--iterations", "--step", "--alpha", "--beta", "--x", "--y", "--z",
                               "--output", "--path", "--size", "--lock-wait", "--quiet", "--help", "--version"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

// Each wrong command line: one line on standard error, nothing on standard
// output, and the status; nothing is drawn or written.
TEST(RenderOptions, WrongCommandLinesAnswerInOneLine)
{
    const std::string unwritable = Temp("no_such_folder/x.png");
    const struct {
        std::string args;
        int status;
        const char* says;
    } cases[] = {
        {"--bogus", 2, "unknown option '--bogus'"},
        {"--bogus=1", 2, "unknown option '--bogus'"},
        {"-Z", 2, "unknown option '-Z'"},
        {"--word", 2, "option --word needs a value"},
        {"-o", 2, "option --output needs a value"},
        {"--path stray", 2, "unexpected argument 'stray'"},
        {"-- --word F", 2, "unexpected argument '--word'"},
        {"--help=1", 2, "option '--help' takes no value"},
        {"--path=yes", 2, "option '--path' takes no value"},
        {"--preset 8", 2, "--preset takes a digit from 0 to 7"},
        {"--preset -1", 2, "--preset takes a digit from 0 to 7"},
        {"--preset x", 2, "--preset takes a digit from 0 to 7"},
        {"--preset 07", 2, "--preset takes a digit from 0 to 7"},
        {"-o picture.bmp", 2, "-o takes a file ending in .png, .svg, .plot.svg or .obj"},
        {"-o png", 2, "-o takes a file ending in .png, .svg, .plot.svg or .obj"},
        {"--size 0x10", 2, "--size takes WIDTHxHEIGHT"},
        {"--size 640", 2, "--size takes WIDTHxHEIGHT"},
        {"--size -5x10", 2, "--size takes WIDTHxHEIGHT"},
        {"--size 99999999999x1", 2, "--size 99999999999x1 is too wide: the raster may take at most 1073741824 bytes"},
        {"--size 1000000000x1", 2, "is too wide"},
        {"--size 1x268435457", 2, "is too high"},
        {"--size 20000x20000", 2, "needs 1600000000 bytes of raster; the raster may take at most 1073741824 bytes"},
        {"--size 16384x16385", 2, "needs 1073807360 bytes"},
        {"--s=5", 2, "option '--s' is ambiguous; possibilities: '--step' '--size'"},
        {"-o - -o - -f png", 2, "standard output can take only one output"},
        {"--path -o - -f svg", 2, "standard output can take only one output"},
        {"-f jpg -o -", 2, "--format takes png, svg, plot, obj or path, not 'jpg'"},
        {"-o -", 2, "or --format for its type, not '-'"},
        {"-o picture.PNG.bmp", 2, "-o takes a file ending in .png, .svg, .plot.svg or .obj"},
        {"--word \"$(head -c 131000 /dev/zero | tr '\\0' F)\"", 2, "--word takes at most 65536 characters"},
        {"-o " + unwritable, 1, "cannot write"},
        {"-o /", 2, "-o takes a file ending"},
        {"--view 2,0", 2, "--view takes SCALE,OX,OY, three numbers with a decimal point, not '2,0'"},
        {"--view 2,0,0,", 2, "--view takes SCALE,OX,OY"},
        {"--view '2;0;0'", 2, "--view takes SCALE,OX,OY"},
        {"--view '2, 0, 0'", 2, "--view takes SCALE,OX,OY"},
        {"--max-size 5Mk", 2, "--max-size takes a number with one unit"},
        {"--max-size 5GM", 2, "--max-size takes a number with one unit"},
        {"--max-size 5iB", 2, "--max-size takes a number with one unit"},
        {"--max-size 5kb", 2, "--max-size takes a number with one unit"},
        {"--max-size 5m --word FFFFFFFFFF --iterations 7 -o x.svg", 1, "more than --max-size allows (5 MB)"},
        {"--max-size 5MiB --word FFFFFFFFFF --iterations 7 -o x.svg", 1, "more than --max-size allows (5.2 MB)"},
        {"--max-size 0 --preset 2 -o x.obj", 1, "more than --max-size allows (0 B)"},
        {"--view 0,0,0", 2,
         "--view takes a SCALE above 0 and up to 4294967296 (2^32), and offsets of at most 18446744073709551616 "
         "(2^64), not '0,0,0'"},
        {"--view -1,0,0", 2, "--view takes a SCALE above 0"},
        {"--view 1,inf,0", 2, "--view takes a SCALE above 0"},
        {"--view 1,0,nan", 2, "--view takes a SCALE above 0"},
        {"--view 4294967297,0,0", 2, "--view takes a SCALE above 0"},
        {"--view 1,0,-18446744073709555000", 2, "--view takes a SCALE above 0"},
        {"--turn 30", 2, "--turn takes ACROSS,TILT, two numbers of degrees with a decimal point, not '30'"},
        {"--turn 30,1,2", 2, "--turn takes ACROSS,TILT"},
        {"--turn 30,inf", 2, "--turn takes ACROSS,TILT"},
        {"--turn '30,-1e999'", 2, "--turn takes ACROSS,TILT"},
        {"--turn 30,", 2, "--turn takes ACROSS,TILT"},
        {"--turntable 0 -o x.png", 2, "--turntable takes a number of frames from 1 to 360, not '0'"},
        {"--turntable 361 -o x.png", 2, "--turntable takes a number of frames from 1 to 360"},
        {"--turntable 2.5 -o x.png", 2, "--turntable takes a number of frames"},
        {"--lock-wait -1 -o x.png", 2, "--lock-wait takes a number of seconds from 0 to 86400, not '-1'"},
        {"--lock-wait 86401 -o x.png", 2, "--lock-wait takes a number of seconds from 0 to 86400"},
    };
    for (const auto& c : cases) {
        const Outcome out = Render(c.args + " 2>/dev/null");
        const Outcome err = Render(c.args + " 2>&1 >/dev/null");
        EXPECT_EQ(out.status, c.status) << c.args;
        EXPECT_EQ(out.out, "") << c.args;
        EXPECT_EQ(err.out.rfind("fractal-render: ", 0), 0u) << c.args << ": " << err.out;
        EXPECT_NE(err.out.find(c.says), std::string::npos) << c.args << ": " << err.out;
        EXPECT_EQ(std::count(err.out.begin(), err.out.end(), '\n'), 1) << c.args;
    }
    EXPECT_FALSE(Exists(unwritable));
}

TEST(RenderOutputs, AFolderOrAnUnwritableTargetFailsBeforeDrawingAndLeavesNothing)
{
    const std::string folder = Temp("folder.png");
    mkdir(folder.c_str(), 0755);
    const Outcome run = Render("--path -o " + folder + " 2>/dev/null");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");  // not even the start of the path

    // A good output beside a bad one is not written either, nor left half
    // written under another name.
    const std::string dir = Temp("outputs");
    Shell("rm -rf " + dir);
    mkdir(dir.c_str(), 0755);
    EXPECT_EQ(Render("-o " + dir + "/good.svg -o " + dir + "/missing/bad.png 2>/dev/null").status, 1);
    EXPECT_EQ(Shell("ls -A " + dir).out, "");

    // A complete run leaves exactly its outputs, readable as usual.
    EXPECT_EQ(Render("-o " + dir + "/good.svg -o " + dir + "/good.png").status, 0);
    EXPECT_EQ(Shell("ls -A " + dir).out, "good.png\ngood.svg\n");
    struct stat info {};
    stat((dir + "/good.png").c_str(), &info);
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
}

// A curve of 10^12 lines that wanders near the origin, where its
// coordinates keep crossing powers of two and never come back to a state
// walked before, so that hardly any of it can be jumped over: it draws for
// hours.
const std::string kLongDrawing = "--word F+F-F*F/F+F-F*F/F+F --iterations 12 --step 1 --alpha 151 --beta 45";

// Whether the process has an unnamed output open: it opens its outputs
// just before it draws.
bool HasUnnamedOutput(pid_t pid)
{
    return !Shell("ls -l /proc/" + std::to_string(pid) + "/fd 2>/dev/null | grep -F '(deleted)'").out.empty();
}

// Starts a renderer with `args`, after the shell commands of `before`; when
// `untilDrawing`, returns once it draws.
pid_t StartRender(const std::string& args, bool untilDrawing, const std::string& before = "")
{
    pid_t pid = fork();
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", (before + "exec " + std::string(FRACTAL_RENDER) + " " + args).c_str(), nullptr);
        _exit(127);
    }
    for (int waited = 0; untilDrawing && waited < 200 && !HasUnnamedOutput(pid); ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return pid;
}

// Its exit status, or 128 + the signal that ended it.
int Wait(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Sends `signal` to a renderer of the long drawing once it is drawing.
Outcome Interrupt(int signal, const std::string& png)
{
    const pid_t pid = StartRender(kLongDrawing + " -o " + png, true);
    kill(pid, signal);
    return {Wait(pid), ""};
}

TEST(RenderSignals, InterruptStopsTheWalkAndWritesWhatWasDrawn)
{
    const std::pair<int, int> cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
    for (const auto& [signal, status] : cases) {
        const std::string png = Temp("interrupted_" + std::to_string(signal) + ".png");
        std::remove(png.c_str());
        EXPECT_EQ(Interrupt(signal, png).status, status) << signal;
        const std::string picture = ReadFile(png);
        ASSERT_GT(picture.size(), 8u) << signal;
        EXPECT_EQ(picture.substr(0, 8), "\x89PNG\r\n\x1a\n");
        EXPECT_NE(picture.find("IEND"), std::string::npos);
    }
}

// After a stop, the walk's first question counts the continuation, however
// late the signals' thread runs: the time stopped is never taken as drawing
// time. (In a child of its own: the signals stay blocked in the process.)
TEST(RenderSignals, AContinuationCountsAtTheFirstQuestionAfterIt)
{
    EXPECT_EXIT(
        {
            Interrupts interrupts(+[] {});
            const unsigned before = interrupts.Continued();
            kill(getpid(), SIGCONT);
            const unsigned after = interrupts.Continued();
            std::exit(before == 0 && after == 1 && interrupts.Continued() == 1 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Under nohup, or as a background job of a script, a signal inherited as
// ignored stays ignored; the others still stop the drawing.
TEST(RenderSignals, ASignalInheritedAsIgnoredStaysIgnored)
{
    const std::pair<int, const char*> cases[] = {{SIGINT, "INT"}, {SIGHUP, "HUP"}};
    for (const auto& [signal, name] : cases) {
        const std::string png = Temp(std::string("ignored_") + name + ".png");
        std::remove(png.c_str());
        const pid_t pid = StartRender(kLongDrawing + " -o " + png, true, std::string("trap '' ") + name + "; ");
        kill(pid, signal);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), 0) << name << ": ended by an ignored signal";
        kill(pid, SIGTERM);
        EXPECT_EQ(Wait(pid), 143) << name;
        EXPECT_EQ(ReadFile(png).substr(0, 4), "\x89PNG") << name;
    }
}

// A terminal gets no picture on standard output, no progress line when an
// output goes to it by name, and no escapes when it says it is dumb.
TEST(RenderProgress, TerminalsAreSpared)
{
    const std::string render = std::string(FRACTAL_RENDER) + " ";
    for (const char* target : {"-", "/dev/tty", "/dev/stdout"}) {
        const Outcome binary = Shell("script -qefc '" + render + "-o " + target + " -f png; echo status $?' /dev/null");
        EXPECT_NE(binary.out.find("a PNG picture is not written to a terminal"), std::string::npos) << binary.out;
        EXPECT_NE(binary.out.find("status 1"), std::string::npos) << binary.out;
        EXPECT_EQ(binary.out.find("PNG\r\n"), std::string::npos);
    }

    const std::string interrupted = "timeout --preserve-status -s INT 1.6 " + render + kLongDrawing;
    const Outcome byName = Shell("script -qefc '" + interrupted + " -o /dev/tty -f svg' /dev/null");
    EXPECT_EQ(byName.status, 130);
    EXPECT_EQ(byName.out.find("lines/s"), std::string::npos);
    EXPECT_NE(byName.out.find("</svg>"), std::string::npos);

    const Outcome dumb = Shell("script -qefc 'TERM=dumb " + interrupted + "' /dev/null");
    EXPECT_EQ(dumb.status, 130);
    EXPECT_NE(dumb.out.find(" lines/s"), std::string::npos) << dumb.out;
    EXPECT_EQ(dumb.out.find('\x1b'), std::string::npos) << dumb.out;
}

// Memory refused is said in a message, and the old output stays. (The
// sanitizers reserve more address space than the limit leaves.)
TEST(RenderOutputs, MemoryExhaustedIsAMessageAndTouchesNothing)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "address space limits do not apply under the sanitizers";
#endif
    const std::string png = Temp("memory.png");
    Shell("echo old > " + png);
    const Outcome run =
        Shell("ulimit -v 200000 && " + std::string(FRACTAL_RENDER) + " --size 16384x16384 -o " + png + " 2>&1");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "fractal-render: memory exhausted\n");
    EXPECT_EQ(ReadFile(png), "old\n");
}

TEST(RenderProgress, ShownOnlyOnATerminal)
{
    // Drawing, then Ctrl+C; the progress line comes at 1 s, the time left
    // once its estimate is steady (about a second later, longer under the
    // sanitizers). A walk this deep has no second estimate to wait for.
    const std::string deep = "--word F+F-F*F/F+F-F*F/F+F --iterations 65 --step 1 --alpha 151 --beta 45";
    const std::string render = std::string(FRACTAL_RENDER) + " " + deep;
    const std::string onTerminal = "script -qefc 'timeout --preserve-status -s INT 6 " + render + "' /dev/null";
    const Outcome shown = Shell(onTerminal);
    EXPECT_EQ(shown.status, 130);
    EXPECT_NE(shown.out.find(" lines/s  "), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find(" left\x1b[K"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("\r\x1b[K"), std::string::npos);  // wiped at the end

    const Outcome quiet = Shell("script -qefc 'timeout --preserve-status -s INT 1.6 " + render + " --quiet' /dev/null");
    EXPECT_EQ(quiet.status, 130);
    EXPECT_EQ(quiet.out.find("lines/s"), std::string::npos) << quiet.out;

    const Outcome piped = Shell("timeout --preserve-status -s INT 1.6 " + render + " 2>&1");
    EXPECT_EQ(piped.status, 130);
    EXPECT_EQ(piped.out, "");

    // A turntable's own line: the frame, of them all, the time left for all
    // and the size it will take.
    const Outcome spin = Shell("script -qefc 'timeout --preserve-status -s INT 4 " + std::string(FRACTAL_RENDER) +
                               " --preset 5 --turntable 360 --size 2400x2400 -o " + Temp("progress.png") +
                               "' /dev/null");
    EXPECT_EQ(spin.status, 130);
    EXPECT_NE(spin.out.find(" of 360  "), std::string::npos) << spin.out;
    EXPECT_NE(spin.out.find("\rframe "), std::string::npos);
    EXPECT_NE(spin.out.find(" left  about "), std::string::npos);

    // The path printed on the same terminal: no progress to garble it.
    const Outcome path = Shell("script -qefc 'timeout --preserve-status -s INT 1.6 " + render + " --path' /dev/null");
    EXPECT_EQ(path.status, 130);
    EXPECT_EQ(path.out.find("lines/s"), std::string::npos);

    // On a narrow terminal the line is cut to fit, so that it never wraps.
    const Outcome narrow =
        Shell("script -qefc 'stty cols 24; timeout --preserve-status -s INT 1.6 " + render + "' /dev/null");
    EXPECT_EQ(narrow.status, 130) << narrow.out;
    size_t shownLines = 0;
    for (size_t at = narrow.out.find('\r'); at != std::string::npos; at = narrow.out.find('\r', at + 1)) {
        const size_t end = narrow.out.find("\x1b[K", at);
        ASSERT_NE(end, std::string::npos);
        EXPECT_LT(end - at - 1, 24u) << narrow.out.substr(at + 1, end - at - 1);
        shownLines += end > at + 1;
    }
    EXPECT_GT(shownLines, 0u) << narrow.out;
}

// A view's pixels, read the same under any locale; 1:1 is no view at all.
TEST(RenderView, ThePathAndPictureAreThoseOfTheEngineThroughTheView)
{
    for (const char* view : {"1,0,0", "0.5,100.25,-3", "3.5e2,-1e5,-8.75e4", "0x1p3,0,0"}) {
        PixelView v{};
        const bool hex = std::string(view).find("0x") != std::string::npos;
        if (!hex) std::sscanf(view, "%lf,%lf,%lf", &v.scale, &v.offsetX, &v.offsetY);
        const Outcome out =
            Shell("LC_ALL=sk_SK.UTF-8 " + std::string(FRACTAL_RENDER) + " --preset 2 --path --view " + view);
        if (hex) {
            EXPECT_EQ(out.status, 2) << "hexadecimal is not a form --view takes";
            continue;
        }
        ASSERT_EQ(out.status, 0) << view;
        RecordingHost recorder;
        Fractal fractal(recorder);
        DrawingRequest request(PresetTexts(2));
        request.view = v;
        Ready(fractal, request);
        std::string expected;
        auto put = [&](double x, double y) {
            expected += std::to_string(static_cast<int64_t>(x)) + " " + std::to_string(static_cast<int64_t>(y)) + "\n";
        };
        put(recorder.canvas.FarPen().x, recorder.canvas.FarPen().y);
        fractal.Draw();
        // 1:1 tells the sink 32-bit pixels, any other view far ones.
        for (const Point& p : recorder.ends) put(p.x, p.y);
        for (const FarPoint& p : recorder.farEnds) put(p.x, p.y);
        EXPECT_EQ(out.out, expected) << view;
    }
    const std::string plain = Temp("view_plain.png"), oneToOne = Temp("view_1.png");
    ASSERT_EQ(Render("-o " + plain).status, 0);
    ASSERT_EQ(Render("--view=1,0,0 -o " + oneToOne).status, 0);
    EXPECT_EQ(ReadFile(plain), ReadFile(oneToOne));
}

// A line whose ends lie beyond 2^60 lights the pixels the whole line
// crosses: here all of row 0, in the picture and in the picture in vectors.
TEST(RenderView, AFarLineLightsWhatItCrosses)
{
    const std::string png = Temp("far.png"), plot = Temp("far.plot.svg");
    const Outcome out = Shell(std::string(FRACTAL_RENDER) +
                              " --word=/F --iterations=1 --step=4e18 --alpha=0 --beta=90 --x=-2e18 --y=0 --z=0"
                              " --turn=25.81256598551524,0 --view=1,-4.323455642275676e+17,-120.5 -o " +
                              png + " -o " + plot + " 2>&1");
    ASSERT_EQ(out.status, 0) << out.out;
    Picture picture;
    ASSERT_TRUE(ReadPng(ReadFile(png), picture));
    int lit = 0;
    for (int x = 0; x < picture.width; ++x) lit += picture.gray[static_cast<size_t>(x)] == 0;
    EXPECT_EQ(lit, picture.width);
    EXPECT_NE(ReadFile(plot).find("<path d=\"M0 0L635 0\"/>"), std::string::npos);
}

// A turn read the same under any locale, its path that of the engine
// turned; no turn and a whole turn are the fixed view byte for byte.
TEST(RenderTurn, ThePathIsThatOfTheEngineTurned)
{
    for (const char* turn : {"30,-15", "-90.5,45", "0,90"}) {
        const Outcome out =
            Shell("LC_ALL=sk_SK.UTF-8 " + std::string(FRACTAL_RENDER) + " --preset 5 --path --turn " + turn);
        ASSERT_EQ(out.status, 0) << turn;
        RecordingHost recorder;
        Fractal fractal(recorder);
        DrawingRequest request(PresetTexts(5));
        std::sscanf(turn, "%lf,%lf", &request.turn.across, &request.turn.tilt);
        Ready(fractal, request);
        std::string expected =
            std::to_string(recorder.canvas.PenPos().x) + " " + std::to_string(recorder.canvas.PenPos().y) + "\n";
        fractal.Draw();
        for (const Point& p : recorder.ends) expected += std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
        EXPECT_EQ(out.out, expected) << turn;
        EXPECT_NE(out.out, Render("--preset 5 --path").out) << turn;
    }
    const std::string plain = Temp("turn_plain.png");
    ASSERT_EQ(Render("-o " + plain).status, 0);
    for (const char* none : {"0,0", "360,-720", "-0,0"}) {
        const std::string turned = Temp("turn_none.png");
        ASSERT_EQ(Render(std::string("--turn=") + none + " -o " + turned).status, 0);
        EXPECT_EQ(ReadFile(plain), ReadFile(turned)) << none;
    }
    const std::string plot = Temp("turn.plot.svg");
    ASSERT_EQ(Render("--turn=12.5,-3 --view=2,-300,-200 -o " + plot).status, 0);
    EXPECT_NE(ReadFile(plot).find("--turn=12.5,-3 --view=2,-300,-200"), std::string::npos);
}

// The chunks of an animated PNG: one acTL naming N frames, a fcTL a frame
// with sequence numbers running on through the fdAT chunks, the first
// frame the IDAT of the picture turned as the first frame is.
TEST(RenderTurn, ATurntableIsAnAnimatedPngWhoseFirstFrameIsThePicture)
{
    struct Chunk {
        std::string type, data;
    };
    auto chunks = [](const std::string& png) {
        std::vector<Chunk> out;
        for (size_t at = 8; at + 12 <= png.size();) {
            const uint32_t n = (uint32_t{static_cast<unsigned char>(png[at])} << 24) |
                               (uint32_t{static_cast<unsigned char>(png[at + 1])} << 16) |
                               (uint32_t{static_cast<unsigned char>(png[at + 2])} << 8) |
                               static_cast<unsigned char>(png[at + 3]);
            out.push_back({png.substr(at + 4, 4), png.substr(at + 8, n)});
            at += 12 + n;
        }
        return out;
    };
    auto u32 = [](const std::string& s, size_t at) {
        return (uint32_t{static_cast<unsigned char>(s[at])} << 24) |
               (uint32_t{static_cast<unsigned char>(s[at + 1])} << 16) |
               (uint32_t{static_cast<unsigned char>(s[at + 2])} << 8) | static_cast<unsigned char>(s[at + 3]);
    };
    const std::string spin = Temp("spin.png"), first = Temp("spin_first.png"), quarter = Temp("spin_quarter.png");
    ASSERT_EQ(Render("--preset 3 --turn=10,20 --turntable 4 -o " + spin).status, 0);
    ASSERT_EQ(Render("--preset 3 --turn=10,20 -o " + first).status, 0);
    ASSERT_EQ(Render("--preset 3 --turn=100,20 -o " + quarter).status, 0);
    const std::vector<Chunk> animated = chunks(ReadFile(spin));
    std::vector<std::string> types;
    for (const Chunk& c : animated) types.push_back(c.type);
    std::string idat, frame2;
    uint32_t sequence = 0;
    int frame = -1;
    for (const Chunk& c : animated) {
        if (c.type == "acTL") {
            EXPECT_EQ(u32(c.data, 0), 4u);
        } else if (c.type == "fcTL") {
            EXPECT_EQ(u32(c.data, 0), sequence++);
            EXPECT_EQ(u32(c.data, 4), 636u);
            EXPECT_EQ(u32(c.data, 8), 503u);
            ++frame;
        } else if (c.type == "fdAT") {
            EXPECT_EQ(u32(c.data, 0), sequence++);
            if (frame == 1) frame2 += c.data.substr(4);
        } else if (c.type == "IDAT") {
            idat += c.data;
        }
    }
    EXPECT_EQ(frame, 3);
    EXPECT_EQ(types.front(), "IHDR");
    EXPECT_EQ(types[1], "acTL");
    EXPECT_EQ(types.back(), "IEND");
    std::string plainIdat, quarterIdat;
    for (const Chunk& c : chunks(ReadFile(first)))
        if (c.type == "IDAT") plainIdat += c.data;
    for (const Chunk& c : chunks(ReadFile(quarter)))
        if (c.type == "IDAT") quarterIdat += c.data;
    EXPECT_EQ(idat, plainIdat);
    EXPECT_EQ(frame2, quarterIdat) << "the second of four frames is turned on by 90 degrees";
}

// Streamed to a file frame by frame, an animation has the bytes of one held
// to the end and written whole: when complete, and when cut short of the
// frames it announced, whose count is then set to those made.
TEST(RenderTurn, AStreamedAnimationHasTheBytesOfOneWrittenWhole)
{
    auto read = [](FILE* file) {
        std::string bytes;
        std::rewind(file);
        for (int c; (c = std::fgetc(file)) != EOF;) bytes.push_back(static_cast<char>(c));
        return bytes;
    };
    for (const int made : {5, 3, 1}) {
        AnimatedPng spin(40, 30, 4, 5, 5);
        std::unique_ptr<FILE, int (*)(FILE*)> streamed(std::tmpfile(), &std::fclose), whole(std::tmpfile(), &std::fclose);
        ASSERT_TRUE(streamed && whole);
        spin.StreamTo(streamed.get());
        spin.Hold();
        for (int f = 0; f < made; ++f) {
            Canvas canvas(40, 30);
            canvas.Rectangle(f, f, 20 + 3 * f, 25);
            ASSERT_TRUE(spin.AddFrame(canvas));
        }
        ASSERT_TRUE(spin.Write(streamed.get()));
        ASSERT_TRUE(spin.Write(whole.get()));
        const std::string bytes = read(streamed.get());
        EXPECT_EQ(bytes, read(whole.get())) << made << " frames";
        EXPECT_EQ(bytes.substr(37, 8), std::string("acTL\0\0\0", 7) + static_cast<char>(made));
        EXPECT_EQ(spin.Bytes() + 12, bytes.size());
        const auto at = reinterpret_cast<const Bytef*>(bytes.data());
        const uint32_t check = static_cast<uint32_t>(crc32(0L, at + 37, 12));
        EXPECT_EQ(bytes.substr(49, 4), std::string({static_cast<char>(check >> 24), static_cast<char>(check >> 16),
                                                    static_cast<char>(check >> 8), static_cast<char>(check)}))
            << "the count's chunk keeps its check";
        Picture first;
        EXPECT_TRUE(ReadPng(bytes, first));
    }
}

TEST(RenderSize, ALargerAreaShowsTheSameCurveAtTheSameScale)
{
    for (int preset : {2, 5, 7}) {
        HeadlessHost small;
        HeadlessHost large(1300, 1100);
        for (HeadlessHost* host : {&small, &large}) {
            Fractal fractal(*host);
            Ready(fractal, DrawingRequest(PresetTexts(preset)));
            fractal.Draw();
        }
        // The clear outlines the area's own last column and row, so those of
        // the default area are the only pixels that differ.
        for (int y = 0; y < kAreaHeight - 1; ++y)
            for (int x = 0; x < kAreaWidth - 1; ++x)
                ASSERT_EQ(small.canvas.Pixel(x, y), large.canvas.Pixel(x, y)) << preset << ": " << x << "," << y;
        EXPECT_EQ(large.canvas.Pixel(1299, 5), clBlack);
    }
    const std::string png = Temp("large.png"), svg = Temp("large.svg");
    ASSERT_EQ(Render("--size 1300x1100 -o " + png + " -o " + svg).status, 0);
    EXPECT_EQ(ReadFile(png).substr(16, 8), std::string("\0\0\x05\x14\0\0\x04\x4c", 8));  // IHDR: 1300 x 1100
    EXPECT_NE(ReadFile(svg).find("viewBox=\"0 0 1300 1100\""), std::string::npos);
}

// Every move of a walk, as the engine holds it.
struct MoveRecorder : MoveSink {
    std::vector<std::array<float, 3>> moves;
    void MovedTo(float x, float y, float z) override { moves.push_back({x, y, z}); }
};

struct ObjCurve {
    std::vector<std::array<float, 3>> vertices;
    std::vector<uint64_t> joined;  // the indices of the line elements, in order
    size_t elements = 0;
};

ObjCurve ReadObj(const std::string& path)
{
    ObjCurve curve;
    std::istringstream in(ReadFile(path));
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("v ", 0) == 0) {
            std::array<float, 3> v{};
            const char* at = line.data() + 2;
            const char* end = line.data() + line.size();
            for (float& c : v) {
                const auto result = std::from_chars(at, end, c);
                at = result.ptr + 1;
            }
            curve.vertices.push_back(v);
        } else if (line.rfind("l ", 0) == 0) {
            ++curve.elements;
            std::istringstream indices(line.substr(2));
            for (uint64_t i; indices >> i;) curve.joined.push_back(i);
        }
    }
    return curve;
}

TEST(RenderObj, VerticesAreTheTurtlesPositionsAndProjectToThePath)
{
    for (int preset : {2, 4, 6}) {
        const std::string obj = Temp("curve.obj");
        const Outcome path = Render("--preset " + std::to_string(preset) + " --path -o " + obj);
        ASSERT_EQ(path.status, 0);
        const ObjCurve curve = ReadObj(obj);

        EngineFixture f;
        MoveRecorder recorder;
        f.fractal.SetMoveSink(&recorder);
        Ready(f.fractal, DrawingRequest(PresetTexts(preset)));
        const std::array<float, 3> start{f.fractal.x, f.fractal.y, f.fractal.z};
        f.fractal.Draw();

        ASSERT_EQ(curve.vertices.size(), recorder.moves.size() + 1) << preset;
        EXPECT_EQ(curve.vertices.front(), start);
        EXPECT_TRUE(std::equal(recorder.moves.begin(), recorder.moves.end(), curve.vertices.begin() + 1)) << preset;
        EXPECT_EQ(curve.vertices.back(), (std::array<float, 3>{f.fractal.x, f.fractal.y, f.fractal.z}));

        // One polyline: each element starts where the one before ended, and
        // every vertex is used, in order.
        std::vector<uint64_t> distinct;
        for (uint64_t i : curve.joined)
            if (distinct.empty() || distinct.back() != i) distinct.push_back(i);
        ASSERT_EQ(distinct.size(), f.host.ends.size() + 1) << preset;
        for (size_t i = 0; i < distinct.size(); ++i) ASSERT_EQ(distinct[i], i + 1);

        std::string projected;
        for (const auto& v : curve.vertices) {
            float sx, sy;
            projection::Project(projection::View(), v[0], v[1], v[2], sx, sy);
            projected += std::to_string(fp::TruncToPixel(sx)) + " " + std::to_string(fp::TruncToPixel(sy)) + "\n";
        }
        EXPECT_EQ(projected, path.out) << preset;
        EXPECT_EQ(ReadFile(obj).rfind("# fractal-render ", 0), 0u);
    }
}

TEST(RenderObj, EveryMoveIsAVertexAndTheCommentKeepsTheFieldsOnOneLine)
{
    const std::string obj = Temp("far.obj");
    // The whole curve lies far off the drawing area.
    ASSERT_EQ(Render("--word F+F --iterations 3 --x 5000 --y -9000 --z 0 -o " + obj).status, 0);
    const std::string text = ReadFile(obj);
    EXPECT_EQ(ReadObj(obj).vertices.size(), 9u);
    EXPECT_NE(text.find("word \"F+F\" iterations \"3\""), std::string::npos);

    // A word refused leaves the curve written before as it was.
    ASSERT_EQ(Render("--word \"$(printf 'F\\nv 1 2 3')\" -o " + obj + " 2>/dev/null").status, 1);
    EXPECT_EQ(ReadFile(obj), text);
}

// A drawing whose path is written has every move walked; one that only
// draws may jump over what draws nothing. The pictures are the same, byte
// for byte.
TEST(RenderJumps, ThePictureIsThatOfEveryMoveWalked)
{
    const std::vector<std::pair<Drawing, std::string>> cases = {
        {{"F++**F--**F", "14", "3", "120", "47", "180", "450", "780"}, "--preset 6 --iterations 14"},
        {{"F+FF-F*F/FF+F-F*FF/F", "6", "3", "90", "90", "180", "450", "780"},
         "--preset 6 --word F+FF-F*F/FF+F-F*FF/F --iterations 6 --alpha 90 --beta 90"},
        {{"FFFFFFFFFFFFFFFFFFFF", "5", "120", "151", "45", "-100", "530", "450"},
         "--word FFFFFFFFFFFFFFFFFFFF --iterations 5"},
    };
    for (const auto& [drawing, args] : cases) {
        HeadlessHost host;
        Fractal fractal(host);
        // How much the renderer tries depends on how fast trying is (slower
        // under the sanitizers): here, whatever it costs.
        fractal.jumping.tryingShare = 1e9;
        Ready(fractal, RequestShown({drawing.word, drawing.iterations, drawing.step, drawing.alpha, drawing.beta,
                                     drawing.x, drawing.y, drawing.z}));
        fractal.Draw();
        EXPECT_GT(fractal.jumpStats.linesJumped, 0) << args;

        const std::string jumped = Temp("jumped.png"), walked = Temp("walked.png");
        ASSERT_EQ(Render(args + " -o " + jumped).status, 0) << args;
        ASSERT_EQ(Render(args + " --path -o " + walked + " >/dev/null").status, 0) << args;
        const std::string picture = ReadFile(jumped);
        EXPECT_GT(picture.size(), 1000u);
        EXPECT_TRUE(picture == ReadFile(walked)) << args;
    }
}

// Closed descriptors, full devices and pipes closed early, as the core
// utilities meet them: no output file takes a standard descriptor, and a
// failed write to standard output is reported with the system's reason.
TEST(RenderStandardStreams, FailedWritesAreReportedAndNoOutputTakesADescriptor)
{
    struct Case {
        std::string args;  // after the renderer; "2>&1" gathers its messages
        int status;
        std::string message;
    };
    const std::string svg = Temp("descriptor.svg");
    const std::string long12 = "--word F+F-F*F/F+F-F*F/F+F --iterations 12 --step 1";
    const Case cases[] = {
        // The path printed failed: the SVG beside it is not put in place either.
        {"--preset 0 --path -o " + svg + " 2>&1 >&-", 1,
         "fractal-render: " + svg +
             ": not written, as another output failed\n"
             "fractal-render: write error: Bad file descriptor\n"},
        {"--path 2>&1 >/dev/full", 1, "fractal-render: write error: No space left on device\n"},
        {"--version 2>&1 >/dev/full", 1, "fractal-render: write error: No space left on device\n"},
        {"--help 2>&1 >&-", 1, "fractal-render: write error: Bad file descriptor\n"},
        {"--version", 0, "fractal-render " FRACTAL_VERSION "\n"},
        // SIGPIPE ignored: the first failed write stops a walk of hours.
        {"--path " + long12 + " 2>&1 | head -c 8", 0, "468 109\n"},
    };
    for (const Case& c : cases) {
        std::remove(svg.c_str());
        const Outcome run = Shell("trap '' PIPE; timeout 20 " + std::string(FRACTAL_RENDER) + " " + c.args);
        EXPECT_EQ(run.status, c.status) << c.args;
        EXPECT_EQ(run.out, c.message) << c.args;
    }
    // The path drawn while standard output was closed is not in the SVG.
    Shell(std::string(FRACTAL_RENDER) + " --preset 0 -o " + svg + " >&- 2>/dev/null");
    EXPECT_EQ(ReadFile(svg).substr(0, 5), "<?xml");
    const Outcome piped = Shell("trap '' PIPE; { timeout 20 " + std::string(FRACTAL_RENDER) + " --path " + long12 +
                                " 2>" + Temp("pipe.err") + "; echo $? >" + Temp("pipe.status") +
                                "; } | head -c 8 >/dev/null; cat " + Temp("pipe.status"));
    EXPECT_EQ(piped.out, "1\n");
    EXPECT_EQ(ReadFile(Temp("pipe.err")), "fractal-render: write error: Broken pipe\n");
}

// Bad field texts are refused before any output is created or replaced.
TEST(RenderStandardStreams, InputErrorsLeaveTheOutputsAsTheyWere)
{
    const std::string png = Temp("kept.png"), obj = Temp("kept.obj"), fresh = Temp("never.svg");
    const std::pair<std::string, std::string> cases[] = {
        {"--step=abc", "fractal-render: Some incorrect data !!! (--step \"abc\")\n"},
        {"--word F+f", "fractal-render: Wrong L_system !!! (--word \"F+f\")\n"},
        {"--z 1e39", "fractal-render: Some incorrect data !!! (--z \"1e39\")\n"},
    };
    for (const auto& [args, message] : cases) {
        for (const std::string& path : {png, obj}) {
            FILE* f = std::fopen(path.c_str(), "w");
            std::fputs("a good curve", f);
            std::fclose(f);
        }
        std::remove(fresh.c_str());
        const Outcome run = Render(args + " -o " + png + " -o " + obj + " -o " + fresh + " 2>&1");
        EXPECT_EQ(run.status, 1) << args;
        EXPECT_EQ(run.out, message) << args;
        EXPECT_EQ(ReadFile(png), "a good curve") << args;
        EXPECT_EQ(ReadFile(obj), "a good curve") << args;
        EXPECT_FALSE(Exists(fresh)) << args;
        EXPECT_EQ(Shell("ls " + png + ".* " + obj + ".* 2>/dev/null").out, "") << args;
    }
    // With standard error closed, no message can be given, and still nothing is written.
    std::remove(obj.c_str());
    EXPECT_EQ(Render("--step=abc -o " + obj + " 2>&-").status, 1);
    EXPECT_FALSE(Exists(obj));
}

TEST(RenderOptions, EndingsAndSizesInAnyCase)
{
    const std::string png = Temp("upper.PNG"), svg = Temp("mixed.Svg"), obj = Temp("upper.OBJ"),
                      plot = Temp("upper.Plot.SVG");
    ASSERT_EQ(Render("--size 636X503 -o " + png + " -o " + svg + " -o " + obj + " -o " + plot).status, 0);
    EXPECT_EQ(ReadFile(png).substr(1, 3), "PNG");
    EXPECT_EQ(ReadFile(svg).substr(0, 5), "<?xml");
    EXPECT_NE(ReadFile(svg).find("<polyline"), std::string::npos);
    EXPECT_NE(ReadFile(plot).find("<desc>fractal-render "), std::string::npos);
    EXPECT_EQ(ReadFile(obj).substr(0, 1), "#");
}

// Signals that end the program leave no output, finished or not.
TEST(RenderSignals, NothingIsLeftBehindWhateverEndsTheProgram)
{
    const std::string dir = Temp("signalled");
    Shell("rm -rf " + dir + " && mkdir -p " + dir);
    const int signals[] = {SIGKILL, SIGQUIT, SIGPIPE};
    for (int signal : signals) {
        const pid_t pid = StartRender(kLongDrawing + " -o " + dir + "/a.png -o " + dir + "/b.png", true);
        kill(pid, signal);
        EXPECT_EQ(Wait(pid), 128 + signal);
        EXPECT_EQ(Shell("ls -A " + dir).out, "") << signal;
    }
    // A second Ctrl+C while the outputs are written (a large picture takes
    // a second to encode), or one while an output cannot be opened (a pipe
    // without a reader), ends it at once.
    const pid_t twice = StartRender(kLongDrawing + " --size 8000x8000 -o " + dir + "/b.png", true);
    kill(twice, SIGINT);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto second = std::chrono::steady_clock::now();
    kill(twice, SIGINT);
    EXPECT_EQ(Wait(twice), 130);
    // It ends at once; the bound leaves room for slow sanitizer builds and
    // still tells "at once" from "once the picture is written".
    EXPECT_LT(std::chrono::steady_clock::now() - second, std::chrono::seconds(5));
    Shell("mkfifo " + dir + "/pipe.svg");
    const pid_t blocked = StartRender("-o " + dir + "/pipe.svg", false);
    // Once it waits for a reader, which never comes.
    const std::string wchan = "/proc/" + std::to_string(blocked) + "/wchan";
    for (int waited = 0; waited < 200 && ReadFile(wchan) != "wait_for_partner"; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(blocked, SIGINT);
    EXPECT_EQ(Wait(blocked), 130);
    EXPECT_EQ(Shell("ls -A " + dir).out, "pipe.svg\n");
}

// Replacing a file: what `cp` does for the user who runs it, and no more.
TEST(RenderOutputs, ReplacesAFileAsCpDoes)
{
    const std::string dir = Temp("replace");
    Shell("rm -rf " + dir + " && mkdir -p " + dir + " && chmod 777 " + dir);
    auto inode = [](const std::string& path) {
        struct stat info {};
        return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
    };
    auto mode = [](const std::string& path) {
        struct stat info {};
        stat(path.c_str(), &info);
        return info.st_mode & 07777;
    };
    const std::string picture = [&] {
        EXPECT_EQ(Render("--preset 2 -o " + dir + "/reference.png").status, 0);
        return ReadFile(dir + "/reference.png");
    }();
    const std::string draw = "--preset 2 -o ";

    // A link is followed: the file it names is replaced, and the link stays.
    Shell("cd " + dir + " && echo old >named.png && ln -s named.png link.png && ln -s nowhere.png dangling.png");
    EXPECT_EQ(Render(draw + dir + "/link.png").status, 0);
    EXPECT_EQ(ReadFile(dir + "/named.png"), picture);
    EXPECT_EQ(Shell("readlink " + dir + "/link.png").out, "named.png\n");
    EXPECT_EQ(Render(draw + dir + "/dangling.png").status, 0);
    EXPECT_EQ(ReadFile(dir + "/nowhere.png"), picture);

    // The replaced file's permission bits stay; other hard links see the
    // new contents (written in place).
    Shell("cd " + dir +
          " && echo old >private.png && chmod 600 private.png && echo old >linked.png && "
          "ln linked.png other.png");
    EXPECT_EQ(Render(draw + dir + "/private.png").status, 0);
    EXPECT_EQ(mode(dir + "/private.png"), 0600u);
    const auto linkedInode = inode(dir + "/linked.png");
    EXPECT_EQ(Render(draw + dir + "/linked.png").status, 0);
    EXPECT_EQ(inode(dir + "/linked.png"), linkedInode);
    EXPECT_EQ(ReadFile(dir + "/other.png"), picture);

    // A name of 251 bytes, the longest a temporary suffix would not fit.
    const std::string longName = dir + "/" + std::string(247, 'n') + ".png";
    EXPECT_EQ(Render(draw + longName).status, 0);
    EXPECT_EQ(ReadFile(longName), picture);

    // As a user who may not write: a file refused with the system's reason,
    // a writable file in a folder they may not write written in place.
    if (Shell("setpriv --reuid=65534 --regid=65534 --clear-groups true && echo yes").out != "yes\n") {
        GTEST_SKIP() << "setpriv cannot run as an unprivileged user here";
    }
    const std::string user = "setpriv --reuid=65534 --regid=65534 --clear-groups " + std::string(FRACTAL_RENDER) + " ";
    Shell("cd " + dir +
          " && echo old >theirs.png && chmod 644 theirs.png && mkdir shut && echo old >shut/open.png && "
          "chmod 666 shut/open.png && chmod 755 shut");
    const Outcome refused = Shell(user + draw + dir + "/theirs.png 2>&1");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.out.find("theirs.png: Permission denied"), std::string::npos) << refused.out;
    EXPECT_EQ(ReadFile(dir + "/theirs.png"), "old\n");
    const auto openInode = inode(dir + "/shut/open.png");
    EXPECT_EQ(Shell(user + draw + dir + "/shut/open.png 2>&1").status, 0);
    EXPECT_EQ(inode(dir + "/shut/open.png"), openInode);
    EXPECT_EQ(ReadFile(dir + "/shut/open.png"), picture);
    EXPECT_EQ(Shell("ls -A " + dir + "/shut").out, "open.png\n");
}

// "-o -" writes any type to standard output; --format also types a name
// without a known ending. The bytes are those of the same output in a file.
TEST(RenderOptions, StandardOutputAndNamesTakeTheFormatGiven)
{
    const std::string drawing = "--preset 2 ";
    const std::pair<const char*, const char*> types[] = {
        {"png", "png"}, {"svg", "svg"}, {"obj", "obj"}, {"plot", "plot.svg"}};
    for (const auto& [type, ending] : types) {
        const std::string file = Temp(std::string("format.") + ending), plain = Temp("format-plain");
        ASSERT_EQ(Render(drawing + "-o " + file).status, 0) << type;
        const Outcome out = Render(drawing + "-o - --format " + type);
        EXPECT_EQ(out.status, 0) << type;
        EXPECT_TRUE(out.out == ReadFile(file)) << type;
        ASSERT_EQ(Render(drawing + "-f " + type + " -o " + plain).status, 0) << type;
        EXPECT_TRUE(ReadFile(plain) == ReadFile(file)) << type;
    }
    const std::string path = Render(drawing + "--path").out;
    EXPECT_EQ(Render(drawing + "-o - -f path").out, path);
    EXPECT_EQ(Render(drawing + "-o - -f PATH").out, path);  // in any case, as endings are
    EXPECT_TRUE(Render(drawing + "-o - --format=Svg").out == ReadFile(Temp("format.svg")));
    ASSERT_EQ(Render(drawing + "-f path -o " + Temp("format.txt")).status, 0);
    EXPECT_EQ(ReadFile(Temp("format.txt")), path);
}

}  // namespace

// The picture in vectors as a real renderer draws it: every one of the
// PNG's black pixels (its frame aside) lies within a pixel of librsvg's
// ink, and all that ink within a pixel of one of them, on presets, a zoom,
// a random word, dense drawings and the solid one. Nothing in the file but
// strokes inside the area: no rect, no frame, no empty path.
TEST(RenderPlot, ARealRendererDrawsWhatThePngShows)
{
    if (Shell("command -v rsvg-convert >/dev/null").status != 0) GTEST_SKIP() << "no rsvg-convert (librsvg2-bin)";
    std::vector<std::string> drawings;
    for (int preset = 0; preset < 8; ++preset) drawings.push_back("--preset " + std::to_string(preset));
    drawings.push_back("--preset 6 --iterations 9");
    drawings.push_back("--preset 1 --iterations 9");
    drawings.push_back("--preset 2 --view 8,-2000,-1500");
    drawings.push_back("--word 'F+F*F-/FF' --iterations 5 --step 7 --alpha 37 --beta 71 --size 300x200");
    drawings.push_back("--preset 5 --turn=40,-25 --iterations 8");
    // Once past a million segments, and so refused: a solid black area.
    drawings.push_back("--word 'F/-FF+*/--F-' --iterations 14 --step 60 --alpha 120 --beta 67 --x -204 --y 348 --z 521");
    const std::string png = Temp("plot.png"), svg = Temp("plot.plot.svg"), drawn = Temp("plot_rsvg.png");
    for (const std::string& drawing : drawings) {
        ASSERT_EQ(Render(drawing + " -o " + png + " -o " + svg).status, 0) << drawing;
        const std::string text = ReadFile(svg);
        EXPECT_EQ(text.find("<rect"), std::string::npos) << drawing;
        EXPECT_EQ(text.find("h0\""), std::string::npos) << drawing;
        EXPECT_EQ(text.find("fill=\"#"), std::string::npos) << drawing;
        Picture ours, theirs;
        ASSERT_TRUE(ReadPng(ReadFile(png), ours)) << drawing;
        EXPECT_EQ(text.find("V" + std::to_string(ours.height - 1) + ".5H0"), std::string::npos) << drawing;
        // Every point of a path within the area's pixels; the length drawn,
        // and no joint that turns back by more than 162 degrees.
        double penDown = 0;
        for (size_t at = text.find("<path d=\"M"); at != std::string::npos; at = text.find("<path d=\"M", at + 1)) {
            const std::string d = text.substr(at + 10, text.find('"', at + 10) - at - 10);
            if (d.find('h') != std::string::npos) continue;  // a dot
            std::string numbers;
            for (char c : d) numbers += c == 'L' ? ' ' : c;
            std::istringstream in(numbers);
            std::vector<std::pair<double, double>> points;
            double x, y;
            while (in >> x >> y) {
                ASSERT_TRUE(x >= -0.5 && y >= -0.5 && x <= ours.width - 0.5 && y <= ours.height - 0.5)
                    << drawing << ": " << d;
                points.push_back({x, y});
            }
            for (size_t i = 1; i < points.size(); ++i) {
                const double ax = points[i].first - points[i - 1].first, ay = points[i].second - points[i - 1].second;
                penDown += std::hypot(ax, ay);
                if (i + 1 == points.size()) continue;
                const double bx = points[i + 1].first - points[i].first, by = points[i + 1].second - points[i].second;
                EXPECT_GT((ax * bx + ay * by) / (std::hypot(ax, ay) * std::hypot(bx, by)), std::cos(M_PI * 162 / 180))
                    << drawing << ": " << d;
            }
        }
        const std::string size = " -w " + std::to_string(ours.width) + " -h " + std::to_string(ours.height);
        ASSERT_EQ(Shell("rsvg-convert -b white" + size + " " + svg + " -o " + drawn).status, 0) << drawing;
        ASSERT_TRUE(ReadPng(ReadFile(drawn), theirs)) << drawing;
        ASSERT_EQ(theirs.width, ours.width);
        ASSERT_EQ(theirs.height, ours.height);
        // The PNG's frame is no part of the drawing, though lines may cross it.
        Picture unframed = ours;
        for (int x = 0; x < ours.width; ++x) unframed.gray[size_t(ours.height - 1) * ours.width + x] = 255;
        for (int y = 0; y < ours.height; ++y) unframed.gray[size_t(y) * ours.width + ours.width - 1] = 255;
        // Antialiased, ink is grey: inked is a quarter dark or more.
        auto far = [&](const Picture& from, int fromLimit, const Picture& to, int toLimit) {
            size_t count = 0;
            for (int y = 0; y < from.height; ++y)
                for (int x = 0; x < from.width; ++x) {
                    if (from.gray[size_t(y) * from.width + x] >= fromLimit) continue;
                    bool found = false;
                    for (int v = std::max(0, y - 1); v <= std::min(to.height - 1, y + 1) && !found; ++v)
                        for (int u = std::max(0, x - 1); u <= std::min(to.width - 1, x + 1) && !found; ++u)
                            found = to.gray[size_t(v) * to.width + u] < toLimit;
                    count += !found;
                }
            return count;
        };
        size_t lit = 0;
        for (uint8_t g : unframed.gray) lit += g < 128;
        if (lit > 0) {
            EXPECT_LE(penDown / double(lit), 1.5) << drawing;
        }
        EXPECT_EQ(far(theirs, 192, ours, 128), 0u) << drawing << ": ink far from the PNG's black";
        EXPECT_EQ(far(unframed, 128, theirs, 250), 0u) << drawing << ": black far from any ink";
    }
}

// On paper: the page in mm with a view box, turned as the drawing fits, the
// drawing scaled within the margins with its aspect kept, a pen's width;
// the command line in the file draws it again byte for byte.
TEST(RenderPlot, OnAPageOfPaper)
{
    struct PaperCase {
        const char* options;
        const char* page;
    };
    const PaperCase cases[] = {
        {"--paper=A4", "width=\"297mm\" height=\"210mm\" viewBox=\"-75.1342 -26.4737 786.2684 555.9474\""},
        {"--paper=a4,portrait", "width=\"210mm\" height=\"297mm\" viewBox=\"-33.4737 -245.5842 702.9474 994.1684\""},
        {"--paper 300x200mm --margin=0", "width=\"300mm\" height=\"200mm\" viewBox=\"-59.25 0 754.5 503\""},
        {"--paper=Letter --pen=0.5", "width=\"279.4mm\" height=\"215.9mm\""},
        {"--size 300x600 --paper=A5", "width=\"148mm\" height=\"210mm\""},
    };
    const std::string svg = Temp("paper.plot.svg");
    for (const PaperCase& c : cases) {
        ASSERT_EQ(Render(std::string("--preset 3 ") + c.options + " -o " + svg).status, 0) << c.options;
        const std::string text = ReadFile(svg);
        EXPECT_NE(text.find(c.page), std::string::npos) << c.options << "\n" << text.substr(0, 400);
    }
    EXPECT_NE(ReadFile(svg).find(" --paper=A5 --margin=10 --pen=0.3</desc>"), std::string::npos);
    const std::string pen = Temp("pen.plot.svg");
    ASSERT_EQ(Render("--preset 3 --paper=Letter --pen=0.5 -o " + pen).status, 0);
    const std::string text = ReadFile(pen);
    EXPECT_NE(text.find("stroke-width=\""), std::string::npos);
    const std::string command = text.substr(text.find(": fractal-render ") + 2);
    std::string line = command.substr(0, command.find("</desc>"));
    const std::string again = Temp("again.plot.svg");
    line.replace(line.find("'picture.plot.svg'"), 18, again);
    line.replace(0, std::string("fractal-render").size(), FRACTAL_RENDER);
    ASSERT_EQ(Shell(line).status, 0) << line;
    EXPECT_TRUE(ReadFile(again) == text) << line;

    const std::pair<const char*, const char*> refused[] = {
        {"--paper=A6", "--paper takes A5, A4, A3, Letter or WxHmm"},
        {"--paper=A4 --margin=200", "--margin leaves no room on the paper"},
        {"--margin=-1", "--margin takes millimetres from 0 to 1000"},
        {"--pen=0", "--pen takes millimetres from 0.01 to 1000"},
    };
    for (const auto& [options, said] : refused) {
        const Outcome out = Render(std::string(options) + " -o " + svg + " 2>&1");
        EXPECT_EQ(out.status, 2) << options;
        EXPECT_NE(out.out.find(said), std::string::npos) << options << ": " << out.out;
    }
}
