// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/writers.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "replay/render_command.h"
#include "saving/drawing_export.h"
#include "vectors/stroke_order.h"

void StartWriters(std::vector<Output>& outputs, const DrawingRequest& request, RenderHost& host, Fractal& fractal,
                  PathTee& lines, MoveTee& moves)
{
    const FarPoint start = host.canvas.FarPen();
    for (Output& output : outputs) {
        switch (output.type) {
        case OutputType::Png: break;
        case OutputType::Svg:
            output.svg = std::make_unique<SvgPathWriter>(output.Stream(), request.width, request.height);
            output.svg->Start(start);
            lines.Add(output.svg.get());
            break;
        case OutputType::Text:
            output.text = std::make_unique<TextPathWriter>(output.Stream());
            output.text->Start(start);
            lines.Add(output.text.get());
            break;
        case OutputType::Plot:
            output.plot = std::make_unique<VectorPicture>(request.width, request.height);
            output.plotSink = std::make_unique<VectorSink>(*output.plot, start);
            lines.Add(output.plotSink.get());
            break;
        case OutputType::Obj:
            output.obj = std::make_unique<ObjCurveWriter>(output.Stream());
            output.obj->Start(FieldTextsComment(kRenderer, request.fields), fractal.x, fractal.y, fractal.z);
            moves.Add(output.obj.get());
            break;
        }
    }
    if (!lines.Empty()) host.canvas.SetPathSink(&lines);
    if (!moves.Empty()) fractal.SetMoveSink(&moves);
}

// The writers ended (a path cut by an interruption says so at its end),
// and the pictures encoded. A reader gone from a pipe ends the program as
// it would have ended it at that write, once the temporaries are gone;
// before a picture is encoded for nothing.
void FinishWriting(std::vector<Output>& outputs, const DrawingRequest& request, RenderHost& host,
                   Interrupts& interrupts, bool walkStopped, const AnimatedPng* spin, const Paper& paper)
{
    const std::string note = walkStopped ? StoppedNote(host.linesDrawn, host.linesTotal) : "";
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
        if (output.type != OutputType::Png || output.refused) continue;
        errno = 0;
        if (!(spin != nullptr ? spin->Write(output.Stream()) : WritePng(host.canvas, output.Stream())))
            output.error = errno != 0 ? errno : EIO;
    }
    dieIfAPipeIsGone();
    // The pictures in vectors need room of their own, which the largest
    // area's raster would leave too little of.
    const bool plots = std::any_of(outputs.begin(), outputs.end(), [](const Output& o) { return o.plot != nullptr; });
    if (plots) host.canvas = Canvas(1, 1);
    for (Output& output : outputs) {
        if (!output.plot) continue;
        // The command line that draws it again (the same bytes under any
        // name), and where it was stopped.
        const std::string command =
            kRenderer + ": " + RenderCommandLine(request, "picture.plot.svg") + PaperOptions(paper) +
            (note.empty() ? "" : "; " + note);
        const std::string svg =
            PlotPageSvg(request.width, request.height, paper, command, Ordered(CoverStrokes(*output.plot)));
        output.plot.reset();
        errno = 0;
        if (std::fwrite(svg.data(), 1, svg.size(), output.Stream()) != svg.size() || std::fflush(output.Stream()) != 0)
            output.error = errno != 0 ? errno : EIO;
    }
    dieIfAPipeIsGone();
}
