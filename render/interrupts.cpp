// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/interrupts.h"

#include <csignal>
#include <thread>
#include <unistd.h>

namespace {

sigset_t Handled()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    return signals;
}

}  // namespace

Interrupts::Interrupts()
{
    const sigset_t signals = Handled();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread([this] { Watch(); }).detach();
}

void Interrupts::Watch()
{
    const sigset_t signals = Handled();
    for (;;) {
        int signal = 0;
        if (sigwait(&signals, &signal) != 0) continue;
        int none = 0;
        if (!(drawing_.load() && arrived_.compare_exchange_strong(none, signal))) _exit(128 + signal);
    }
}
