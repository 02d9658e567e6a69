// SPDX-License-Identifier: GPL-3.0-or-later
// fractal-render: draws one curve without windows, as the draw button would.
#include <array>
#include <cerrno>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

#include "engine/curve/fractal.h"
#include "text/convert.h"
#include "platform/errors.h"
#include "png/png_writer.h"
#include "text/printable.h"
#include "text/progress_text.h"
#include "replay/headless_host.h"
#include "render/options.h"
#include "render/field_check.h"
#include "render/interrupts.h"
#include "saving/drawing_export.h"
#include "output/output_file.h"
#include "paths/path_writers.h"
#include "replay/render_command.h"
#include "vectors/vector_picture.h"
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
        if (progress_.Enabled()) progress_.Update(drawn, total, interrupts_.Continued());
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
    bool EveryLine() const override
    {
        for (const PathSink* s : sinks_)
            if (s->EveryLine()) return true;
        return false;
    }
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

enum class Type { Png, Svg, Obj, Text, Plot };


// A picture is no text: written to a terminal it would only garble it, as
// gzip knows.
const char* const kPictureOnTerminal =
    "a PNG picture is not written to a terminal: redirect standard output, or give a file";

// One output: its file (none for standard output, "-") and its writer.
struct Output {
    Output(std::string name, Type kind) : target(std::move(name)), type(kind) {}
    std::string target;
    Type type;
    std::unique_ptr<OutputFile> file;
    std::unique_ptr<SvgPathWriter> svg;
    std::unique_ptr<ObjCurveWriter> obj;
    std::unique_ptr<TextPathWriter> text;
    std::unique_ptr<VectorPicture> plot;
    std::unique_ptr<VectorSink> plotSink;
    int error = 0;  // the system's reason for a failed write, or 0

    FILE* Stream() const { return file ? file->Stream() : stdout; }
    int WriterError() const
    {
        if (plot && plot->Overflowed()) return EFBIG;
        return svg ? svg->Error() : obj ? obj->Error() : text ? text->Error() : error;
    }
};

std::vector<Output> SortedOutputs(const RenderOptions& options)
{
    std::vector<Output> outputs;
    const std::pair<const std::vector<std::string>*, Type> kinds[] = {
        {&options.png, Type::Png}, {&options.svg, Type::Svg}, {&options.plot, Type::Plot}, {&options.obj, Type::Obj},
        {&options.text, Type::Text}};
    if (options.path) outputs.emplace_back("-", Type::Text);
    for (const auto& [targets, type] : kinds)
        for (const std::string& target : *targets) outputs.emplace_back(target, type);
    return outputs;
}

// What a path file would take, and whether its file system, the temporary
// directory it goes through and --max-size leave room for it; "" when they
// do.
std::string RoomFor(const Output& output, const std::array<std::string, kFieldCount>& fields, double maxSize)
{
    if (output.type == Type::Png || output.type == Type::Plot || !output.file) return "";
    const OutputFile::Room room = output.file->FreeBytes();
    if (room.target == UINT64_MAX && room.temporary == UINT64_MAX) return "";  // a pipe or device
    DrawingRequest drawing;
    drawing.fields = fields;
    const PathFormat format =
        output.type == Type::Svg ? PathFormat::Svg : output.type == Type::Obj ? PathFormat::Obj : PathFormat::Text;
    const double bytes = EstimatedBytes("fractal-render " FRACTAL_VERSION, drawing, format);
    const std::string about = QuotedName(output.target) + " would take about " + progress::Size(bytes);
    if (bytes > static_cast<double>(room.temporary))
        return about + ", but only " + progress::Size(static_cast<double>(room.temporary)) +
               " are free in the temporary directory " + QuotedName(room.temporaryDirectory) +
               " (TMPDIR), through which it is written in place";
    if (bytes > static_cast<double>(room.target))
        return about + ", but only " + progress::Size(static_cast<double>(room.target)) + " are free on its file system";
    if (maxSize >= 0 && bytes > maxSize)
        return about + ", more than --max-size allows (" + progress::Size(maxSize) +
               "): give --max-size with a larger size, or none, to write it";
    return "";
}

// The drawing read from the fields; "" or why it cannot be drawn. An
// overflow is known before the first line, and refused with every output as
// it was.
std::string ReadDrawing(const DrawingRequest& request, RenderHost& host, Fractal& fractal)
{
    Ready(fractal, request);
    if (!host.messages.empty()) return host.messages.front();
    if (fractal.DrawOverflows()) return EStackOverflow().what();
    return "";
}

// Every output found and checked, touching nothing; "" or the first that
// cannot be written, with why.
std::string PrepareOutputs(std::vector<Output>& outputs)
{
    for (Output& output : outputs) {
        if (output.target == "-") continue;
        output.file = std::make_unique<OutputFile>();
        std::string error;
        if (!output.file->Prepare(output.target, error)) return error;
    }
    return "";
}

// Two names of one file (a link, a hard link, "./x.svg") would write it
// twice, and wait for ever on its own lock.
std::string SameFileTwice(const std::vector<Output>& outputs)
{
    std::map<OutputFile::Identity, const Output*> seen;
    for (const Output& output : outputs) {
        OutputFile::Identity identity;
        if (!output.file || !output.file->Identify(identity)) continue;
        const auto [at, added] = seen.emplace(identity, &output);
        if (!added)
            return "-o " + QuotedName(at->second->target) + " and -o " + QuotedName(output.target) + " name the same file";
    }
    return "";
}

std::string CheckRoom(const std::vector<Output>& outputs, const std::array<std::string, kFieldCount>& fields,
                      double maxSize)
{
    for (const Output& output : outputs) {
        const std::string refused = RoomFor(output, fields, maxSize);
        if (!refused.empty()) return refused;
    }
    return "";
}

// The files the data goes to; and a picture, which would only garble a
// terminal, refused there.
std::string CreateOutputs(std::vector<Output>& outputs)
{
    for (Output& output : outputs) {
        std::string error;
        if (output.file && !output.file->Create(error)) return error;
        if (output.file && output.type == Type::Png && isatty(fileno(output.Stream())))
            return kPictureOnTerminal;
    }
    return "";
}

// Starts a writer for every path output, fed by the canvas or the walk.
void StartWriters(std::vector<Output>& outputs, const DrawingRequest& request, RenderHost& host, Fractal& fractal,
                  PathTee& lines, MoveTee& moves)
{
    const FarPoint start = host.canvas.FarPen();
    for (Output& output : outputs) {
        switch (output.type) {
        case Type::Png: break;
        case Type::Svg:
            output.svg = std::make_unique<SvgPathWriter>(output.Stream(), request.width, request.height);
            output.svg->Start(start);
            lines.Add(output.svg.get());
            break;
        case Type::Text:
            output.text = std::make_unique<TextPathWriter>(output.Stream());
            output.text->Start(start);
            lines.Add(output.text.get());
            break;
        case Type::Plot:
            output.plot = std::make_unique<VectorPicture>(request.width, request.height, kMaxPlotSegments);
            output.plotSink = std::make_unique<VectorSink>(*output.plot, start);
            lines.Add(output.plotSink.get());
            break;
        case Type::Obj:
            output.obj = std::make_unique<ObjCurveWriter>(output.Stream());
            output.obj->Start(FieldTextsComment("fractal-render " FRACTAL_VERSION, request.fields), fractal.x, fractal.y,
                              fractal.z);
            moves.Add(output.obj.get());
            break;
        }
    }
    if (!lines.Empty()) host.canvas.SetPathSink(&lines);
    if (!moves.Empty()) fractal.SetMoveSink(&moves);
}

// The walk; false where it faulted (said on standard error).
bool Walk(Fractal& fractal, RenderHost& host, const std::vector<Output>& outputs, Interrupts& interrupts,
          TerminalProgress& progress)
{
    host.outputFailed = [&] {
        for (const Output& output : outputs)
            if (output.WriterError() != 0) return true;
        return false;
    };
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

// The frames of a whole turn across, for the PNG outputs to hold as an
// animated PNG: the first is the walk's own picture, each other is drawn
// afresh, turned on by 360/N degrees about the same centre. An interruption
// keeps the frames finished before it. Null without --turntable.
std::unique_ptr<AnimatedPng> Turntable(const RenderOptions& options, const DrawingRequest& request,
                                       const RenderHost& host, Interrupts& interrupts, TerminalProgress& progress)
{
    if (options.turntable == 0 || options.png.empty()) return nullptr;
    const int frames = options.turntable;
    // A whole turn in four seconds.
    auto spin = std::make_unique<AnimatedPng>(options.width, options.height, 4, static_cast<uint16_t>(frames));
    if (!spin->AddFrame(host.canvas)) throw std::bad_alloc();
    for (int i = 1; i < frames && interrupts.Arrived() == 0; ++i) {
        DrawingRequest frame = request;
        frame.turn.across = WithinHalfTurn(request.turn.across + 360.0 * i / frames);
        RenderHost frameHost(options.width, options.height, progress, interrupts);
        Fractal fractal(frameHost);
        ReadDrawing(frame, frameHost, fractal);  // taken as the first frame's was
        interrupts.Drawing();
        try {
            fractal.Draw();
        } catch (const Exception&) {
            // The first frame's walk ended at the same fault, and said so.
        }
        interrupts.DrawingDone();
        progress.Clear();
        if (interrupts.Arrived() != 0) break;
        if (!spin->AddFrame(frameHost.canvas)) throw std::bad_alloc();
    }
    return spin;
}

// The writers ended (a path cut by an interruption says so at its end),
// and the pictures encoded. A reader gone from a pipe ends the program as
// it would have ended it at that write, once the temporaries are gone;
// before a picture is encoded for nothing.
void FinishWriting(std::vector<Output>& outputs, const DrawingRequest& request, const RenderHost& host,
                   Interrupts& interrupts, const AnimatedPng* spin)
{
    const std::string note = interrupts.Arrived() != 0 ? StoppedNote(host.linesDrawn, host.linesTotal) : "";
    for (Output& output : outputs) {
        if (output.svg) output.svg->Note(note);
        if (output.obj) output.obj->Note(note);
    }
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
        if (!(spin != nullptr ? spin->Write(output.Stream()) : WritePng(host.canvas, output.Stream())))
            output.error = errno != 0 ? errno : EIO;
    }
    dieIfAPipeIsGone();
    for (Output& output : outputs) {
        if (!output.plot || output.plot->Overflowed()) continue;
        // The command line that draws it again (the same bytes under any
        // name), and where it was stopped.
        const std::string command =
            "fractal-render " FRACTAL_VERSION ": " +
            RenderCommandLine(request, "picture.plot.svg") +
            (note.empty() ? "" : "; " + note);
        const std::string svg = VectorSvg(request.width, request.height, command, output.plot->Ordered());
        errno = 0;
        if (std::fwrite(svg.data(), 1, svg.size(), output.Stream()) != svg.size() || std::fflush(output.Stream()) != 0)
            output.error = errno != 0 ? errno : EIO;
    }
    dieIfAPipeIsGone();
}

// Everything that can fail before a target is touched: the files written
// in place locked, in one order (device, inode) so that two runs never
// wait on each other, then every output readied. False, with each failure
// said, where any is not ready; `standardOutputError` takes the reason a
// write to standard output failed.
bool ReadyOutputs(std::vector<Output>& outputs, int& standardOutputError)
{
    std::vector<Output*> inPlace;
    for (Output& output : outputs)
        if (output.file && output.file->InPlace()) inPlace.push_back(&output);
    std::sort(inPlace.begin(), inPlace.end(), [](const Output* a, const Output* b) {
        OutputFile::Identity first, second;
        a->file->Identify(first);
        b->file->Identify(second);
        return first < second;
    });
    std::vector<bool> ready(outputs.size(), true);
    for (Output* output : inPlace) {
        std::string error;
        const auto waiting = [&] { Complain("waiting for another writer of " + QuotedName(output->target)); };
        if (!output->file->Lock(error, waiting)) {
            Complain(error);
            ready[static_cast<size_t>(output - outputs.data())] = false;
        }
    }
    bool allReady = true;
    for (size_t k = 0; k < outputs.size(); ++k) {
        Output& output = outputs[k];
        std::string error;
        if (!output.file) {
            if (standardOutputError == 0) standardOutputError = output.WriterError();
            ready[k] = output.WriterError() == 0;
        } else if (output.plot && output.plot->Overflowed()) {
            Complain(QuotedName(output.target) + ": the picture in vectors has more than " +
                     std::to_string(kMaxPlotSegments) + " segments, more than it may hold; nothing is written");
            output.file->Discard();
            ready[k] = false;
        } else if (ready[k] && !output.file->Ready(error, output.WriterError())) {
            Complain(error);
            ready[k] = false;
        }
        allReady = allReady && ready[k];
    }
    if (!allReady) {
        for (size_t k = 0; k < outputs.size(); ++k) {
            if (!ready[k] || !outputs[k].file) continue;
            outputs[k].file->Discard();
            Complain(QuotedName(outputs[k].target) + ": " + (outputs[k].file->Existed() ? "left as it was" : "not written") +
                     ", as another output failed");
        }
    }
    return allReady;
}

// Every output put in place, or none: renames first, each keeping the file
// it replaces until all are placed, so that a failure puts them back; the
// copies over a file's own bytes, which cannot be taken back, last. Short,
// at the disk's speed: no signal may cut a file written in place.
bool PlaceOutputs(std::vector<Output>& outputs, Interrupts& interrupts)
{
    std::vector<Output*> order;
    for (Output& output : outputs)
        if (output.file && !output.file->InPlace()) order.push_back(&output);
    for (Output& output : outputs)
        if (output.file && output.file->InPlace()) order.push_back(&output);

    interrupts.HoldOff();
    bool placed = true;
    size_t done = 0;
    for (; done < order.size() && placed; ++done) {
        std::string error;
        if (!order[done]->file->Place(error)) {
            Complain(error);
            placed = false;
        }
    }
    if (!placed) {
        // `done` is one past the one that failed.
        for (size_t k = 0; k + 1 < done; ++k) {
            OutputFile& file = *order[k]->file;
            const std::string name = QuotedName(order[k]->target);
            if (file.Undo()) Complain(name + ": " + (file.Existed() ? "put back as it was" : "not written") + ", as another output failed");
            else Complain(name + ": already written when another output failed");
        }
        for (size_t k = done; k < order.size(); ++k) {
            order[k]->file->Discard();
            Complain(QuotedName(order[k]->target) + ": " + (order[k]->file->Existed() ? "left as it was" : "not written") +
                     ", as another output failed");
        }
    }
    for (Output* output : order) {
        if (placed) output->file->Finish();
        output->file->Discard();
    }
    interrupts.Resume("the outputs are complete and in place; ended by a signal that came while they were placed");
    return placed;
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
        const bool written = options.help ? std::fputs(kRenderHelp, stdout) != EOF
                                          : std::puts("fractal-render " FRACTAL_VERSION) != EOF;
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

    std::vector<Output> outputs = SortedOutputs(options);
    if (const std::string why = PrepareOutputs(outputs); !why.empty()) return refuse(why);
    if (const std::string why = SameFileTwice(outputs); !why.empty()) return refuse(why);
    if (const std::string why = CheckRoom(outputs, request.fields, options.maxSize); !why.empty()) return refuse(why);
    if (const std::string why = CreateOutputs(outputs); !why.empty()) return refuse(why);

    // No progress line on a terminal an output goes to (standard output, or a
    // name such as /dev/tty): it would land inside the output.
    bool outputOnTerminal = false;
    for (const Output& output : outputs)
        if (SameTerminal(fileno(output.Stream()), STDERR_FILENO)) outputOnTerminal = true;
    progress = TerminalProgress(stderr, !options.quiet && isatty(STDERR_FILENO) && !outputOnTerminal);

    PathTee lines;
    MoveTee moves;
    StartWriters(outputs, request, host, fractal, lines, moves);
    const bool walked = Walk(fractal, host, outputs, interrupts, progress);
    const std::unique_ptr<AnimatedPng> spin = Turntable(options, request, host, interrupts, progress);
    FinishWriting(outputs, request, host, interrupts, spin.get());

    int standardOutputError = 0;
    const bool written = ReadyOutputs(outputs, standardOutputError) && PlaceOutputs(outputs, interrupts);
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
