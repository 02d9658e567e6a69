// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A one-line progress display on a terminal: shown once a drawing has run a
// second, rewritten a few times a second, and wiped at the end.
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "text/progress_text.h"

class TerminalProgress {
public:
    // Shows nothing unless `enabled` (standard error is a terminal and the
    // user has not asked for quiet).
    TerminalProgress(FILE* terminal, bool enabled);
    ~TerminalProgress() { Clear(); }

    // `continued` counts the program's continuations after a stop (SIGCONT):
    // the time stopped is left out of the rate and the time left.
    void Update(uint64_t linesDrawn, double linesTotal, unsigned continued = 0);
    // The walk's work so far and its estimate of what is left, told before
    // each Update of a walk: the share and the time left follow them.
    void Work(double done, double left, double foreseen)
    {
        workDone_ = done, workLeft_ = left, workForeseen_ = foreseen;
    }
    bool Enabled() const { return enabled_; }
    // A turntable of `frames`, estimated at `bytes`: from here on the line
    // shows the frame drawn, of them all, and the time left for all.
    void StartFrames(int frames, double bytes);
    // The frame now drawn, counted from 0.
    void Frame(int frame) { frame_ = frame; }
    // Wipes the line, so that what is printed next starts clean.
    void Clear();

private:
    using Clock = std::chrono::steady_clock;
    FILE* terminal_;
    bool enabled_;
    bool shown_ = false;
    bool dumb_ = false;      // TERM=dumb: no escapes
    size_t lastLength_ = 0;  // of the line shown last, on a dumb terminal
    Clock::time_point start_, lastShown_, lastUpdate_;
    unsigned continued_ = 0;
    int frames_ = 0;  // of a turntable, 0 for one walk
    int frame_ = 0;
    double bytes_ = 0;
    progress::SteadyPercent percent_;
    progress::SteadyShare share_;
    progress::TimeLeft timeLeft_;
    double workDone_ = 0, workLeft_ = 0, workForeseen_ = -1;
};
