// SPDX-License-Identifier: GPL-3.0-or-later
// A whole draw request from any bytes: the eight field texts, separated by
// newlines, go through clear, intake and walk on a headless host that stops
// the walk after a few thousand lines, so that every input ends quickly. A
// ninth line, SCALE,OX,OY, draws through that view when it is one, and a
// tenth, ACROSS,TILT, turns the curve.
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/camera/projection.h"
#include "engine/curve/fractal.h"
#include "platform/errors.h"
#include "replay/headless_host.h"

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

// Up to `n` numbers separated by any one character; false at the first
// that is none.
bool Numbers(const std::string& text, double* v, int n)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    for (int i = 0; i < n; ++i) {
        const std::from_chars_result r = std::from_chars(p, end, v[i]);
        if (r.ec != std::errc()) return false;
        p = r.ptr < end ? r.ptr + 1 : end;
    }
    return true;
}

PixelView ViewFrom(const std::string& text)
{
    double v[3] = {1, 0, 0};
    if (!Numbers(text, v, 3)) return {};
    const PixelView view{v[0], v[1], v[2]};
    return view.IsValid() ? view : PixelView{};
}

Turn TurnFrom(const std::string& text)
{
    double v[2] = {0, 0};
    return Numbers(text, v, 2) ? Turn{v[0], v[1]} : Turn{};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CappedHost host;
    const std::string input(reinterpret_cast<const char*>(data), size);
    DrawingRequest request;
    size_t field = 0, start = 0;
    for (size_t i = 0; i <= input.size() && field < kFieldCount; ++i) {
        if (i == input.size() || input[i] == '\n') {
            request.fields[field++] = input.substr(start, i - start);
            start = i + 1;
        }
    }
    if (field == kFieldCount && start < input.size()) {
        const size_t line = input.find('\n', start);
        request.view = ViewFrom(input.substr(start, line == std::string::npos ? std::string::npos : line - start));
        if (line != std::string::npos) request.turn = TurnFrom(input.substr(line + 1));
    }
    Fractal fractal(host);
    Ready(fractal, request);
    try {
        fractal.Draw();
    } catch (const Exception&) {
        return 0;  // a fault of the walk, or a walk too deep
    }
    // A walk that ends without a fault leaves the pen on its turtle's pixel
    // (or where the intake put it, when it drew nothing).
    if (host.messages.empty() && fractal.LinesTotal() > 0 && host.checks == 0) {
        float sx, sy;
        fractal.TheCamera().Project(fractal.x, fractal.y, fractal.z, sx, sy);
        // Its last line formed that pixel: it cannot fault now.
        if (fractal.view.IsIdentity()) {
            if (!(host.canvas.PenPos() == Point{fp::TruncToPixel(sx), fp::TruncToPixel(sy)})) std::abort();
        } else if (!(host.canvas.FarPen() == fractal.view.PixelOf(sx, sy))) {
            std::abort();
        }
    }
    return 0;
}
