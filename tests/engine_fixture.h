// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A Fractal on a headless host that records every line it draws.
#include <string>
#include <vector>

#include "engine/curve/fractal.h"
#include "replay/headless_host.h"

// Gives tests a Fractal whose output can be read back: RecordingHost is its own canvas's path
// sink, so every reported line end lands in a list. Progress calls from the walk are noted as
// well, and can end it early. EngineFixture binds host and curve, and Press runs a whole drawing
// on them.
class RecordingHost : public HeadlessHost, public PathSink {
public:
    RecordingHost() { canvas.SetPathSink(this); }
    void LineTo(Point end) override { ends.push_back(end); }
    void FarLineTo(FarPoint end) override { farEnds.push_back(end); }

    bool ContinueWalk(uint64_t linesDrawn, double linesTotal) override
    {
        checks.push_back(linesDrawn);
        lastTotal = linesTotal;
        return stopAfter == 0 || linesDrawn < stopAfter;
    }

    std::vector<Point> ends;        // at 1:1
    std::vector<FarPoint> farEnds;  // through any other view
    std::vector<uint64_t> checks;
    double lastTotal = 0;
    uint64_t stopAfter = 0;  // 0: never stop
};

struct EngineFixture {
    RecordingHost host;
    // Declared after host, since members are built in order and this one takes the host.
    Fractal fractal{host};

    void SetFields(const std::string& word, const std::string& iterations, const std::string& step,
                   const std::string& alpha, const std::string& beta, const std::string& x, const std::string& y,
                   const std::string& z)
    {
        // Beta is the fifth argument here but lands in the last of the host's fields.
        host.fields = RequestShown({word, iterations, step, alpha, beta, x, y, z}).fields;
    }

    // What the draw button does.
    void Press()
    {
        host.ends.clear();
        host.farEnds.clear();
        fractal.Clear();
        fractal.ReadParameters();
        fractal.Draw();
    }
};
