#pragma once

// Medians of timings, on the clock and on this thread's processor time (what a quiet machine
// would show when others share the processors). Qt Core only, for the benchmarks of the data
// layer too.
#include <QElapsedTimer>
#include <algorithm>
#include <ctime>
#include <functional>
#include <vector>

namespace Bench {

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

inline double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

struct Timing
{
    double wall = 0, cpu = 0;
};

// The medians of `runs` calls of `work` (given the run's number), in milliseconds.
inline Timing times(int runs, const std::function<void(int)> &work)
{
    std::vector<double> wall, cpu;
    QElapsedTimer t;
    for (int i = 0; i < runs; ++i) {
        const double c = threadCpuMs();
        t.start();
        work(i);
        wall.push_back(msSince(t));
        cpu.push_back(threadCpuMs() - c);
    }
    return {median(wall), median(cpu)};
}

} // namespace Bench
