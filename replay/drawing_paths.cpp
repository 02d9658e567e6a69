// SPDX-License-Identifier: GPL-3.0-or-later
#include "replay/drawing_paths.h"

#include "engine/curve/fractal.h"
#include "paths/path_writers.h"
#include "platform/errors.h"
#include "replay/headless_host.h"
#include "vectors/stroke_order.h"
#include "vectors/vector_picture.h"

namespace {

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
        obj.Start(FieldTextsComment(program, drawing.fields), fractal.x, fractal.y, fractal.z);
        fractal.SetMoveSink(&obj);
    }
    try {
        fractal.Draw();
    } catch (const Exception&) {
        // The drawing on screen ended at the same fault: so does its path.
    }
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
    svg = PlotPageSvg(width, height, paper, describe(width, height), Ordered(CoverStrokes(picture)));
    return true;
}
