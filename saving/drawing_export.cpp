// SPDX-License-Identifier: GPL-3.0-or-later
#include "saving/drawing_export.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/curve/fractal.h"
#include "output/output_file.h"
#include "paths/path_writers.h"
#include "platform/errors.h"
#include "replay/drawing_paths.h"
#include "replay/headless_host.h"
#include "replay/render_command.h"
#include "text/printable.h"
#include "vectors/vector_picture.h"

namespace {

// A stream that only counts what is written to it.
FILE* OpenCounter(uint64_t& bytes)
{
    cookie_io_functions_t io{};
    io.write = [](void* cookie, const char*, size_t n) -> ssize_t {
        *static_cast<uint64_t*>(cookie) += n;
        return static_cast<ssize_t>(n);
    };
    return fopencookie(&bytes, "w", io);
}

double Digits(double n) { return n < 10 ? 1 : std::floor(std::log10(n)) + 1; }

}  // namespace

ExportOutcome ExportDrawing(const std::string& program, const DrawingRequest& drawing, PathFormat format,
                            const std::string& path, const std::function<bool(uint64_t, double)>& carryOn, int& reason)
{
    reason = 0;
    OutputFile file;
    std::string error;
    if (!file.Open(path, error)) {
        reason = file.Reason();
        return ExportOutcome::Failed;
    }
    bool written = false;
    // Where the drawing on screen was stopped, the path ends too.
    // A path cut where the drawing was stopped says so, as fractal-render's do.
    DrawingRequest whole = drawing;
    whole.stoppedAt = 0;
    const double total = ExportLines(whole);
    const std::string note = drawing.stoppedAt != 0 && static_cast<double>(drawing.stoppedAt) < total
                                 ? StoppedNote(drawing.stoppedAt, total)
                                 : "";
    if (!WritePath(program, drawing, format, file.Stream(), carryOn, drawing.stoppedAt, written, reason, note))
        return ExportOutcome::Stopped;
    if (!written) return ExportOutcome::Failed;
    if (file.Commit(error)) return ExportOutcome::Written;
    reason = file.Reason();
    return ExportOutcome::Failed;
}

ExportOutcome ExportPlot(const std::string& program, const DrawingRequest& drawing, const Paper& paper,
                         const std::string& path, const std::function<bool(uint64_t, double)>& carryOn, int& reason)
{
    reason = 0;
    // The command line in the file names the file itself, where its name
    // can stand in XML (UTF-8 without control characters).
    std::string own = path.substr(path.rfind('/') + 1);
    if (own.empty() || Printable(own) != own) own = "fractal.plot.svg";
    std::string svg;
    if (!PlotSvg(
            drawing, paper, carryOn,
            [&](int, int) { return program + ": " + RenderCommandLine(drawing, own) + PaperOptions(paper); }, svg))
        return ExportOutcome::Stopped;
    OutputFile file;
    std::string error;
    if (!file.Open(path, error)) {
        reason = file.Reason();
        return ExportOutcome::Failed;
    }
    errno = 0;
    if (std::fwrite(svg.data(), 1, svg.size(), file.Stream()) != svg.size()) {
        reason = errno != 0 ? errno : EIO;
        return ExportOutcome::Failed;
    }
    if (file.Commit(error)) return ExportOutcome::Written;
    reason = file.Reason();
    return ExportOutcome::Failed;
}

double ExportLines(const DrawingRequest& drawing)
{
    HeadlessHost host(drawing.width, drawing.height);
    Fractal fractal(host);
    Ready(fractal, drawing);
    const double total = fractal.LinesTotal();
    const double stopped = static_cast<double>(drawing.stoppedAt);
    return drawing.stoppedAt != 0 && stopped < total ? stopped : total;
}

double EstimatedBytes(const std::string& program, const DrawingRequest& drawing, PathFormat format)
{
    const double lines = ExportLines(drawing);
    const uint64_t sampled = lines < kEstimateSample ? static_cast<uint64_t>(lines) : kEstimateSample;
    uint64_t bytes = 0;
    FILE* counter = OpenCounter(bytes);
    if (counter == nullptr) return 0;
    bool written = false;
    int reason = 0;
    WritePath(
        program, drawing, format, counter, [](uint64_t, double) { return true; }, sampled == 0 ? 1 : sampled, written,
        reason);
    std::fclose(counter);
    if (lines <= static_cast<double>(sampled)) return static_cast<double>(bytes);  // the whole of it
    // Later lines go further from the start, with more digits; an OBJ's
    // vertex numbers grow to the digits of the last one.
    const double perLine = static_cast<double>(bytes) / static_cast<double>(sampled);
    const double longerNumbers = format == PathFormat::Obj ? Digits(lines) - Digits(static_cast<double>(sampled)) : 0;
    const double margin = format == PathFormat::Obj ? kObjEstimateMargin : kSvgEstimateMargin;
    return lines * (perLine * margin + longerNumbers);
}
