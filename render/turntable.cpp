// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/turntable.h"

#include <new>
#include <string>

#include "engine/curve/fractal.h"
#include "platform/errors.h"

std::unique_ptr<AnimatedPng> Turntable(const RenderOptions& options, const DrawingRequest& request,
                                       const RenderHost& host, Interrupts& interrupts, TerminalProgress& progress)
{
    if (options.turntable == 0 || options.png.empty()) return nullptr;
    const int frames = options.turntable;
    // A whole turn in four seconds.
    auto spin = std::make_unique<AnimatedPng>(options.width, options.height, 4, static_cast<uint16_t>(frames));
    if (!spin->AddFrame(host.canvas)) throw std::bad_alloc();
    // A signal stops the turntable where it comes, between walks as well as
    // in one: the frames done are kept.
    interrupts.Drawing();
    for (int i = 1; i < frames && interrupts.Arrived() == 0; ++i) {
        DrawingRequest frame = request;
        frame.turn.across = request.turn.across + 360.0 * i / frames;  // within half a turn, as every turn is taken
        RenderHost frameHost(options.width, options.height, progress, interrupts);
        Fractal fractal(frameHost);
        ReadDrawing(frame, frameHost, fractal);  // taken as the first frame's was
        try {
            fractal.Draw();
        } catch (const Exception&) {
            // The first frame's walk ended at the same fault, and said so.
        }
        progress.Clear();
        if (interrupts.Arrived() != 0) break;
        if (!spin->AddFrame(frameHost.canvas)) throw std::bad_alloc();
    }
    interrupts.DrawingDone();
    if (interrupts.Arrived() != 0)
        Complain("the turntable was stopped after " + std::to_string(spin->Frames()) + " of " + std::to_string(frames) +
                 " frames; the animated PNG holds those");
    return spin;
}
