// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/interrupts.h"

#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <initializer_list>
#include <thread>

namespace {

// Those of `signals` that the program did not inherit as ignored: under
// nohup, or as a background job of a script, they stay ignored, as the core
// utilities leave them.
sigset_t NotIgnored(std::initializer_list<int> signals)
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal : signals) {
        struct sigaction inherited {};
        if (sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) continue;
        sigaddset(&set, signal);
    }
    return set;
}

}  // namespace

// SIGXFSZ is among them so that a file past `ulimit -f` is a write error
// with its reason, as a full disk is.
Interrupts::Interrupts(void (*cleanUp)())
    : cleanUp_(cleanUp), interrupts_(NotIgnored({SIGINT, SIGTERM, SIGHUP})),
      fatal_(NotIgnored({SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO,
                         SIGPWR, SIGSTKFLT}))
{
    sigorset(&watched_, &interrupts_, &fatal_);
    sigset_t blocked = watched_;
    sigaddset(&blocked, SIGCONT);  // taken by Continued
    pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
    std::thread([this] { Watch(); }).detach();
}

void Interrupts::End(int signal)
{
    cleanUp_();
    if (sigismember(&fatal_, signal)) {
        // Of the signal itself, as it would have ended the program.
        std::signal(signal, SIG_DFL);
        sigset_t one;
        sigemptyset(&one);
        sigaddset(&one, signal);
        pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
        raise(signal);
    }
    _exit(128 + signal);
}

void Interrupts::Watch()
{
    using Clock = std::chrono::steady_clock;
    // `timeout` and a terminal may deliver one interruption twice at once
    // (to the program and to its process group): a repeat this soon after
    // the first is the same one, not a second.
    constexpr auto kSameInterruption = std::chrono::milliseconds(200);
    Clock::time_point first{};
    for (;;) {
        int signal = 0;
        if (sigwait(&watched_, &signal) != 0) continue;
        if (sigismember(&interrupts_, signal)) {
            const Clock::time_point now = Clock::now();
            if (arrived_.load() != 0 && now - first < kSameInterruption) continue;
            int none = 0;
            if (drawing_.load() && arrived_.compare_exchange_strong(none, signal)) {
                first = now;
                continue;
            }
        }
        std::unique_lock<std::mutex> hold(holdLock_);
        if (held_) {
            if (pending_ == 0) pending_ = signal;
            continue;
        }
        End(signal);
    }
}

void Interrupts::HoldOff()
{
    std::lock_guard<std::mutex> hold(holdLock_);
    held_ = true;
}

void Interrupts::Resume(const char* note)
{
    std::unique_lock<std::mutex> hold(holdLock_);
    held_ = false;
    if (pending_ == 0) return;
    if (note != nullptr) std::fprintf(stderr, "fractal-render: %s\n", note);
    End(pending_);
}

unsigned Interrupts::Continued()
{
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, SIGCONT);
    const timespec now{0, 0};
    while (sigtimedwait(&one, nullptr, &now) == SIGCONT) ++continued_;
    return continued_;
}

void Interrupts::DieOfBrokenPipe()
{
    if (!sigismember(&fatal_, SIGPIPE)) return;
    std::unique_lock<std::mutex> hold(holdLock_);
    End(SIGPIPE);
}
