// SPDX-License-Identifier: GPL-3.0-or-later
// fractal-render: draws one curve without windows, as the draw button would.
#include <cerrno>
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
#include "export/headless_host.h"
#include "render/options.h"
#include "render/field_check.h"
#include "render/interrupts.h"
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

void Complain(const std::string& problem) { std::fprintf(stderr, "fractal-render: %s\n", problem.c_str()); }

// Stops the walk on an interrupt or when an output can no longer be
// written, and keeps the terminal informed.
class RenderHost : public HeadlessHost {
public:
    RenderHost(int width, int height, TerminalProgress& progress, Interrupts& interrupts)
        : HeadlessHost(width, height), progress_(progress), interrupts_(interrupts)
    {
    }
    bool ContinueWalk(uint64_t linesDrawn, double linesTotal) override
    {
        progress_.Update(linesDrawn, linesTotal);
        return interrupts_.Arrived() == 0 && !(outputFailed && outputFailed());
    }
    std::function<bool()> outputFailed;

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
};

class MoveTee : public Tee<MoveSink> {
public:
    void MovedTo(float x, float y, float z) override
    {
        for (MoveSink* s : sinks_) s->MovedTo(x, y, z);
    }
};

int Run(int argc, char** argv)
{
    OpenStandardDescriptors();
    DecimalSeparator = LocaleDecimalSeparator();

    RenderOptions options;
    const std::string problem = ParseOptions(argc, argv, options);
    if (!problem.empty()) {
        std::fprintf(stderr, "fractal-render: %s (see 'fractal-render --help')\n", problem.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(kRenderHelp, stdout);
        return FinishStandardOutput(0);
    }
    if (options.version) {
        std::puts("fractal-render " FRACTAL_VERSION);
        return FinishStandardOutput(0);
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

    Interrupts interrupts;

    // Every output is opened before anything is drawn, so that a path that
    // cannot be written is known at once.
    std::vector<std::string> targets = options.png;
    for (const auto* more : {&options.svg, &options.obj, &options.text})
        targets.insert(targets.end(), more->begin(), more->end());
    // Standard output ("-") has no file of its own: a null entry.
    std::vector<std::unique_ptr<OutputFile>> files;
    bool toStandardOutput = options.path;
    for (const std::string& target : targets) {
        if (target == "-") {
            files.emplace_back();
            toStandardOutput = true;
            continue;
        }
        files.push_back(std::make_unique<OutputFile>());
        std::string error;
        if (!files.back()->Open(target, error)) {
            Complain(error);
            return FinishStandardOutput(1);
        }
    }
    auto stream = [&](size_t k) { return files[k] ? files[k]->Stream() : stdout; };
    const size_t firstSvg = options.png.size(), firstObj = firstSvg + options.svg.size(),
                 firstText = firstObj + options.obj.size();

    // No progress line on a terminal an output goes to (standard output, or a
    // name such as /dev/tty): it would land inside the output.
    bool outputOnTerminal = toStandardOutput && SameTerminal(STDOUT_FILENO, STDERR_FILENO);
    for (const auto& file : files)
        if (file != nullptr && SameTerminal(fileno(file->Stream()), STDERR_FILENO)) outputOnTerminal = true;
    TerminalProgress progress(stderr, !options.quiet && isatty(STDERR_FILENO) && !outputOnTerminal);
    RenderHost host(options.width, options.height, progress, interrupts);
    host.SetPresetFields(options.preset);
    for (const auto& [field, text] : options.fields) host.SetFieldText(field, text);

    Fractal fractal(host);
    fractal.Clear();
    fractal.ReadParameters();

    const Point start = host.canvas.PenPos();
    PathTee lines;
    TextPathWriter text(stdout);
    if (options.path) {
        text.Start(start);
        lines.Add(&text);
    }
    std::vector<std::unique_ptr<TextPathWriter>> texts;
    for (size_t k = firstText; k < files.size(); ++k) {
        texts.push_back(std::make_unique<TextPathWriter>(stream(k)));
        texts.back()->Start(start);
        lines.Add(texts.back().get());
    }
    std::vector<std::unique_ptr<SvgPathWriter>> svgs;
    for (size_t k = firstSvg; k < firstObj; ++k) {
        svgs.push_back(std::make_unique<SvgPathWriter>(stream(k), options.width, options.height));
        svgs.back()->Start(start);
        lines.Add(svgs.back().get());
    }
    if (!lines.Empty()) host.canvas.SetPathSink(&lines);
    MoveTee moves;
    std::vector<std::unique_ptr<ObjCurveWriter>> objs;
    for (size_t k = firstObj; k < firstText; ++k) {
        objs.push_back(std::make_unique<ObjCurveWriter>(stream(k)));
        objs.back()->Start(FieldTextsComment("fractal-render " FRACTAL_VERSION, host.fields), fractal.x, fractal.y, fractal.z);
        moves.Add(objs.back().get());
    }
    if (!moves.Empty()) fractal.SetMoveSink(&moves);

    bool failed = false;
    for (const std::string& m : host.messages) {
        Complain(m);
        failed = true;
    }
    host.outputFailed = [&] {
        if (options.path && text.Error() != 0) return true;
        for (const auto& t : texts)
            if (t->Error() != 0) return true;
        for (const auto& svg : svgs)
            if (svg->Error() != 0) return true;
        for (const auto& obj : objs)
            if (obj->Error() != 0) return true;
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

    bool written = !options.path || text.Finish();
    for (auto& t : texts) written = t->Finish() && written;
    for (auto& svg : svgs) written = svg->Finish() && written;
    for (auto& obj : objs) written = obj->Finish() && written;
    int standardOutputError = text.Error();  // the system's reason, for standard output
    for (size_t k = 0; k < files.size(); ++k) {
        if (files[k] != nullptr) continue;
        const int e = k < firstSvg ? 0 : k < firstObj ? svgs[k - firstSvg]->Error()
                                      : k < firstText ? objs[k - firstObj]->Error() : texts[k - firstText]->Error();
        if (standardOutputError == 0) standardOutputError = e;
    }
    for (size_t k = 0; k < firstSvg; ++k) {
        errno = 0;
        if (!WritePng(host.canvas, stream(k))) {
            written = false;
            if (files[k] == nullptr && standardOutputError == 0) standardOutputError = errno;
        }
    }
    for (auto& file : files) {
        if (file == nullptr) continue;
        std::string error;
        if (!file->Commit(error)) {
            Complain(error);
            written = false;
        }
    }
    if (interrupts.Arrived() != 0) return FinishStandardOutput(128 + interrupts.Arrived(), standardOutputError);
    return FinishStandardOutput(failed || !written ? 1 : 0, standardOutputError);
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
