// SPDX-License-Identifier: GPL-3.0-or-later
#include "saving/drawing_export.h"

#include <cerrno>
#include <cstdio>

#include "output/output_file.h"
#include "paths/path_writers.h"
#include "replay/drawing_paths.h"
#include "replay/render_command.h"
#include "text/printable.h"

// Writes a drawing to a file, as a path or as a plotted page, and reports Written only once the
// file's Commit has succeeded. ExportDrawing opens the file first and streams the walk into it,
// while ExportPlot makes the whole SVG in memory and opens the file only afterwards. In both, a
// refusal by `carryOn` gives Stopped and leaves the file uncommitted.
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
    // ExportLines would otherwise return the stop itself: for a drawing stopped at 400 of 1000
    // lines, 400 < 400 would be false and the note never made.
    whole.stoppedAt = 0;
    const double total = ExportLines(whole);
    const std::string note = drawing.stoppedAt != 0 && static_cast<double>(drawing.stoppedAt) < total
                                 ? StoppedNote(drawing.stoppedAt, total)
                                 : "";
    if (!WritePath(program, drawing, format, file.Stream(), carryOn, drawing.stoppedAt, written, reason, note))
        return ExportOutcome::Stopped;
    // WritePath has already put the writer's error in `reason`.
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
    // A path ending in a slash leaves no name, and a name that Printable alters holds something it
    // had to escape.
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
    // A successful call need not clear errno, so an old value could pass for this write's error.
    errno = 0;
    if (std::fwrite(svg.data(), 1, svg.size(), file.Stream()) != svg.size()) {
        reason = errno != 0 ? errno : EIO;
        return ExportOutcome::Failed;
    }
    if (file.Commit(error)) return ExportOutcome::Written;
    reason = file.Reason();
    return ExportOutcome::Failed;
}
