// SPDX-License-Identifier: GPL-3.0-or-later
#include "vectors/plot_page.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <sstream>

namespace {

// Turns strokes given in pixels into an SVG page for plotting. ParsePaper reads a paper
// description, which PaperOptions can write back as command-line options. PageSize chooses which
// way round the sheet lies, and PixelSize derives from that the millimetres a pixel takes up.
// PlotPageSvg leaves the strokes in pixels and uses both results for the view box and the pen;
// without a given paper, a pixel is one SVG unit.
std::string Lower(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A positive number of mm of at most 10 m, in full.
bool Millimetres(const std::string& text, double& mm)
{
    // Stream input would skip leading spaces and accept a sign, so " 210" and "+210" are refused
    // here.
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '.')) return false;
    // With a point whatever the locale.
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    in >> mm;
    // The stream is tested before peek, which can itself set the fail bit at the end of the text.
    // Anything left over, as in "210q", refuses the number.
    return in && in.peek() == std::char_traits<char>::eof() && mm > 0 && mm <= 10000;
}

// A number in the SVG: enough digits for a thousandth of a pixel, no more.
std::string Number(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", v);
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    // Four decimals guarantee a point, where the stripping of zeros stops at the latest:
    // "100.0000" becomes "100." and then "100".
    if (s.back() == '.') s.pop_back();
    // A tiny negative such as -0.00001 rounds to "-0.0000" and arrives here as "-0".
    if (s == "-0") s = "0";
    return s;
}

std::string XmlText(const std::string& text)
{
    // One pass into a new string, so the ampersand of an entity just written is not escaped again.
    // Quotes stay, as the text is element content and not an attribute.
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace

bool ParsePaper(const std::string& given, Paper& paper)
{
    std::string text = Lower(given);
    Paper::Turn turn = Paper::Turn::Best;
    const size_t comma = text.find(',');
    if (comma != std::string::npos) {
        const std::string how = text.substr(comma + 1);
        if (how == "portrait")
            turn = Paper::Turn::Portrait;
        else if (how == "landscape")
            turn = Paper::Turn::Landscape;
        else
            return false;
        text.resize(comma);
    }
    double w = 0, h = 0;
    if (text == "a5")
        w = 148, h = 210;
    else if (text == "a4")
        w = 210, h = 297;
    else if (text == "a3")
        w = 297, h = 420;
    else if (text == "letter")
        w = 215.9, h = 279.4;
    else {
        const size_t x = text.find('x');
        if (x == std::string::npos || text.size() < 3 || text.compare(text.size() - 2, 2, "mm") != 0) return false;
        // In "100x150mm" x is at 3, giving "100" and the 9 - 2 - 3 - 1 = 3 characters "150". The
        // ending was checked first, so x lies before it and the length cannot go negative.
        if (!Millimetres(text.substr(0, x), w) || !Millimetres(text.substr(x + 1, text.size() - 2 - x - 1), h))
            return false;
        // A size given in full is the page as it stands, unless turned.
        if (turn == Paper::Turn::Best) turn = w > h ? Paper::Turn::Landscape : Paper::Turn::Portrait;
        // Sizes are stored narrow side first and the turn carries the orientation: "300x200mm"
        // becomes 200 by 300, landscape.
        if (w > h) std::swap(w, h);
    }
    // Written only once everything has parsed, so a refused text leaves the paper as it was.
    // Margin and pen are not touched.
    paper.given = true;
    paper.name = given;
    paper.width = w, paper.height = h;
    paper.turn = turn;
    return true;
}

std::string PaperOptions(const Paper& paper)
{
    if (!paper.given) return "";
    return " --paper=" + paper.name + " --margin=" + Number(paper.margin) + " --pen=" + Number(paper.pen);
}

void PageSize(const Paper& paper, int width, int height, double& pageWidth, double& pageHeight)
{
    const double narrow = std::min(paper.width, paper.height), wide = std::max(paper.width, paper.height);
    bool landscape = paper.turn == Paper::Turn::Landscape;
    if (paper.turn == Paper::Turn::Best) {
        // The way round that draws the area larger.
        auto scale = [&](double pw, double ph) {
            return std::min((pw - 2 * paper.margin) / width, (ph - 2 * paper.margin) / height);
        };
        // For 800 by 400 pixels on A4 with a margin of 10, landscape gives min(277/800, 190/400) =
        // 0.346 and portrait 190/800 = 0.2375, so landscape wins. A tie stays portrait.
        landscape = scale(wide, narrow) > scale(narrow, wide);
    }
    pageWidth = landscape ? wide : narrow;
    pageHeight = landscape ? narrow : wide;
}

double PixelSize(const Paper& paper, int width, int height)
{
    double pw, ph;
    PageSize(paper, width, height, pw, ph);
    const double s = std::min((pw - 2 * paper.margin) / width, (ph - 2 * paper.margin) / height);
    // Margins that use up the page give 0, not a negative size.
    return s > 0 ? s : 0;
}

std::string PlotPageSvg(int width, int height, const Paper& paper, const std::string& comment,
                    const std::vector<Stroke>& strokes)
{
    // Coordinates stay the pixels' own (a pixel's centre at x + 0.5); the
    // view box puts them on the page.
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" ";
    double pen = 1;  // in pixels
    if (paper.given) {
        double pw, ph;
        PageSize(paper, width, height, pw, ph);
        const double mm = PixelSize(paper, width, height);
        // Avoids dividing by zero when the margins leave no room.
        const double unit = mm > 0 ? mm : 1;
        const double vw = pw / unit, vh = ph / unit;
        // The view box is the whole page in pixels, with the area centred. 400 by 400 on upright
        // A4 with margin 10 has 0.475 mm a pixel: the page is 442.1 wide, starts at -21.05, and
        // that strip is the 10 mm margin.
        svg += "width=\"" + Number(pw) + "mm\" height=\"" + Number(ph) + "mm\" viewBox=\"" +
               Number(-(vw - width) / 2) + " " + Number(-(vh - height) / 2) + " " + Number(vw) + " " + Number(vh) +
               "\">\n";
        pen = paper.pen / unit;
    } else {
        const std::string w = std::to_string(width), h = std::to_string(height);
        svg += "width=\"" + w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\">\n";
    }
    // A command line holds "--", which no XML comment may.
    svg += "<desc>" + XmlText(comment) + "</desc>\n";
    svg += "<g transform=\"translate(0.5 0.5)\" fill=\"none\" stroke=\"#000\" stroke-width=\"" + Number(pen) +
           "\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
    // A pixel alone is a dot a pen wide, within its own pixel.
    const double dot = std::min(pen, 1.0) / 2;
    for (const Stroke& s : strokes) {
        if (s.size() == 1) {
            svg += "<path d=\"M" + Number(s[0].x - dot) + " " + std::to_string(s[0].y) + "h" + Number(2 * dot) +
                   "\"/>\n";
            continue;
        }
        svg += "<path d=\"M" + std::to_string(s[0].x) + " " + std::to_string(s[0].y);
        // One L serves the whole stroke, since further pairs after it are read as more line ends:
        // "M1 2L3 4 5 6".
        for (size_t i = 1; i < s.size(); ++i)
            svg += (i == 1 ? "L" : " ") + std::to_string(s[i].x) + " " + std::to_string(s[i].y);
        svg += "\"/>\n";
    }
    svg += "</g>\n</svg>\n";
    return svg;
}
