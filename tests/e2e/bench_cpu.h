#pragma once
// The CPU time of programs on the test desktop, for the bench. It comes from Linux, where every
// Wine process is a process of its own: under Wine, GetProcessTimes of another process stays at
// or near 0.
#include <optional>
#include <string>
#include <vector>

namespace bench {

// Milliseconds of the performance counter.
double Now();

// The Linux process of a program running in this process's Wine prefix, by its command line;
// none of `besides` (other copies already known).
std::optional<long> HostPidInOurPrefix(const std::string& exeName,
                                       const std::vector<long>& besides = {});

struct CpuSubject {
    std::string what;
    long hostPid = 0;
};

// What one program used over a period.
struct CpuFigure {
    // Its threads' schedstat (nanoseconds), sampled every few hundred milliseconds: threads that
    // started or ended meanwhile count with what they were last seen using. -1: unreadable.
    double threadsMs = -1;
    // /proc/PID/stat in 10 ms ticks, every thread included, also those too short to be sampled.
    double ticksMs = -1;
    int threadsStarted = 0;
    int threadsEnded = 0;
    std::string eachThread;  // each thread's milliseconds
};

struct CpuPeriod {
    double elapsedMs = 0;
    std::vector<CpuFigure> figures;  // one per subject
    double serverMs = -1;            // the prefix's wineserver, for the whole desktop
};

// Measures the subjects over the same `seconds`, so that whatever else the machine does then
// weighs on all of them alike.
CpuPeriod MeasureCpu(const std::vector<CpuSubject>& subjects, std::optional<long> server,
                     int seconds);

// A line per subject, then the wineserver's.
void PrintCpu(const char* situation, const std::vector<CpuSubject>& subjects,
              const CpuPeriod& period);

// The share of one core.
inline double Percent(double ms, const CpuPeriod& period) {
    return period.elapsedMs > 0 ? 100.0 * ms / period.elapsedMs : 0;
}

}  // namespace bench
