// SPDX-License-Identifier: GPL-3.0-or-later
// The engine for the page, compiled to WebAssembly: one drawing from the
// eight field texts, through a view and a turn, on a raster the page shows.
// The same engine as the desktop program's: the same pixels, bit for bit.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/camera/sight_caption.h"
#include "engine/camera/sight_control.h"
#include "engine/curve/drawing_bounds.h"
#include "engine/curve/fractal.h"
#include "platform/errors.h"
#include "engine/curve/skeleton.h"
#include "replay/drawing_paths.h"
#include "replay/headless_host.h"
#include "replay/render_command.h"
#include "text/convert.h"
#include "text/progress_text.h"

namespace {

// Asks the page, between lines, whether to go on; the page answers from
// what the worker was told since (a newer drawing, or the stop).
class PageHost final : public HeadlessHost {
public:
    PageHost(int width, int height) : HeadlessHost(width, height) {}
    void WalkWork(double done, double left, double foreseen) override
    {
        workDone = done, workLeft = left, workForeseen = foreseen;
    }
    // Told the page with the lines: the share of the work done and the time
    // left as the window and fractal-render say it, or -1 while not known.
    bool ContinueWalk(uint64_t linesDrawn, double linesTotal) override
    {
        lines = linesDrawn;
        total = linesTotal;
        const progress::Work work = progress::WorkOf(workDone, workLeft, workForeseen, linesDrawn, linesTotal);
        const double seconds = timeLeft.Seconds((emscripten_get_now() - started) / 1000, work.done, work.left, work.foreseen);
        stopped = EM_ASM_INT({ return Module.carryOn ? Module.carryOn($0, $1, $2, $3) : 1; },
                             static_cast<double>(linesDrawn), linesTotal, share.Of(work),
                             std::isfinite(seconds) ? seconds : -1.0) == 0;
        return !stopped;
    }
    // Each drawing's progress from its own start.
    void Start()
    {
        stopped = false;
        lines = 0;
        workDone = workLeft = 0;
        workForeseen = -1;
        timeLeft.Reset();
        share.Reset();
        started = emscripten_get_now();
    }
    bool stopped = false;
    double workDone = 0, workLeft = 0, workForeseen = -1, started = 0;
    progress::TimeLeft timeLeft;
    progress::SteadyShare share;
    uint64_t lines = 0;
    double total = 0;
};

std::unique_ptr<PageHost> host;

// An export's walk tells the page how far it has come, as a drawing's does
// (without a time left); the page stops it by ending the worker.
bool ExportGoesOn(uint64_t lines, double total)
{
    const double share = total > 0 ? std::fmin(static_cast<double>(lines) / total, 1.0) : 0;
    return EM_ASM_INT({ return Module.carryOn ? Module.carryOn($0, $1, $2, -1) : 1; }, static_cast<double>(lines),
                      total, share) != 0;
}
Skeleton shape;  // of the worker's last walk
class ShapeHost final : public HeadlessHost {
public:
    using HeadlessHost::HeadlessHost;
};
std::unique_ptr<ShapeHost> shapeHost;  // the page's preview of a turn
std::string said;
std::string exported;

// The page's drawing: eight texts separated by newlines, in the fields' order.
// `density`: the area's pixels to one of the window's, for a page drawn in
// a screen's own pixels; the sight is the window's.
DrawingRequest Request(const char* texts, char decimalSeparator, PixelView view, Turn turn, int width, int height,
                       double density = 1)
{
    DrawingRequest request;
    std::string all(texts);
    for (int i = 0; i < kFieldCount; ++i) {
        const size_t end = all.find('\n');
        request.fields[static_cast<size_t>(i)] = all.substr(0, end);
        all = end == std::string::npos ? "" : all.substr(end + 1);
    }
    request.decimal = decimalSeparator;
    request.view = density == 1 ? view : view.Times(density);
    request.turn = turn;
    request.width = width;
    request.height = height;
    return request;
}

}  // namespace

extern "C" {

// The names the address and fractal-render give the fields, separated by
// newlines, in the fields' order (Edit1 ... Edit8).
EMSCRIPTEN_KEEPALIVE const char* fr_field_names()
{
    static std::string names;
    if (names.empty()) {
        std::string byField[kFieldCount];
        for (const FieldName& f : kFieldsShown) byField[static_cast<size_t>(f.field)] = f.name;
        for (const std::string& name : byField) names += name + "\n";
    }
    return names.c_str();
}

// The preset's field texts, separated by newlines, in the fields' order.
EMSCRIPTEN_KEEPALIVE const char* fr_preset(int index)
{
    said.clear();
    for (const std::string& text : PresetTexts(index)) said += text + "\n";
    return said.c_str();
}

// Draws: clears the area, reads the fields (eight texts separated by
// newlines, in the fields' order) and walks, as the draw button does.
// Returns 0 when drawn, 1 when the intake refused (fr_said tells why), 2
// when the walk faulted (the raster holds what it drew), 3 when stopped.
EMSCRIPTEN_KEEPALIVE int fr_draw(const char* texts, char decimalSeparator, double scale, double offsetX, double offsetY,
                                 double across, double tilt, int width, int height, double density)
{
    if (!host || host->canvas.Width() != width || host->canvas.Height() != height)
        host = std::make_unique<PageHost>(width, height);
    host->messages.clear();
    host->Start();
    Fractal fractal(*host);
    fractal.SetSkeleton(&shape);
    Ready(fractal, Request(texts, decimalSeparator, {scale, offsetX, offsetY}, {across, tilt}, width, height, density));
    said.clear();
    if (!host->messages.empty()) {
        said = host->messages.front();
        return 1;
    }
    try {
        fractal.Draw();
    } catch (const Exception& e) {
        said = e.Message();
        return 2;
    }
    return host->stopped ? 3 : 0;
}

// The drawing as fractal-render writes it, for a download: 0 the path as
// SVG, 1 the picture in vectors (on `paper`, as --paper takes it, or in
// pixels where it is ""), 2 the turtle's path as OBJ. Returns its size
// (fr_exported holds it), or -1 for a paper it does not know.
EMSCRIPTEN_KEEPALIVE int fr_export(const char* texts, char decimalSeparator, double scale, double offsetX,
                                   double offsetY, double across, double tilt, int width, int height, double density,
                                   int format, const char* paper)
{
    const DrawingRequest drawing =
        Request(texts, decimalSeparator, {scale, offsetX, offsetY}, {across, tilt}, width, height, density);
    exported.clear();
    if (format == 1) {
        Paper sheet;
        if (*paper != '\0' && !ParsePaper(paper, sheet)) return -1;
        PlotSvg(
            drawing, sheet, ExportGoesOn,
            [&](int, int) {
                return kRenderer + ": " + RenderCommandLine(drawing, "picture.plot.svg") + PaperOptions(sheet);
            },
            exported);
        return static_cast<int>(exported.size());
    }
    char* bytes = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&bytes, &size);
    bool written = false;
    int reason = 0;
    WritePath(kRenderer, drawing, format == 0 ? PathFormat::Svg : PathFormat::Obj, out, ExportGoesOn, 0, written,
              reason);
    std::fclose(out);
    exported.assign(bytes, size);
    std::free(bytes);
    return static_cast<int>(exported.size());
}

EMSCRIPTEN_KEEPALIVE const char* fr_exported() { return exported.data(); }

// What a path export (0 SVG, 2 OBJ) would take, as fractal-render estimates
// it before it walks; the picture in vectors (1) is bounded by the area.
EMSCRIPTEN_KEEPALIVE double fr_export_size(const char* texts, char decimalSeparator, double scale, double offsetX,
                                           double offsetY, double across, double tilt, int width, int height,
                                           double density, int format)
{
    if (format == 1) return 0;
    const DrawingRequest drawing =
        Request(texts, decimalSeparator, {scale, offsetX, offsetY}, {across, tilt}, width, height, density);
    return EstimatedBytes(kRenderer, drawing, format == 0 ? PathFormat::Svg : PathFormat::Obj);
}

// A size as fractal-render says it ("183 PB"), with this decimal separator.
EMSCRIPTEN_KEEPALIVE const char* fr_size_text(double bytes, char decimalSeparator)
{
    static std::string text;
    text = progress::Size(bytes, std::string(1, decimalSeparator));
    return text.c_str();
}

// The view that shows the whole drawing in an area of the given size, as
// the window's fit finds it (the same work, the same margin): fr_fitted
// holds SCALE, OX, OY. False when its box cannot be found quickly.
double fitted[3];
EMSCRIPTEN_KEEPALIVE int fr_fit(const char* texts, char decimalSeparator, double scale, double across, double tilt,
                                int width, int height)
{
    HeadlessHost fit(width, height);
    Fractal engine(fit);
    Ready(engine, Request(texts, decimalSeparator, {}, {across, tilt}, width, height));
    ScreenBox box{};
    if (!fit.messages.empty() ||
        DrawingBounds(engine.Start(), engine.TheCamera().lens, kFitWork, box) == BoundsFrom::Unknown)
        return 0;
    const PixelView view = FitView(box, width, height, scale);
    fitted[0] = view.scale, fitted[1] = view.offsetX, fitted[2] = view.offsetY;
    return 1;
}

EMSCRIPTEN_KEEPALIVE const double* fr_fitted() { return fitted; }

// The last message: the intake's refusal or the walk's fault.
EMSCRIPTEN_KEEPALIVE const char* fr_said() { return said.c_str(); }

// The last walk's shape, x, y and z of each point, and how many points.
EMSCRIPTEN_KEEPALIVE const float* fr_shape() { return shape.Empty() ? nullptr : shape.Points().front().data(); }
EMSCRIPTEN_KEEPALIVE int fr_shape_count() { return static_cast<int>(shape.Points().size()); }

// On the page's thread: a shape the worker sent, as `count` points, through
// a sight, on a cleared area of its own, as the window previews a turn;
// its pixels, or null where the texts are refused.
EMSCRIPTEN_KEEPALIVE const uint32_t* fr_shape_draw(const float* points, int count, const char* texts,
                                                   char decimalSeparator, double scale, double offsetX,
                                                   double offsetY, double across, double tilt, int width, int height,
                                                   double density)
{
    if (count <= 0) return nullptr;
    Skeleton given;
    given.Start(points[0], points[1], points[2]);
    for (int i = 1; i < count; ++i) given.Add(points[3 * i], points[3 * i + 1], points[3 * i + 2]);
    if (!shapeHost || shapeHost->canvas.Width() != width || shapeHost->canvas.Height() != height)
        shapeHost = std::make_unique<ShapeHost>(width, height);
    shapeHost->messages.clear();
    Fractal engine(*shapeHost);
    Ready(engine,
          Request(texts, decimalSeparator, {scale, offsetX, offsetY}, {across, tilt}, width, height, density));
    if (!shapeHost->messages.empty()) return nullptr;
    DrawSkeleton(given, engine.TheCamera(), shapeHost->canvas);
    return shapeHost->canvas.Bits();
}

// The raster of the last drawing, 0xFFRRGGBB a pixel, row by row.
EMSCRIPTEN_KEEPALIVE const uint32_t* fr_pixels() { return host ? host->canvas.Bits() : nullptr; }

// Lines drawn when the walk last asked, and all it would draw.
EMSCRIPTEN_KEEPALIVE double fr_lines() { return host ? static_cast<double>(host->lines) : 0; }
EMSCRIPTEN_KEEPALIVE double fr_total() { return host ? host->total : 0; }
}

// ---- The sight: the camera's rules, as the window has them ----------------------
// What the page's area shows the curve through. Each call that may change
// it returns 1 when it did, and the page then draws again.
namespace {

SightControl sight;
double sightNow[5];
std::string text;

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int fr_sight_change(double scale, double offsetX, double offsetY, double across, double tilt,
                                         int visit)
{
    return sight.Change({{scale, offsetX, offsetY}, {across, tilt}}, visit != 0);
}
EMSCRIPTEN_KEEPALIVE int fr_sight_zoom_at(double x, double y, double factor) { return sight.ZoomAt(x, y, factor); }
EMSCRIPTEN_KEEPALIVE int fr_sight_pan(double dx, double dy) { return sight.Pan(dx, dy); }
EMSCRIPTEN_KEEPALIVE int fr_sight_one_to_one() { return sight.OneToOne(); }
EMSCRIPTEN_KEEPALIVE int fr_sight_turn_by(double across, double tilt) { return sight.TurnBy(across, tilt); }
EMSCRIPTEN_KEEPALIVE int fr_sight_axonometric() { return sight.Axonometric(); }
EMSCRIPTEN_KEEPALIVE int fr_sight_drag(double dx, double dy, int done) { return sight.Drag(dx, dy, done != 0); }
EMSCRIPTEN_KEEPALIVE int fr_sight_turn_drag(double dx, double dy, int done)
{
    return sight.TurnDrag(dx, dy, done != 0);
}
EMSCRIPTEN_KEEPALIVE int fr_sight_back() { return sight.Back(); }
EMSCRIPTEN_KEEPALIVE int fr_sight_forward() { return sight.Forward(); }
EMSCRIPTEN_KEEPALIVE void fr_sight_reset() { sight.Reset(); }
// A link's sight; 0, and nothing changed, when it is not one a view may have.
EMSCRIPTEN_KEEPALIVE int fr_sight_open(double scale, double offsetX, double offsetY, double across, double tilt)
{
    return sight.Open({{scale, offsetX, offsetY}, {across, tilt}});
}

// SCALE, OX, OY, ACROSS, TILT.
EMSCRIPTEN_KEEPALIVE const double* fr_sight()
{
    const Sight& s = sight.Now();
    sightNow[0] = s.view.scale, sightNow[1] = s.view.offsetX, sightNow[2] = s.view.offsetY;
    sightNow[3] = s.turn.across, sightNow[4] = s.turn.tilt;
    return sightNow;
}

// The caption in the page's words (name, turned, moved and preview,
// separated by newlines) and its language's separators.
EMSCRIPTEN_KEEPALIVE const char* fr_caption(const char* words, const char* decimal, const char* group, int preview)
{
    CaptionWords w;
    std::string all(words);
    std::string* parts[] = {&w.name, &w.turned, &w.moved, &w.preview};
    for (std::string* part : parts) {
        const size_t end = all.find('\n');
        *part = all.substr(0, end);
        all = end == std::string::npos ? "" : all.substr(end + 1);
    }
    text = SightCaption(sight.Now(), preview != 0, w, {decimal, group});
    return text.c_str();
}

// The fractal-render command line that draws the area as it is shown:
// numbers in the fields with a decimal comma are read so under a locale
// that has one.
EMSCRIPTEN_KEEPALIVE const char* fr_command(const char* texts, char decimalSeparator, int width, int height,
                                            double density)
{
    const DrawingRequest request =
        Request(texts, decimalSeparator, sight.View(), sight.CurrentTurn(), width, height, density);
    text = NumericLocale(request) + RenderCommandLine(request, "kresba.png");
    return text.c_str();
}
}
