// SPDX-License-Identifier: GPL-3.0-or-later
// fractal-render: draws one curve without windows, as the draw button would.
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <system_error>

#include "engine/curve/fractal.h"
#include "platform/errors.h"
#include "render/field_check.h"
#include "render/interrupts.h"
#include "render/options.h"
#include "render/outputs.h"
#include "render/render_host.h"
#include "render/standard_streams.h"
#include "render/terminal_progress.h"
#include "render/turntable.h"
#include "render/writers.h"
#include "text/convert.h"
#include "text/printable.h"

namespace {

// The walk; false where it faulted (said on standard error).
bool Walk(Fractal& fractal, RenderHost& host, const RenderOutputs& outputs, Interrupts& interrupts,
          TerminalProgress& progress)
{
    host.outputFailed = [&outputs] { return outputs.AnyFailed(); };
    bool walked = true;
    interrupts.Drawing();
    try {
        fractal.Draw();
    } catch (const Exception& e) {
        progress.Clear();
        Complain(e.what());
        walked = false;
    }
    interrupts.DrawingDone();
    progress.Clear();
    return walked;
}

// The phases in the order the manual gives them: the field texts, the
// overflow, every output prepared, their room, their files created, the
// walk, the outputs readied, then placed.
int Run(int argc, char** argv)
{
    if (!OpenStandardDescriptors()) {
        // Without them an output could become standard output or error.
        Complain("cannot open /dev/null for a closed standard descriptor");
        return 2;
    }
    DecimalSeparator = LocaleDecimalSeparator();

    RenderOptions options;
    const std::string problem = ParseOptions(argc, argv, options);
    if (!problem.empty()) {
        std::fprintf(stderr, "fractal-render: %s (see 'fractal-render --help')\n", Printable(problem).c_str());
        return 2;
    }
    // A text longer than the stream's buffer is written, and may fail, before
    // the stream is finished: the reason is taken where it fails.
    if (options.help || options.version) {
        errno = 0;
        const bool written =
            options.help ? std::fputs(kRenderHelp, stdout) != EOF : std::puts(kRenderer.c_str()) != EOF;
        return FinishStandardOutput(0, written ? 0 : errno);
    }

    // Each refusal from here on leaves every output as it was.
    auto refuse = [](const std::string& why) {
        Complain(why);
        return FinishStandardOutput(1);
    };
    const DrawingRequest request = RequestOf(options);
    if (const std::string why = CheckFieldTexts(request); !why.empty()) return refuse(why);
    for (const std::string& target : options.png)
        if (target == "-" && isatty(STDOUT_FILENO)) return refuse(kPictureOnTerminal);

    Interrupts interrupts(&OutputFile::RemoveTemporaries);
    TerminalProgress progress(stderr, false);
    RenderHost host(options.width, options.height, progress, interrupts);
    Fractal fractal(host);
    if (const std::string why = ReadDrawing(request, host, fractal); !why.empty()) return refuse(why);

    RenderOutputs outputs(options);
    if (const std::string why = outputs.Prepare(); !why.empty()) return refuse(why);
    if (const std::string why = outputs.CheckRoom(request.fields, options.maxSize); !why.empty()) return refuse(why);
    if (const std::string why = outputs.Create(); !why.empty()) return refuse(why);

    // No progress line on a terminal an output goes to (standard output, or a
    // name such as /dev/tty): it would land inside the output.
    progress = TerminalProgress(stderr, !options.quiet && isatty(STDERR_FILENO) && !outputs.OnTerminal(STDERR_FILENO));

    PathTee lines;
    MoveTee moves;
    StartWriters(outputs.All(), request, host, fractal, lines, moves);
    const bool walked = Walk(fractal, host, outputs, interrupts, progress);
    const bool walkStopped = interrupts.Arrived() != 0;
    const std::unique_ptr<AnimatedPng> spin = Turntable(options, request, host, outputs.All(), interrupts, progress);
    FinishWriting(outputs.All(), request, host, interrupts, walkStopped, spin.get(), options.paper);

    int standardOutputError = 0;
    const bool written = outputs.Ready(standardOutputError) && outputs.Place(interrupts);
    if (interrupts.Arrived() != 0) return FinishStandardOutput(128 + interrupts.Arrived(), standardOutputError);
    return FinishStandardOutput(walked && written ? 0 : 1, standardOutputError);
}

}  // namespace

// Memory or a thread refused ends the run with a message; the outputs, not
// yet in place, are dropped as the stack unwinds and leave the old files.
int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        Complain("memory exhausted");
    } catch (const std::system_error& e) {  // the only thread, the signals' one, could not start
        Complain("cannot start a thread: " + e.code().message());
    }
    return 1;
}
