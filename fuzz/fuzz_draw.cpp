// SPDX-License-Identifier: GPL-3.0-or-later
// A whole draw request from any bytes: the eight field texts, separated by
// newlines, go through clear, intake and walk on a headless host that stops
// the walk after a few thousand lines, so that every input ends quickly.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/fractal.h"
#include "engine/projection.h"
#include "platform/errors.h"
#include "export/headless_host.h"

namespace {

class CappedHost : public HeadlessHost {
public:
    bool ContinueWalk(uint64_t linesDrawn, double) override
    {
        checks = linesDrawn;
        return linesDrawn < kWalkCheckInterval * 2;
    }
    uint64_t checks = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CappedHost host;
    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t field = 0, start = 0;
    for (size_t i = 0; i <= input.size() && field < kFieldCount; ++i) {
        if (i == input.size() || input[i] == '\n') {
            host.fields[field++] = input.substr(start, i - start);
            start = i + 1;
        }
    }
    Fractal fractal(host);
    fractal.Clear();
    fractal.ReadParameters();
    try {
        fractal.Draw();
    } catch (const Exception&) {
        return 0;  // a fault of the walk, or a walk too deep
    }
    // A walk that ends without a fault leaves the pen on its turtle's pixel
    // (or where the intake put it, when it drew nothing).
    if (host.messages.empty() && fractal.LinesTotal() > 0 && host.checks == 0) {
        float sx, sy;
        projection::Project(projection::View(), fractal.x, fractal.y, fractal.z, sx, sy);
        const Point pen = host.canvas.PenPos();
        if (pen.x != static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(sx))) ||
            pen.y != static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(sy))))
            std::abort();
    }
    return 0;
}
