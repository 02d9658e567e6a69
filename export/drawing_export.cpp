// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/drawing_export.h"

#include "engine/fractal.h"
#include "platform/errors.h"
#include "export/headless_host.h"
#include "export/output_file.h"
#include "export/path_writers.h"

namespace {

// Passes the walk's progress to the caller's function and remembers a refusal, so that
// ExportDrawing can tell a cancelled walk from one that ended by itself.
class ExportHost : public HeadlessHost {
public:
    ExportHost(const DrawingRecord& drawing, const std::function<bool(uint64_t, double)>& carryOn)
        : carryOn_(carryOn)
    {
        fields = drawing.fields;
    }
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
    // Held by reference, so the function must outlive the host.
    const std::function<bool(uint64_t, double)>& carryOn_;
};

}  // namespace

ExportOutcome ExportDrawing(const std::string& program, const DrawingRecord& drawing, PathFormat format,
                            const std::string& path, const std::function<bool(uint64_t, double)>& carryOn,
                            int& reason)
{
    reason = 0;
    OutputFile file;
    std::string error;
    if (!file.Open(path, error)) {
        reason = file.Reason();
        return ExportOutcome::Failed;
    }
    ExportHost host(drawing, carryOn);
    Fractal fractal(host);
    fractal.walkLimit = drawing.stoppedAt;  // where the drawing on screen was stopped, the path ends too
    fractal.Clear();
    fractal.ReadParameters();

    // Both writers share the one stream, but only the chosen format's writer is started, attached
    // and finished.
    SvgPathWriter svg(file.Stream(), host.canvas.Width(), host.canvas.Height());
    ObjCurveWriter obj(file.Stream());
    if (format == PathFormat::Svg) {
        svg.Start(host.canvas.PenPos());
        host.canvas.SetPathSink(&svg);
    } else {
        obj.Start(FieldTextsComment(program, drawing.fields), fractal.x, fractal.y, fractal.z);
        fractal.SetMoveSink(&obj);
    }
    // After an Exception the code still goes on to Finish and Commit, so a path cut short this way
    // can be reported as Written.
    try {
        fractal.Draw();
    } catch (const Exception&) {
        // The drawing on screen ended at the same fault: so does its path.
    }
    // Tested before Finish and Commit: the partial data is never put in place, the file's
    // destructor discards it, and reason stays 0.
    if (host.cancelled) return ExportOutcome::Stopped;
    const bool finished = format == PathFormat::Svg ? svg.Finish() : obj.Finish();
    if (!finished) {
        reason = format == PathFormat::Svg ? svg.Error() : obj.Error();
        return ExportOutcome::Failed;
    }
    if (file.Commit(error)) return ExportOutcome::Written;
    reason = file.Reason();
    return ExportOutcome::Failed;
}

// The lines an export will draw: the full total, or stoppedAt where that is smaller and not 0.
// With a total of 1000, a stop at 400 gives 400, while 0 or 1200 gives 1000.
double ExportLines(const DrawingRecord& drawing)
{
    HeadlessHost host;
    host.fields = drawing.fields;
    Fractal fractal(host);
    fractal.Clear();
    fractal.ReadParameters();
    const double total = fractal.LinesTotal();
    const double stopped = static_cast<double>(drawing.stoppedAt);
    return drawing.stoppedAt != 0 && stopped < total ? stopped : total;
}

// For 100 lines this gives 800 bytes as SVG and 3131 otherwise, where one entry more than the
// lines is counted.
double EstimatedBytes(PathFormat format, double lines)
{
    return format == PathFormat::Svg ? 8 * lines : 31 * (lines + 1);
}
