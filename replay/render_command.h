// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fractal-render command line that draws a picture of the window again,
// byte for byte: its field texts, its area's size, its view and its turn.
#include <string>

#include "engine/camera/pixel_view.h"
#include "engine/camera/turn.h"
#include "engine/curve/drawing_request.h"

// Each text quoted for a POSIX shell; the view's numbers written so that
// they read back to the same doubles, with a point whatever the locale.
std::string RenderCommandLine(const DrawingRequest& request, const std::string& output);

// A program as the files it writes name it: "fractal-render 1.5".
inline std::string WriterName(const std::string& program) { return program + " " FRACTAL_VERSION; }
// fractal-render, which the window's and the page's files name too where
// their command line draws them again.
inline const std::string kRenderer = WriterName("fractal-render");

// fractal-render reads the numbers in fields with its locale's decimal
// separator: "LC_NUMERIC=sk_SK.UTF-8 " before its command line where they
// are read with a comma and one has a comma, "LC_NUMERIC=C " where they are
// read with a point and one has a point, else "".
std::string NumericLocale(const DrawingRequest& request);

// The three numbers of --view: SCALE,OX,OY.
std::string ViewArgument(const PixelView& view);
// The two numbers of --turn: ACROSS,TILT.
std::string TurnArgument(const Turn& turn);
