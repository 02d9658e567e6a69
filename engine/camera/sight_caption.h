// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drawing area's caption, in any front end's words and number format:
// the area's name; the turn when there is one ("otočená 30°, −15°"); the
// scale when not 1:1 ("4×", "1:1 024", three significant figures) or, when
// only moved, that it is moved; and that the picture is a preview.
#include <string>

#include "engine/camera/view_history.h"

struct CaptionWords {
    std::string name = "Izometria";
    std::string turned = "otočená";
    std::string moved = "1:1, posunutá";
    std::string preview = "náhľad";
};

// A locale's separators, in UTF-8; no group separator for none.
struct NumberStyle {
    std::string decimal = ".";
    std::string group;
};

std::string SightCaption(const Sight& sight, bool preview, const CaptionWords& words, const NumberStyle& style);

// The scale alone, as the caption gives it.
std::string ScaleText(double scale, const NumberStyle& style);

// `value` with `decimals` digits after the separator, rounded half away
// from zero on its exact value, trailing zeros dropped (and the separator
// with them), whole digits grouped by three.
std::string FixedText(double value, int decimals, const NumberStyle& style);
