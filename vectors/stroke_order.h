// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The order a plotter's pen takes the strokes in, from the area's top left
// corner: nearest free end first, then pieces of the order turned round
// (2-opt) or moved elsewhere (Or-opt) wherever that shortens the travel
// with the pen up, and a hundred kicks out of where those moves stop; each
// stroke taken from its end nearer the pen where that costs nothing. The
// work is bounded by the number of strokes, never by a clock.
#include <cstddef>
#include <vector>

#include "vectors/stroke_cover.h"

struct PlotFigures {
    size_t strokes = 0;
    double penDown = 0;  // the length drawn, in pixels
    double penUp = 0;    // the travel between strokes, from the top left corner
};

double Distance(Point a, Point b);
PlotFigures FiguresOf(const std::vector<Stroke>& ordered);

// Nearest free end next, each stroke turned to start at it.
std::vector<Stroke> NearestFirst(std::vector<Stroke> strokes);
// Improves an order where that shortens the travel: by turning a piece of
// it round (each stroke in it turned too), tried wherever a new hop would
// be shorter than one it replaces; and by moving a piece of up to three
// strokes next to one of the `tries` nearest ends that could pay for it.
// Each stroke is looked at again after a move near it, at most `rounds`
// times the number of strokes in all. Then `kicks` times, three pieces of
// the order swapped about and the moves tried again, kept where shorter.
void ShortenTravel(std::vector<Stroke>& ordered, size_t tries, int rounds, int kicks);
// Each stroke turned, in order, to start at its end nearer the pen, unless
// that lengthens the travel to the next.
void FromNearerEnds(std::vector<Stroke>& ordered);

std::vector<Stroke> Ordered(std::vector<Stroke> strokes);
