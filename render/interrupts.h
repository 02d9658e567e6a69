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
// Every other catchable signal that would end the program (SIGQUIT,
// SIGPIPE, SIGUSR1, SIGALRM ...) still ends it, of that signal, but only
// after the named temporaries are removed. A write to a pipe without a
// reader fails with EPIPE instead of killing the program at once, so that
// it can clean up first and then die of SIGPIPE (DieOfBrokenPipe).
//
// The signals are blocked in every thread and taken by a thread of their
// own, rather than caught by a handler, which runs late under the thread
// sanitizer and could not stop a program blocked in a system call. A signal
// the program inherited as ignored stays ignored.
#include <atomic>
#include <csignal>
#include <mutex>

class Interrupts {
public:
    // `cleanUp` runs, on the signals' thread, before a signal ends the
    // program.
    explicit Interrupts(void (*cleanUp)());
    Interrupts(const Interrupts&) = delete;
    Interrupts& operator=(const Interrupts&) = delete;

    // The signal that stopped the drawing, or 0.
    int Arrived() const { return arrived_.load(); }
    // Between these, a first signal stops the drawing instead of ending the
    // program.
    void Drawing() { drawing_.store(true); }
    void DrawingDone() { drawing_.store(false); }
    // Between these (a copy over a file's own bytes), a signal that would
    // end the program waits; it ends it when they are over, after `note` on
    // standard error.
    void HoldOff();
    void Resume(const char* note = nullptr);
    // How many times the program was continued after a stop (SIGCONT). The
    // calling thread takes the signal itself, so that the first call after
    // a continuation counts it, however late the signals' thread would run.
    unsigned Continued();
    // After a write met EPIPE: cleans up and dies of SIGPIPE, unless the
    // program inherited it as ignored (then the caller reports the error).
    void DieOfBrokenPipe();

private:
    void Watch();
    [[noreturn]] void End(int signal);
    void (*cleanUp_)();
    const sigset_t interrupts_;  // those that stop a drawing
    const sigset_t fatal_;       // those that end the program of themselves
    sigset_t watched_;           // both
    std::atomic<int> arrived_{0};
    std::atomic<bool> drawing_{false};
    unsigned continued_ = 0;  // of the thread that asks
    std::mutex holdLock_;
    bool held_ = false;
    int pending_ = 0;
};
