// BenchTiming.h — how the benchmarks time a piece of work: run it many times and take the median
// and the 95th percentile of the time it took, and of the processor time of the calling thread
// (what a busy machine does not inflate).
#pragma once

#include <time.h>

#include <algorithm>
#include <chrono>
#include <type_traits>
#include <vector>

namespace bench {

struct Figures {
    double median = 0;  // milliseconds
    double p95 = 0;
    double cpu = 0;  // median processor milliseconds of the calling thread
    double cpu95 = 0;
};

inline double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

/// The figures of samples taken elsewhere: elapsed and processor milliseconds, one pair a run.
inline Figures Summarise(std::vector<double> wall, std::vector<double> cpu) {
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    return {wall[wall.size() / 2], wall[wall.size() * 95 / 100], cpu[cpu.size() / 2],
            cpu[cpu.size() * 95 / 100]};
}

/// Runs `work` `runs` times (with the run's number when it takes one) and times each run.
template <class Work>
Figures Measure(int runs, Work work) {
    std::vector<double> wall, cpu;
    for (int run = 0; run < runs; ++run) {
        const double cpuStart = ThreadCpuMs();
        const auto start = std::chrono::steady_clock::now();
        if constexpr (std::is_invocable_v<Work, int>)
            work(run);
        else
            work();
        wall.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        cpu.push_back(ThreadCpuMs() - cpuStart);
    }
    return Summarise(std::move(wall), std::move(cpu));
}

}  // namespace bench
