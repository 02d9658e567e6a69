// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A whole turn across as an animated PNG, for --turntable.
#include <memory>
#include <string>
#include <vector>

#include "engine/curve/drawing_request.h"
#include "png/png_writer.h"
#include "render/interrupts.h"
#include "render/options.h"
#include "render/outputs.h"
#include "render/render_host.h"
#include "render/terminal_progress.h"

// The frames of a whole turn across, for the PNG outputs to hold as an
// animated PNG: the first is the walk's own picture, each other is drawn
// afresh, turned on by 360/N degrees about the same centre, on one raster
// at a time. Each frame goes to the PNG files as it is packed; only for
// standard output or a pipe are the frames held until the end. The size,
// estimated from the first frame, is checked as a path file's is before
// the others are drawn: where it is refused, every PNG output is marked
// refused, with why said. An interruption keeps the frames finished before
// it. Null without --turntable.
std::unique_ptr<AnimatedPng> Turntable(const RenderOptions& options, const DrawingRequest& request, RenderHost& host,
                                       std::vector<Output>& outputs, Interrupts& interrupts,
                                       TerminalProgress& progress);
