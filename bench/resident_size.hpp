#pragma once

// What a benchmark's runs take in memory: the process's resident size and its peak, from /proc (Linux; 0
// elsewhere).

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace corvel_bench {

// The process's resident size and its peak since the last reset, in MB, from /proc (Linux); 0 elsewhere.
inline double status_mb(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with(field + ":"))
            return std::stod(line.substr(field.size() + 1)) / 1024; // the kernel gives kB
    return 0;
}

inline void reset_peak_resident_size()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Resident size before the runs, the peak during them (the whole process: the bench's own files count too, as
// the application's would) and the size right after the last run ended.
class ResidentSize {
public:
    explicit ResidentSize(benchmark::State& state) : state_(state), before_(status_mb("VmRSS"))
    {
        reset_peak_resident_size();
    }
    ~ResidentSize()
    {
        state_.counters["rss_before_mb"] = before_;
        state_.counters["rss_peak_mb"] = status_mb("VmHWM");
        state_.counters["rss_after_mb"] = status_mb("VmRSS");
    }
    ResidentSize(const ResidentSize&) = delete;
    ResidentSize& operator=(const ResidentSize&) = delete;

private:
    benchmark::State& state_;
    double before_;
};

} // namespace corvel_bench
