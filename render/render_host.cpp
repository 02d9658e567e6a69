// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/render_host.h"

#include <cstdio>

#include "platform/errors.h"
#include "text/printable.h"

void Complain(const std::string& problem) { std::fprintf(stderr, "fractal-render: %s\n", Printable(problem).c_str()); }

std::string ReadDrawing(const DrawingRequest& request, RenderHost& host, Fractal& fractal)
{
    Ready(fractal, request);
    // Asked before the overflow, so a request the host has already complained of is refused for
    // that reason; later messages are dropped.
    if (!host.messages.empty()) return host.messages.front();
    if (fractal.DrawOverflows()) return EStackOverflow().what();
    return "";
}
