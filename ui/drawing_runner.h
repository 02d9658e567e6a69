// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs the engine's actions (a drawing, a preset, an export) inside the
// window's handlers, one at a time. Between lines the walk asks Pump, which
// lets the window repaint and answer; after a quarter of a second it shows
// the progress. A handler that comes in meanwhile stops the running action
// and is queued, to run once the walk has unwound: handlers never nest.
#include <chrono>
#include <cstdint>
#include <functional>

class DrawingProgress;
class QWidget;

class DrawingRunner {
public:
    // `area` is repainted as the drawing grows; `closeWindow` is called when
    // a close asked for during a walk can go ahead.
    DrawingRunner(DrawingProgress& progress, QWidget& area, std::function<void()> closeWindow);

    // Runs `action`, showing the faults that escape it; while another runs,
    // stops that one and runs this one after it.
    void Run(std::function<void()> action);
    // Lets the window repaint and answer during a walk; false once the user
    // has asked to stop.
    bool Pump(uint64_t linesDrawn, double linesTotal);
    // The walk's work so far and its estimate of what is left, told before
    // each Pump of a walk; without them the lines measure the progress.
    void Work(double done, double left, double foreseen)
    {
        workDone_ = done, workLeft_ = left, workForeseen_ = foreseen;
    }
    // Starts the progress delay again: a walk begins after a dialog closed.
    void Restart();
    void Stop();
    // True when the window may close now; otherwise the walk stops first
    // and the window closes after it.
    bool MayClose();

    bool Walking() const { return walking_; }
    uint64_t LinesDrawn() const { return linesDrawn_; }
    void HideProgress();

private:
    using Clock = std::chrono::steady_clock;

    DrawingProgress& progress_;
    QWidget& area_;
    std::function<void()> closeWindow_;
    bool walking_ = false;
    bool stopRequested_ = false;
    bool closeRequested_ = false;
    std::function<void()> pending_;
    uint64_t linesDrawn_ = 0;
    double workDone_ = 0, workLeft_ = 0, workForeseen_ = -1;
    Clock::time_point start_, lastPump_;
};
