// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/turntable.h"

#include <new>
#include <string>

#include "engine/curve/fractal.h"
#include "platform/errors.h"
#include "text/printable.h"
#include "text/progress_text.h"

std::unique_ptr<AnimatedPng> Turntable(const RenderOptions& options, const DrawingRequest& request, RenderHost& host,
                                       std::vector<Output>& outputs, Interrupts& interrupts,
                                       TerminalProgress& progress)
{
    if (options.turntable == 0 || options.png.empty()) return nullptr;
    const int frames = options.turntable;
    // A whole turn in four seconds.
    auto spin = std::make_unique<AnimatedPng>(options.width, options.height, 4, static_cast<uint16_t>(frames),
                                              static_cast<uint32_t>(frames));
    for (Output& output : outputs) {
        if (output.type != OutputType::Png) continue;
        if (output.file && output.file->Seekable())
            spin->StreamTo(output.Stream());
        else
            spin->Hold();
    }
    if (!spin->AddFrame(host.canvas)) throw std::bad_alloc();
    // Packed, the first frame's raster is needed no more: the others are
    // drawn on one of their own at a time.
    host.canvas = Canvas(1, 1);

    // The first frame's size for each of the others, before they are drawn.
    constexpr double kStart = 53, kEnd = 12;
    const double bytes = kStart + kEnd + (static_cast<double>(spin->Bytes()) - kStart) * frames;
    bool refused = false;
    for (Output& output : outputs) {
        if (output.type != OutputType::Png) continue;
        const std::string why =
            RoomRefusal(output,
                        QuotedName(output.target) + ": the animated PNG of " + std::to_string(frames) +
                            " frames would take about " + progress::Size(bytes),
                        bytes, options.maxSize);
        if (why.empty()) continue;
        Complain(why);
        output.refused = true;
        refused = true;
    }
    if (refused) return spin;

    // A signal stops the turntable where it comes, between walks as well as
    // in one: the frames done are kept.
    progress.StartFrames(frames, bytes);
    interrupts.Drawing();
    for (int i = 1; i < frames && interrupts.Arrived() == 0 && spin->StreamError() == 0; ++i) {
        // Shown between the walks too, which may be too short to show it.
        progress.Frame(i);
        if (progress.Enabled()) progress.Update(0, 1, interrupts.Continued());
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
        if (interrupts.Arrived() != 0) break;
        if (!spin->AddFrame(frameHost.canvas)) throw std::bad_alloc();
    }
    interrupts.DrawingDone();
    progress.Clear();
    if (interrupts.Arrived() != 0)
        Complain("the turntable was stopped after " + std::to_string(spin->Frames()) + " of " + std::to_string(frames) +
                 " frames; the animated PNG holds those");
    return spin;
}
