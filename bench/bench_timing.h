#pragma once

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <limits>

// The best wall and processor time of repeated runs. On a shared machine the processor time shows
// the cost without the waits that other work adds to the wall time.
struct BenchTiming
{
    double wallMs = std::numeric_limits<double>::max();
    double cpuMs = std::numeric_limits<double>::max();

    // Runs work once and keeps the better of its times and the best so far.
    void run(const std::function<void()> &work)
    {
        const std::clock_t cpuStart = std::clock();
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        wallMs = std::min(wallMs, took.count());
        cpuMs = std::min(cpuMs, 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC);
    }
};
