// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/drawing_export.h"

#include "engine/fractal.h"
#include "platform/errors.h"
#include "export/headless_host.h"
#include "export/output_file.h"
#include "export/path_writers.h"

namespace {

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
    const std::function<bool(uint64_t, double)>& carryOn_;
};

}  // namespace

ExportOutcome ExportDrawing(const std::string& program, const DrawingRecord& drawing, PathFormat format,
                            const std::string& path,
                            const std::function<bool(uint64_t, double)>& carryOn, std::string& error)
{
    OutputFile file;
    if (!file.Open(path, error)) return ExportOutcome::Failed;
    ExportHost host(drawing, carryOn);
    Fractal fractal(host);
    fractal.walkLimit = drawing.stoppedAt;  // where the drawing on screen was stopped, the path ends too
    fractal.Clear();
    fractal.ReadParameters();

    SvgPathWriter svg(file.Stream(), host.canvas.Width(), host.canvas.Height());
    ObjCurveWriter obj(file.Stream());
    if (format == PathFormat::Svg) {
        svg.Start(host.canvas.PenPos());
        host.canvas.SetPathSink(&svg);
    } else {
        obj.Start(FieldTextsComment(program, drawing.fields), fractal.x, fractal.y, fractal.z);
        fractal.SetMoveSink(&obj);
    }
    try {
        fractal.Draw();
    } catch (const Exception&) {
        // The drawing on screen ended at the same fault: so does its path.
    }
    if (host.cancelled) return ExportOutcome::Stopped;
    const bool finished = format == PathFormat::Svg ? svg.Finish() : obj.Finish();
    if (!finished) {
        error = "cannot write " + path;
        return ExportOutcome::Failed;
    }
    return file.Commit(error) ? ExportOutcome::Written : ExportOutcome::Failed;
}
