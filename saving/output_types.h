// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The types a drawing is saved in, with the names and endings that say them,
// for the window's dialog and fractal-render's options alike.
#include <string>

// Svg is the walk's whole pixel path; Plot the picture in vectors, what the
// area shows; Text the pixel path as "x y" lines. Numbered as the window's
// settings keep them.
enum class OutputType { Png, Svg, Obj, Plot, Text };

struct OutputTypeName {
    OutputType type;
    const char* format;  // as --format names it
    const char* ending;  // the ending a file of it has, without the dot; "" for none
};
constexpr OutputTypeName kOutputTypes[] = {
    {OutputType::Png, "png", "png"}, {OutputType::Svg, "svg", "svg"}, {OutputType::Plot, "plot", "plot.svg"},
    {OutputType::Obj, "obj", "obj"}, {OutputType::Text, "path", ""},
};

// The type a name's ending says, in any case: ".plot.svg" the picture in
// vectors, ".svg" the path; false for a name without a known ending.
bool TypeOfName(const std::string& name, OutputType& type);
// The type --format names, in any case; false for none.
bool TypeOfFormat(const std::string& format, OutputType& type);
