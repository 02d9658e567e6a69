// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A whole turn across as an animated PNG, for --turntable.
#include <memory>

#include "engine/curve/drawing_request.h"
#include "png/png_writer.h"
#include "render/interrupts.h"
#include "render/options.h"
#include "render/render_host.h"
#include "render/terminal_progress.h"

// The frames of a whole turn across, for the PNG outputs to hold as an
// animated PNG: the first is the walk's own picture, each other is drawn
// afresh, turned on by 360/N degrees about the same centre. An interruption
// keeps the frames finished before it. Null without --turntable.
std::unique_ptr<AnimatedPng> Turntable(const RenderOptions& options, const DrawingRequest& request,
                                       const RenderHost& host, Interrupts& interrupts, TerminalProgress& progress);
