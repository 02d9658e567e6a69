// SPDX-License-Identifier: GPL-3.0-or-later
#include "replay/drawing_paths.h"

#include <cmath>
#include <cstdio>

#include "engine/curve/fractal.h"
#include "paths/path_writers.h"
#include "platform/errors.h"
#include "replay/headless_host.h"
#include "vectors/stroke_order.h"
#include "vectors/vector_picture.h"

namespace {

// A stream that only counts what is written to it.
FILE* OpenCounter(uint64_t& bytes)
{
    // The stream keeps the address of `bytes`, so the caller's counter has to outlive it.
    cookie_io_functions_t io{};
    io.write = [](void* cookie, const char*, size_t n) -> ssize_t {
        *static_cast<uint64_t*>(cookie) += n;
        // Claiming all `n` bytes as taken keeps stdio from seeing a short write and setting the
        // stream's error flag.
        return static_cast<ssize_t>(n);
    };
    return fopencookie(&bytes, "w", io);
}

// The digits before the decimal point: 1000 has log10 3 and gives 4. Below 10 the logarithm is
// skipped, so 0 counts as one digit.
double Digits(double n) { return n < 10 ? 1 : std::floor(std::log10(n)) + 1; }

// Hands the walk's question to `carryOn` and remembers a refusal, which the callers test after
// Draw to tell a cancelled walk from one that ended otherwise. It holds only a reference to
// `carryOn`, which must outlive the host.
class ExportHost : public HeadlessHost {
public:
    ExportHost(const DrawingRequest& drawing, const std::function<bool(uint64_t, double)>& carryOn)
        : HeadlessHost(drawing.width, drawing.height), carryOn_(carryOn)
    {}
    bool ContinueWalk(uint64_t linesDrawn, double linesTotal) override
    {
        if (!carryOn_(linesDrawn, linesTotal)) {
            cancelled = true;
            return false;
        }
        return true;
    }
    bool cancelled = false;

private:
    const std::function<bool(uint64_t, double)>& carryOn_;
};

}  // namespace

bool WritePath(const std::string& program, const DrawingRequest& drawing, PathFormat format, FILE* out,
               const std::function<bool(uint64_t, double)>& carryOn, uint64_t walkLimit, bool& written, int& reason,
               const std::string& note)
{
    ExportHost host(drawing, carryOn);
    Fractal fractal(host);
    Ready(fractal, drawing);
    fractal.walkLimit = walkLimit;

    SvgPathWriter svg(out, host.canvas.Width(), host.canvas.Height());
    ObjCurveWriter obj(out);
    TextPathWriter text(out);
    if (format == PathFormat::Svg) {
        svg.Start(host.canvas.FarPen());
        host.canvas.SetPathSink(&svg);
    } else if (format == PathFormat::Text) {
        text.Start(host.canvas.FarPen());
        host.canvas.SetPathSink(&text);
    } else {
        // An OBJ is fed the moves in space by the fractal itself, where the other two formats take
        // the canvas's lines, hence the start at x, y, z and not at the pen.
        obj.Start(FieldTextsComment(program, drawing.fields), fractal.x, fractal.y, fractal.z);
        fractal.SetMoveSink(&obj);
    }
    try {
        fractal.Draw();
    } catch (const Exception&) {
        // The drawing on screen ended at the same fault: so does its path.
    }
    // A cancelled walk leaves before any Finish, with `written` and `reason` as the caller set
    // them.
    if (host.cancelled) return false;
    svg.Note(note);
    obj.Note(note);
    written = format == PathFormat::Svg ? svg.Finish() : format == PathFormat::Text ? text.Finish() : obj.Finish();
    reason = format == PathFormat::Svg ? svg.Error() : format == PathFormat::Text ? text.Error() : obj.Error();
    return true;
}

bool PlotSvg(const DrawingRequest& drawing, const Paper& paper, const std::function<bool(uint64_t, double)>& carryOn,
             const std::function<std::string(int, int)>& describe, std::string& svg)
{
    ExportHost host(drawing, carryOn);
    Fractal fractal(host);
    Ready(fractal, drawing);
    const int width = host.canvas.Width(), height = host.canvas.Height();
    VectorPicture picture(width, height);
    VectorSink sink(picture, host.canvas.FarPen());
    host.canvas.SetPathSink(&sink);
    try {
        fractal.Draw();
    } catch (const Exception&) {
        // The drawing on screen ended at the same fault: so does its picture.
    }
    if (host.cancelled) return false;
    // The strokes are worked out only now, from the whole recorded walk; a cancelled one leaves
    // `svg` untouched.
    svg = PlotPageSvg(width, height, paper, describe(width, height), Ordered(CoverStrokes(picture)));
    return true;
}

double ExportLines(const DrawingRequest& drawing)
{
    HeadlessHost host(drawing.width, drawing.height);
    Fractal fractal(host);
    Ready(fractal, drawing);
    const double total = fractal.LinesTotal();
    const double stopped = static_cast<double>(drawing.stoppedAt);
    // A stop shortens the export only if it came before the end: of 1000 lines, a stop at 400
    // gives 400, while one at 1500, or 0 for no stop, gives 1000.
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
    // A limit of 0 would mean no limit at all, so an empty sample asks for one line instead.
    WritePath(
        program, drawing, format, counter, [](uint64_t, double) { return true; }, sampled == 0 ? 1 : sampled, written,
        reason);
    // Closing flushes what stdio still buffers into `bytes`; read earlier, the count could fall
    // short.
    std::fclose(counter);
    if (lines <= static_cast<double>(sampled)) return static_cast<double>(bytes);  // the whole of it
    // Later lines go further from the start, with more digits; an OBJ's
    // vertex numbers grow to the digits of the last one.
    const double perLine = static_cast<double>(bytes) / static_cast<double>(sampled);
    // One byte more a line for each digit gained: 1000000 lines have 7 digits and the sample's
    // 65536 has 5, so 2 bytes are added.
    const double longerNumbers = format == PathFormat::Obj ? Digits(lines) - Digits(static_cast<double>(sampled)) : 0;
    const double margin = format == PathFormat::Obj ? kObjEstimateMargin : kSvgEstimateMargin;
    // An SVG of 1000000 lines whose sample took 10 bytes a line comes to 1000000 * 10 * 1.25, or
    // 12500000 bytes.
    return lines * (perLine * margin + longerNumbers);
}
