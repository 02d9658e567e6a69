// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The writers of one run: each path output fed by the canvas or the walk as
// it goes, and each finished, with the pictures encoded, once it is over.
#include <vector>

#include "engine/curve/drawing_request.h"
#include "engine/curve/fractal.h"
#include "png/png_writer.h"
#include "render/outputs.h"
#include "render/render_host.h"

template <class Sink>
class Tee : public Sink {
public:
    void Add(Sink* sink) { sinks_.push_back(sink); }
    bool Empty() const { return sinks_.empty(); }

protected:
    std::vector<Sink*> sinks_;
};

class PathTee : public Tee<PathSink> {
public:
    bool EveryLine() const override
    {
        for (const PathSink* s : sinks_)
            if (s->EveryLine()) return true;
        return false;
    }
    void LineTo(Point end) override
    {
        for (PathSink* s : sinks_) s->LineTo(end);
    }
    void FarLineTo(FarPoint end) override
    {
        for (PathSink* s : sinks_) s->FarLineTo(end);
    }
};

class MoveTee : public Tee<MoveSink> {
public:
    void MovedTo(float x, float y, float z) override
    {
        for (MoveSink* s : sinks_) s->MovedTo(x, y, z);
    }
};

// Starts a writer for every path output, fed by the canvas or the walk.
void StartWriters(std::vector<Output>& outputs, const DrawingRequest& request, RenderHost& host, Fractal& fractal,
                  PathTee& lines, MoveTee& moves);

// The writers ended (a path cut by an interruption says so at its end:
// `walkStopped` when the walk itself was), and the pictures encoded: the
// turntable's frames when `spin` has them, a picture in vectors on `paper`
// once the area's raster, no longer needed, is freed for it.
void FinishWriting(std::vector<Output>& outputs, const DrawingRequest& request, RenderHost& host,
                   Interrupts& interrupts, bool walkStopped, const AnimatedPng* spin, const Paper& paper);
