// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Ctrl+C, SIGTERM and SIGHUP. While the curve is drawn, the first one stops
// the walk at its next check and the outputs are written from what was
// drawn. Any other (a second one, a fifth of a second or more after the
// first, or one that comes while the outputs are opened or written, where a
// pipe without a reader or a long encoding may hold the program) ends the
// program at once with 128 + its number: the outputs, not yet in place,
// leave nothing behind.
//
// The signals are blocked in every thread and taken by a thread of their
// own, rather than caught by a handler, which runs late under the thread
// sanitizer and could not stop a program blocked in a system call. A signal
// the program inherited as ignored stays ignored.
#include <atomic>
#include <csignal>

class Interrupts {
public:
    Interrupts();
    Interrupts(const Interrupts&) = delete;
    Interrupts& operator=(const Interrupts&) = delete;

    // The signal that stopped the drawing, or 0.
    int Arrived() const { return arrived_.load(); }
    // Between these, a first signal stops the drawing instead of ending the
    // program.
    void Drawing() { drawing_.store(true); }
    void DrawingDone() { drawing_.store(false); }

private:
    void Watch();
    const sigset_t signals_;
    std::atomic<int> arrived_{0};
    std::atomic<bool> drawing_{false};
};
