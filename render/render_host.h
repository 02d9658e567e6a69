// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// fractal-render's host of the engine: the area a raster of the size asked
// for, a walk that stops on an interrupt or a failed output, progress on
// the terminal; and how the program says what went wrong.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/curve/drawing_request.h"
#include "engine/curve/fractal.h"
#include "render/interrupts.h"
#include "render/terminal_progress.h"
#include "replay/headless_host.h"
#include "replay/render_command.h"

// With its control characters shown as escapes: names and field texts are the
// user's, and a terminal would act on them.
void Complain(const std::string& problem);

// Stops the walk on an interrupt or when an output can no longer be
// written, and keeps the terminal informed.
class RenderHost final : public HeadlessHost {
public:
    RenderHost(int width, int height, TerminalProgress& progress, Interrupts& interrupts)
        : HeadlessHost(width, height), progress_(progress), interrupts_(interrupts)
    {}
    void WalkWork(double done, double left, double foreseen) override { progress_.Work(done, left, foreseen); }
    bool ContinueWalk(uint64_t drawn, double total) override
    {
        linesDrawn = drawn;
        linesTotal = total;
        if (progress_.Enabled()) progress_.Update(drawn, total, interrupts_.Continued());
        return interrupts_.Arrived() == 0 && !(outputFailed && outputFailed());
    }
    std::function<bool()> outputFailed;
    uint64_t linesDrawn = 0;  // when the walk last asked
    double linesTotal = 0;

private:
    TerminalProgress& progress_;
    Interrupts& interrupts_;
};

// The drawing read from its request; "" or why it cannot be drawn. An
// overflow is known before the first line, and refused with every output as
// it was.
std::string ReadDrawing(const DrawingRequest& request, RenderHost& host, Fractal& fractal);
