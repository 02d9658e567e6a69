// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/interrupts.h"

#include <chrono>
#include <csignal>
#include <initializer_list>
#include <thread>
#include <unistd.h>

namespace {

// Those of SIGINT, SIGTERM and SIGHUP that the program did not inherit as
// ignored: under nohup, or as a background job of a script, they stay
// ignored, as the core utilities leave them.
sigset_t Handled()
{
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction inherited {};
        if (sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) continue;
        sigaddset(&signals, signal);
    }
    return signals;
}

}  // namespace

Interrupts::Interrupts() : signals_(Handled())
{
    if (sigisemptyset(&signals_)) return;
    pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
    std::thread([this] { Watch(); }).detach();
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
        if (sigwait(&signals_, &signal) != 0) continue;
        const Clock::time_point now = Clock::now();
        if (arrived_.load() != 0 && now - first < kSameInterruption) continue;
        int none = 0;
        if (!(drawing_.load() && arrived_.compare_exchange_strong(none, signal))) _exit(128 + signal);
        first = now;
    }
}
