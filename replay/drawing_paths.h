// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A drawing walked again into a path (SVG, text or OBJ) on any stream, and
// into the picture in vectors as SVG text, and what a path would take: what
// the window's export, fractal-render and the page share, with no file of
// their own.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "engine/curve/drawing_request.h"
#include "vectors/plot_page.h"

// Text is the "x y" lines of fractal-render's --path.
enum class PathFormat { Svg, Obj, Text };

// The drawing walked again into `out` as a path; the walk ends at `walkLimit`
// lines when that is not 0. False when `carryOn` stopped it; `written` tells
// whether the writer finished, `reason` why not. `program` names the writer
// in an OBJ's comment; `note` ends a path cut short.
bool WritePath(const std::string& program, const DrawingRequest& drawing, PathFormat format, FILE* out,
               const std::function<bool(uint64_t, double)>& carryOn, uint64_t walkLimit, bool& written, int& reason,
               const std::string& note = "");

// The picture in vectors of the drawing (walked to its stop, if any) as SVG
// text on `paper`, described by what `describe` says for the area's size;
// false when `carryOn` stopped it. Bounded by the area, it is never too
// large to make.
bool PlotSvg(const DrawingRequest& drawing, const Paper& paper, const std::function<bool(uint64_t, double)>& carryOn,
             const std::function<std::string(int, int)>& describe, std::string& svg);

// The lines an export of the drawing walks: all of them, or as many as were
// drawn before it was stopped; 0 when its fields are refused.
double ExportLines(const DrawingRequest& drawing);

// What the export would take, erring high: its first kEstimateSample lines
// written to a counter, and the rest taken as that many bytes a line and a
// margin more (pixels, in SVG or text, wander into more digits than OBJ's
// coordinates gain), an OBJ's vertex numbers as long as the last one's.
constexpr uint64_t kEstimateSample = 1 << 16;
constexpr double kSvgEstimateMargin = 1.25, kObjEstimateMargin = 1.1;
double EstimatedBytes(const std::string& program, const DrawingRequest& drawing, PathFormat format);
