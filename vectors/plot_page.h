// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The SVG a plotter takes: the ordered strokes in one colour, unfilled,
// with round ends as a pen draws them, and nothing else that would ink (no
// background, no frame). On a page of paper, in millimetres, the drawing
// scaled to fit within the margins with its aspect kept and centred; with
// none, the area's size in pixels.
#include <string>
#include <vector>

#include "vectors/stroke_cover.h"

struct Paper {
    enum class Turn { Best, Portrait, Landscape };
    bool given = false;           // false: the area's size in pixels
    double width = 0, height = 0;  // mm, as named (portrait for A and Letter)
    Turn turn = Turn::Best;
    double margin = 10;  // mm
    double pen = 0.3;    // mm, the stroke's width
    std::string name;    // as given to ParsePaper, for the command line
};

// The options that give `paper` to fractal-render, each after a space; ""
// for none.
std::string PaperOptions(const Paper& paper);

// "A5", "A4", "A3", "Letter", or "WxHmm" ("297x210mm"), any case, each
// with an optional ",portrait" or ",landscape"; without one a named size
// is turned as the drawing fits best and WxH is kept as given. False, with
// `paper` untouched, where the text is none of those.
bool ParsePaper(const std::string& text, Paper& paper);

// The page's width and height in mm as `paper` is turned for a drawing of
// width x height.
void PageSize(const Paper& paper, int width, int height, double& pageWidth, double& pageHeight);

// The size of one pixel on the page in mm; 0 where the margins leave no room.
double PixelSize(const Paper& paper, int width, int height);

// The SVG; `comment` (the drawing's command line) goes in its description.
std::string PlotPageSvg(int width, int height, const Paper& paper, const std::string& comment,
                    const std::vector<Stroke>& strokes);
