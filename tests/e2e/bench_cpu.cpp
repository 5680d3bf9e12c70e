/*
 * Measures the CPU time of Linux processes from a Windows program under Wine, by reading the
 * host's /proc through Windows file calls. HostPidInOurPrefix finds a process, MeasureCpu takes a
 * first reading, samples the threads until the time is up and takes a last one, and PrintCpu
 * reports the result. Two sources are kept side by side: nanoseconds per thread, gathered by
 * ThreadWatch, and the coarser ticks of the whole process. Results stay in the order of the
 * subjects, and PrintCpu pairs them by index, so it needs the same list that was measured.
 */
#include "tests/e2e/bench_cpu.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "framework/unique_handle.h"
#include "tests/support/host_path.h"

namespace bench {
namespace {

constexpr long kClockTicksPerSecond = 100;  // USER_HZ of /proc on Linux
// A thread's figures vanish from /proc when it ends, so what it used after its last sample is
// lost. Sampling often keeps that loss small; a thread that lives wholly between two samples is
// not seen.
constexpr DWORD kSampleEveryMs = 250;

// /proc files report a size of 0: read until the end.
std::optional<std::string> ReadHostFile(const std::string& unixPath) {
    UniqueFile file(CreateFileW(testing_support::HostPath(unixPath).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                nullptr));
    if (!file) return std::nullopt;
    std::string text;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file.get(), buffer, sizeof(buffer), &read, nullptr) && read > 0)
        text.append(buffer, read);
    return text;
}

// utime + stime of /proc/PID/stat, in ticks. The fields after the command name, which is in
// parentheses and may hold spaces, start with the state (field 3 of proc(5)).
std::optional<unsigned long long> ReadCpuTicks(long pid) {
    const auto text = ReadHostFile("/proc/" + std::to_string(pid) + "/stat");
    if (!text) return std::nullopt;
    // The last parenthesis, since the command name may itself contain one.
    const size_t close = text->rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream rest(text->substr(close + 1));
    std::vector<std::string> fields;
    for (std::string field; rest >> field;) fields.push_back(field);
    if (fields.size() < 13) return std::nullopt;
    // fields[0] is field 3, so utime and stime, fields 14 and 15, are at 11 and 12.
    return std::strtoull(fields[11].c_str(), nullptr, 10) +
           std::strtoull(fields[12].c_str(), nullptr, 10);
}

// The value of one variable in a /proc/PID/environ text (NUL-separated); empty when missing.
std::string EnvironValue(const std::string& variables, const std::string& name) {
    const std::string key = name + "=";
    for (size_t at = 0; at < variables.size();) {
        // The last variable may lack its NUL; the text's size then serves as its end.
        const size_t end = std::min(variables.find('\0', at), variables.size());
        // Compared only at the start of a variable, so "WINEPREFIX=" is not found inside a longer
        // name that ends the same way.
        if (variables.compare(at, key.size(), key) == 0)
            return variables.substr(at + key.size(), end - at - key.size());
        at = end + 1;
    }
    return {};
}

// The numeric entries of a /proc folder.
std::vector<std::string> NumberedEntries(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW entry{};
    HANDLE find = FindFirstFileW(testing_support::HostPath(folder + "*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = entry.cFileName;
        // Digits only: this passes over "." and ".." as well as entries such as "self", and makes
        // the narrowing to char below lossless.
        if (!name.empty() && name.find_first_not_of(L"0123456789") == std::wstring::npos)
            names.emplace_back(name.begin(), name.end());
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return names;
}

// The CPU time of each thread of a Linux process in nanoseconds (the first field of each task's
// schedstat), far finer than the 10 ms ticks of /proc/PID/stat.
std::map<std::string, double> ThreadsCpuNs(long pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task/";
    std::map<std::string, double> threads;
    // A thread may end between the listing and the read; it is then left out of this sample.
    for (const std::string& tid : NumberedEntries(tasks))
        if (const auto text = ReadHostFile(tasks + tid + "/schedstat"))
            threads[tid] = std::strtod(text->c_str(), nullptr);
    return threads;
}

// Each thread seen over the period: what it had used when first and last seen.
struct ThreadTrack {
    double firstNs = 0;
    double lastNs = 0;
    bool atStart = false;
    bool atEnd = false;
};

// Follows the threads of one process. Sample must be called with start set the first time and with
// end set the last time, and Fill after that; the differences and the started and ended counts
// rest on this order.
class ThreadWatch {
public:
    explicit ThreadWatch(long pid) : m_pid(pid) {}

    void Sample(bool start, bool end) {
        const auto now = ThreadsCpuNs(m_pid);
        for (const auto& [tid, ns] : now) {
            auto [track, isNew] = m_threads.try_emplace(tid);
            if (isNew) {
                // A thread born meanwhile counts from its start.
                track->second.firstNs = start ? ns : 0;
                track->second.atStart = start;
            }
            track->second.lastNs = ns;
            // Overwritten at each sighting, so it ends up true only for threads present in the
            // last sample. One that ended earlier keeps false and its last known time.
            track->second.atEnd = end;
        }
        // One sample without any thread marks the whole watch as unreadable for good, because a
        // sum with a gap would look like a low figure.
        m_readable = m_readable && !now.empty();
    }

    void Fill(CpuFigure& figure) const {
        // Leaves the figure as it came; PrintCpu takes a negative threadsMs as unreadable.
        if (!m_readable) return;
        figure.threadsMs = 0;
        for (const auto& [tid, track] : m_threads) {
            // A thread that went from 2,000,000 to 14,500,000 ns used 12.5 ms.
            const double ms = (track.lastNs - track.firstNs) / 1e6;
            figure.threadsMs += ms;
            figure.threadsStarted += track.atStart ? 0 : 1;
            figure.threadsEnded += track.atEnd ? 0 : 1;
            char text[32];
            // Builds a sum such as "12.5 + 0.3", with the sign only before the second and later
            // threads.
            std::snprintf(text, sizeof(text), "%s%.1f", figure.eachThread.empty() ? "" : " + ", ms);
            figure.eachThread += text;
        }
    }

private:
    long m_pid;
    std::map<std::string, ThreadTrack> m_threads;
    bool m_readable = true;
};

double TicksMs(std::optional<unsigned long long> before, std::optional<unsigned long long> after) {
    // -1 marks an unknown time, which a real difference cannot be mistaken for. From 1250 to 1253
    // ticks is 30 ms.
    if (!before || !after) return -1;
    return static_cast<double>(*after - *before) * 1000.0 / kClockTicksPerSecond;
}

}  // namespace

double Now() {
    // The frequency is fixed while the system runs, so it is asked for once, at the first call.
    static const double frequency = [] {
        LARGE_INTEGER f{};
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER t{};
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) * 1000.0 / frequency;
}

// Wine hands its processes to init, so they are nobody's children; other copies of the program
// may run for other prefixes on the same machine.
std::optional<long> HostPidInOurPrefix(const std::string& exeName,
                                       const std::vector<long>& besides) {
    const auto selfEnviron = ReadHostFile("/proc/self/environ");
    const std::string prefix = selfEnviron ? EnvironValue(*selfEnviron, "WINEPREFIX") : "";
    // Without a prefix of our own nothing could tell our copies from others, so no process is
    // chosen.
    if (prefix.empty()) return std::nullopt;
    for (const std::string& pid : NumberedEntries("/proc/")) {
        const auto commandLine = ReadHostFile("/proc/" + pid + "/cmdline");
        if (!commandLine || commandLine->find(exeName) == std::string::npos) continue;
        // Lets a caller that already knows one copy find another of the same name.
        if (std::find(besides.begin(), besides.end(), std::atol(pid.c_str())) != besides.end())
            continue;
        // Processes whose environment cannot be read are passed over, not taken as ours.
        const auto theirs = ReadHostFile("/proc/" + pid + "/environ");
        if (theirs && EnvironValue(*theirs, "WINEPREFIX") == prefix) return std::atol(pid.c_str());
    }
    return std::nullopt;
}

CpuPeriod MeasureCpu(const std::vector<CpuSubject>& subjects, std::optional<long> server,
                     int seconds) {
    auto ticks = [](std::optional<long> pid) {
        return pid ? ReadCpuTicks(*pid) : std::nullopt;
    };
    std::vector<ThreadWatch> watches;
    std::vector<std::optional<unsigned long long>> ticksBefore;
    for (const CpuSubject& subject : subjects) {
        watches.emplace_back(subject.hostPid);
        // The start sample and the first tick reading are taken together, so both sources cover
        // nearly the same period.
        watches.back().Sample(true, false);
        ticksBefore.push_back(ticks(subject.hostPid));
    }
    const auto serverBefore = ticks(server);
    const double start = Now();
    const double end = start + seconds * 1000.0;
    for (double now = start; now < end; now = Now()) {
        // The last sleep is cut to the time left, so the period does not run on by up to a whole
        // sampling step.
        Sleep(static_cast<DWORD>(std::min<double>(kSampleEveryMs, end - now)));
        for (ThreadWatch& watch : watches) watch.Sample(false, false);
    }
    CpuPeriod period;
    // The real length, measured after the loop: sleeping and reading /proc take longer than asked,
    // and percentages of the nominal seconds would come out too high.
    period.elapsedMs = Now() - start;
    period.serverMs = TicksMs(serverBefore, ticks(server));
    for (size_t i = 0; i < subjects.size(); ++i) {
        watches[i].Sample(false, true);
        CpuFigure figure;
        figure.ticksMs = TicksMs(ticksBefore[i], ticks(subjects[i].hostPid));
        watches[i].Fill(figure);
        period.figures.push_back(figure);
    }
    return period;
}

void PrintCpu(const char* situation, const std::vector<CpuSubject>& subjects,
              const CpuPeriod& period) {
    std::printf("%s, %.1f s:\n", situation, period.elapsedMs / 1000.0);
    for (size_t i = 0; i < subjects.size(); ++i) {
        const CpuFigure& f = period.figures[i];
        // Only this subject is skipped; the others and the server are still printed.
        if (f.threadsMs < 0) {
            std::printf("  %s: cannot read /proc/%ld\n", subjects[i].what.c_str(), subjects[i].hostPid);
            continue;
        }
        std::printf("  %s: %.1f ms = %.3f %% of one core (threads' schedstat: %s; %d started, "
                    "%d ended meanwhile); /proc/%ld/stat: %.0f ms = %.3f %% (10 ms ticks)\n",
                    subjects[i].what.c_str(), f.threadsMs, Percent(f.threadsMs, period),
                    f.eachThread.c_str(), f.threadsStarted, f.threadsEnded, subjects[i].hostPid,
                    f.ticksMs, Percent(f.ticksMs, period));
    }
    // Negative when the server's ticks could not be read or no server was given; the line is then
    // left out.
    if (period.serverMs >= 0)
        std::printf("  the wineserver meanwhile, for the whole desktop: %.0f ms = %.3f %%\n",
                    period.serverMs, Percent(period.serverMs, period));
    std::fflush(stdout);
}

}  // namespace bench
