// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/camera/sight_caption.h"

#include <cmath>
#include <cstdio>

namespace {

// Three significant figures.
std::string Figure(double v, const NumberStyle& style) { return FixedText(v, v >= 100 ? 0 : v >= 10 ? 1 : 2, style); }

// Degrees to a tenth, with a true minus sign.
std::string Degrees(double v, const NumberStyle& style)
{
    // The sign is set aside here because rounding can leave nothing: -0.04 gives "0", which the
    // next line then shows without a minus.
    const std::string text = FixedText(std::fabs(v), 1, style);
    return (v < 0 && text != "0" ? "−" : "") + text + "°";
}

}  // namespace

std::string FixedText(double value, int decimals, const NumberStyle& style)
{
    // The exact expansion to far more digits than asked, rounded by the
    // first digit left out: a tie goes away from zero, as the locales'
    // own formatters round.
    char exact[400];
    // The largest finite double has 309 whole digits, so with the point, 60 decimals and the
    // terminator this fills at most 371 chars.
    std::snprintf(exact, sizeof exact, "%.60f", std::fabs(value));
    std::string digits(exact);
    const size_t point = digits.find('.');
    std::string whole = digits.substr(0, point);
    std::string fraction = digits.substr(point + 1, static_cast<size_t>(decimals));
    if (digits[point + 1 + static_cast<size_t>(decimals)] >= '5') {
        // Joined, so that a carry crosses the separator: 9.96 to one decimal is "99", turns to
        // "00", gains a leading 1 and splits into "10" and "0".
        std::string all = whole + fraction;
        size_t i = all.size();
        while (i > 0 && all[i - 1] == '9') all[--i] = '0';
        if (i == 0) {
            all.insert(all.begin(), '1');
        } else {
            ++all[i - 1];
        }
        // Split from the end, since the carry may lengthen the whole part but never the fraction.
        whole = all.substr(0, all.size() - fraction.size());
        fraction = all.substr(all.size() - fraction.size());
    }
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    std::string text;
    for (size_t i = 0; i < whole.size(); ++i) {
        // A separator goes where a multiple of three digits remains, so 1024 is split after its 1.
        if (i > 0 && (whole.size() - i) % 3 == 0) text += style.group;
        text += whole[i];
    }
    if (!fraction.empty()) text += style.decimal + fraction;
    // Judged after rounding, so -0.004 to two decimals is "0", not "-0".
    const bool zero = whole.find_first_not_of('0') == std::string::npos && fraction.empty();
    return value < 0 && !zero ? "-" + text : text;
}

std::string ScaleText(double scale, const NumberStyle& style)
{
    if (scale >= 1) return Figure(scale, style) + "×";
    // Inverted, a scale of 0.25 reads "1:4".
    return "1:" + Figure(1 / scale, style);
}

std::string SightCaption(const Sight& sight, bool preview, const CaptionWords& words, const NumberStyle& style)
{
    std::string caption = words.name;
    if (!sight.turn.IsNone())
        caption +=
            " – " + words.turned + " " + Degrees(sight.turn.across, style) + ", " + Degrees(sight.turn.tilt, style);
    // A scale other than 1 hides any offset; past this test, only an offset can make the view
    // differ from 1:1.
    if (sight.view.scale != 1) {
        caption += " – " + ScaleText(sight.view.scale, style);
    } else if (!sight.view.IsIdentity()) {
        caption += " – " + words.moved;
    }
    if (preview) caption += " (" + words.preview + ")";
    return caption;
}
