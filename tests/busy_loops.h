// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Threads that keep every core busy while they live: a machine under load.
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

class BusyLoops {
public:
    explicit BusyLoops(int count)
    {
        for (int i = 0; i < count; ++i)
            loops_.emplace_back([this] {
                volatile uint64_t n = 0;
                while (busy_.load(std::memory_order_relaxed)) n = n + 1;
            });
    }
    ~BusyLoops()
    {
        busy_ = false;
        for (std::thread& loop : loops_) loop.join();
    }
    BusyLoops(const BusyLoops&) = delete;
    BusyLoops& operator=(const BusyLoops&) = delete;

private:
    std::atomic<bool> busy_{true};
    std::vector<std::thread> loops_;
};
