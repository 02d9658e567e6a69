// SPDX-License-Identifier: GPL-3.0-or-later
// fractal-render: draws one curve without windows, as the draw button would.
#include <array>
#include <cerrno>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

#include "engine/fractal.h"
#include "platform/convert.h"
#include "platform/errors.h"
#include "platform/png_writer.h"
#include "platform/printable.h"
#include "platform/progress_text.h"
#include "export/headless_host.h"
#include "render/options.h"
#include "render/field_check.h"
#include "render/interrupts.h"
#include "export/drawing_export.h"
#include "export/output_file.h"
#include "export/path_writers.h"
#include "render/standard_streams.h"
#include "render/terminal_progress.h"

#ifndef FRACTAL_VERSION
#define FRACTAL_VERSION "unknown"
#endif

namespace {

// Whether two descriptors lead to one terminal, where progress would run
// into an output; /dev/tty, the controlling terminal whichever it is, is
// taken as the same as any.
bool SameTerminal(int a, int b)
{
    struct stat first {}, second {};
    const dev_t controlling = makedev(5, 0);
    return isatty(a) && isatty(b) && fstat(a, &first) == 0 && fstat(b, &second) == 0 &&
           (first.st_rdev == second.st_rdev || first.st_rdev == controlling || second.st_rdev == controlling);
}

// With its control characters shown as escapes: names and field texts are the
// user's, and a terminal would act on them.
void Complain(const std::string& problem) { std::fprintf(stderr, "fractal-render: %s\n", Printable(problem).c_str()); }

// Stops the walk on an interrupt or when an output can no longer be
// written, and keeps the terminal informed.
class RenderHost : public HeadlessHost {
public:
    RenderHost(int width, int height, TerminalProgress& progress, Interrupts& interrupts)
        : HeadlessHost(width, height), progress_(progress), interrupts_(interrupts)
    {
    }
    bool ContinueWalk(uint64_t drawn, double total) override
    {
        linesDrawn = drawn;
        linesTotal = total;
        progress_.Update(drawn, total, interrupts_.Continued());
        return interrupts_.Arrived() == 0 && !(outputFailed && outputFailed());
    }
    std::function<bool()> outputFailed;
    uint64_t linesDrawn = 0;  // when the walk last asked
    double linesTotal = 0;

private:
    TerminalProgress& progress_;
    Interrupts& interrupts_;
};

template <class Sink>
class Tee : public Sink {
public:
    void Add(Sink* sink) { sinks_.push_back(sink); }
    bool Empty() const { return sinks_.empty(); }

protected:
    std::vector<Sink*> sinks_;
};

class PathTee : public Tee<PathSink> {
public:
    void LineTo(Point end) override
    {
        for (PathSink* s : sinks_) s->LineTo(end);
    }
    void FarLineTo(FarPoint end) override
    {
        for (PathSink* s : sinks_) s->FarLineTo(end);
    }
};

class MoveTee : public Tee<MoveSink> {
public:
    void MovedTo(float x, float y, float z) override
    {
        for (MoveSink* s : sinks_) s->MovedTo(x, y, z);
    }
};

enum class Type { Png, Svg, Obj, Text };

// One output: its file (none for standard output, "-") and its writer.
struct Output {
    std::string target;
    Type type;
    std::unique_ptr<OutputFile> file;
    std::unique_ptr<SvgPathWriter> svg;
    std::unique_ptr<ObjCurveWriter> obj;
    std::unique_ptr<TextPathWriter> text;
    int error = 0;  // the system's reason for a failed write, or 0

    FILE* Stream() const { return file ? file->Stream() : stdout; }
    int WriterError() const { return svg ? svg->Error() : obj ? obj->Error() : text ? text->Error() : error; }
};

std::vector<Output> SortedOutputs(const RenderOptions& options)
{
    std::vector<Output> outputs;
    const std::pair<const std::vector<std::string>*, Type> kinds[] = {
        {&options.png, Type::Png}, {&options.svg, Type::Svg}, {&options.obj, Type::Obj}, {&options.text, Type::Text}};
    if (options.path) outputs.push_back({"-", Type::Text, nullptr, nullptr, nullptr, nullptr});
    for (const auto& [targets, type] : kinds)
        for (const std::string& target : *targets) outputs.push_back({target, type, nullptr, nullptr, nullptr, nullptr});
    return outputs;
}

// What a path file would take, and whether its file system and --max-size
// leave room for it; "" when they do.
std::string RoomFor(const Output& output, const std::array<std::string, kFieldCount>& fields, double maxSize)
{
    if (output.type == Type::Png || !output.file) return "";
    const uint64_t free = output.file->FreeBytes();
    if (free == UINT64_MAX) return "";  // a pipe or device
    DrawingRecord drawing;
    drawing.fields = fields;
    const PathFormat format =
        output.type == Type::Svg ? PathFormat::Svg : output.type == Type::Obj ? PathFormat::Obj : PathFormat::Text;
    const double bytes = EstimatedBytes("fractal-render " FRACTAL_VERSION, drawing, format);
    const std::string about = output.target + " would take about " + progress::Size(bytes);
    if (bytes > static_cast<double>(free))
        return about + ", but only " + progress::Size(static_cast<double>(free)) + " are free on its file system";
    if (maxSize >= 0 && bytes > maxSize)
        return about + ", more than --max-size allows (" + progress::Size(maxSize) +
               "): give --max-size with a larger size, or none, to write it";
    return "";
}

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
    if (options.help) {
        errno = 0;
        const int reason = std::fputs(kRenderHelp, stdout) == EOF ? errno : 0;
        return FinishStandardOutput(0, reason);
    }
    if (options.version) {
        errno = 0;
        const int reason = std::puts("fractal-render " FRACTAL_VERSION) == EOF ? errno : 0;
        return FinishStandardOutput(0, reason);
    }

    // Bad field texts end the run before any output is created or replaced.
    {
        HeadlessHost fields;
        fields.SetPresetFields(options.preset);
        for (const auto& [field, text] : options.fields) fields.SetFieldText(field, text);
        const std::string refused = CheckFieldTexts(fields.fields);
        if (!refused.empty()) {
            Complain(refused);
            return FinishStandardOutput(1);
        }
    }

    // A picture is no text: written to a terminal it would only garble it,
    // as gzip knows.
    for (const std::string& target : options.png) {
        if (target == "-" && isatty(STDOUT_FILENO)) {
            Complain("a PNG picture is not written to a terminal: redirect standard output, or give a file");
            return 1;
        }
    }

    Interrupts interrupts(&OutputFile::RemoveTemporaries);
    TerminalProgress progress(stderr, false);
    RenderHost host(options.width, options.height, progress, interrupts);
    host.SetPresetFields(options.preset);
    for (const auto& [field, text] : options.fields) host.SetFieldText(field, text);
    Fractal fractal(host);
    fractal.view = options.view;
    fractal.Clear();
    fractal.ReadParameters();
    if (!host.messages.empty()) {
        Complain(host.messages.front());
        return FinishStandardOutput(1);
    }
    // Known before the first line: refused with every output as it was.
    if (fractal.DrawOverflows()) {
        Complain(EStackOverflow().what());
        return FinishStandardOutput(1);
    }

    // Every output is checked, and then opened, before anything is drawn, so
    // that one that cannot be written is known at once and touches nothing.
    std::vector<Output> outputs = SortedOutputs(options);
    for (Output& output : outputs) {
        if (output.target == "-") continue;
        output.file = std::make_unique<OutputFile>();
        std::string error;
        if (!output.file->Prepare(output.target, error)) {
            Complain(error);
            return FinishStandardOutput(1);
        }
    }
    for (const Output& output : outputs) {
        const std::string refused = RoomFor(output, host.fields, options.maxSize);
        if (!refused.empty()) {
            Complain(refused);
            return FinishStandardOutput(1);
        }
    }
    for (Output& output : outputs) {
        std::string error;
        if (output.file && !output.file->Create(error)) {
            Complain(error);
            return FinishStandardOutput(1);
        }
    }

    // No progress line on a terminal an output goes to (standard output, or a
    // name such as /dev/tty): it would land inside the output.
    bool outputOnTerminal = false;
    for (const Output& output : outputs)
        if (SameTerminal(fileno(output.Stream()), STDERR_FILENO)) outputOnTerminal = true;
    progress = TerminalProgress(stderr, !options.quiet && isatty(STDERR_FILENO) && !outputOnTerminal);

    const FarPoint start = host.canvas.FarPen();
    PathTee lines;
    MoveTee moves;
    for (Output& output : outputs) {
        switch (output.type) {
        case Type::Png: break;
        case Type::Svg:
            output.svg = std::make_unique<SvgPathWriter>(output.Stream(), options.width, options.height);
            output.svg->Start(start);
            lines.Add(output.svg.get());
            break;
        case Type::Text:
            output.text = std::make_unique<TextPathWriter>(output.Stream());
            output.text->Start(start);
            lines.Add(output.text.get());
            break;
        case Type::Obj:
            output.obj = std::make_unique<ObjCurveWriter>(output.Stream());
            output.obj->Start(FieldTextsComment("fractal-render " FRACTAL_VERSION, host.fields), fractal.x, fractal.y,
                              fractal.z);
            moves.Add(output.obj.get());
            break;
        }
    }
    if (!lines.Empty()) host.canvas.SetPathSink(&lines);
    if (!moves.Empty()) fractal.SetMoveSink(&moves);

    bool failed = false;
    host.outputFailed = [&] {
        for (const Output& output : outputs)
            if (output.WriterError() != 0) return true;
        return false;
    };
    interrupts.Drawing();
    try {
        fractal.Draw();
    } catch (const Exception& e) {
        progress.Clear();
        Complain(e.what());
        failed = true;
    }
    interrupts.DrawingDone();
    progress.Clear();

    // A path cut by an interruption says so at its end.
    if (interrupts.Arrived() != 0) {
        const std::string note = StoppedNote(host.linesDrawn, host.linesTotal);
        for (Output& output : outputs) {
            if (output.svg) output.svg->Note(note);
            if (output.obj) output.obj->Note(note);
        }
    }
    // A reader gone from a pipe ends the program as it would have ended it
    // at that write, once the temporaries are gone; before a picture is
    // encoded for nothing.
    auto dieIfAPipeIsGone = [&] {
        for (const Output& output : outputs)
            if (output.WriterError() == EPIPE) interrupts.DieOfBrokenPipe();
    };
    for (Output& output : outputs) {
        if (output.svg) output.svg->Finish();
        if (output.obj) output.obj->Finish();
        if (output.text) output.text->Finish();
    }
    dieIfAPipeIsGone();
    for (Output& output : outputs) {
        if (output.type != Type::Png) continue;
        errno = 0;
        if (!WritePng(host.canvas, output.Stream())) output.error = errno != 0 ? errno : EIO;
    }
    dieIfAPipeIsGone();

    // Every output ready, or none put in place: a failing one leaves the
    // others' old files as they were.
    int standardOutputError = 0;
    std::vector<bool> ready(outputs.size(), true);
    bool anyFailed = false;
    for (size_t k = 0; k < outputs.size(); ++k) {
        Output& output = outputs[k];
        std::string error;
        if (!output.file) {
            if (standardOutputError == 0) standardOutputError = output.WriterError();
            ready[k] = output.WriterError() == 0;
        } else if (!output.file->Ready(error, output.WriterError())) {
            Complain(error);
            ready[k] = false;
        }
        anyFailed = anyFailed || !ready[k];
    }
    if (anyFailed) {
        for (size_t k = 0; k < outputs.size(); ++k) {
            if (!ready[k] || !outputs[k].file) continue;
            outputs[k].file->Discard();
            Complain(outputs[k].target + ": " + (outputs[k].file->Existed() ? "left as it was" : "not written") +
                     ", as another output failed");
        }
    } else {
        // Short, at the disk's speed: no signal may cut a file written in
        // place.
        interrupts.HoldOff();
        for (Output& output : outputs) {
            std::string error;
            if (output.file && !output.file->Place(error)) {
                Complain(error);
                anyFailed = true;
            }
        }
        interrupts.Resume();
    }
    if (interrupts.Arrived() != 0) return FinishStandardOutput(128 + interrupts.Arrived(), standardOutputError);
    return FinishStandardOutput(failed || anyFailed ? 1 : 0, standardOutputError);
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
