// How fast the real program follows a caret and what it costs while nothing happens, printed as
// figures (never asserted): the time from a fixture's caret command until the indicator window
// stands at its new place, and the program's CPU time over an idle minute with an ordinary window
// and with a console window in front.
//
// tracking_bench.exe [MOVES [IDLE_SECONDS]]; runs inside tools/e2e-desktop (`make bench`).
//
// CPU time comes from Linux, where every Wine process is a process of its own: under Wine,
// GetProcessTimes of another process stays at or near 0. Its figure is printed beside, for
// comparison.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "framework/unique_handle.h"
#include "tests/e2e/e2e_environment.h"
#include "tests/e2e/e2e_process.h"
#include "tests/e2e/e2e_program_scenario.h"
#include "tests/e2e/e2e_windows.h"
#include "tests/fixtures/fixture_protocol.h"
#include "tests/support/host_path.h"
#include "tests/win/win_test_support.h"

namespace {

using e2e::kIndicatorClass;
using e2e::kQuit;
using e2e::kStoreKey;
using e2e::kDeadlineMs;
using e2e::WaitForHiddenDialog;
using e2e::WaitForWindow;
using e2e::WaitUntil;

constexpr long kClockTicksPerSecond = 100;  // USER_HZ of /proc on Linux
constexpr DWORD kMoveDeadlineMs = 2000;

double Now() {
    static const double frequency = [] {
        LARGE_INTEGER f{};
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER t{};
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) * 1000.0 / frequency;  // milliseconds
}

// The value below which `share` of the sorted samples lie (nearest rank).
double Percentile(const std::vector<double>& sorted, double share) {
    if (sorted.empty()) return 0;
    const size_t rank = static_cast<size_t>(share * static_cast<double>(sorted.size()) + 0.999999);
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

// ---- /proc, read through drive Z: ----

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

// The fields of /proc/PID/stat after the command name, which is in parentheses and may hold
// spaces: field 0 here is the state (field 3 of proc(5)).
struct ProcStat {
    std::string name;
    long pid = 0;
    unsigned long long cpuTicks = 0;  // utime + stime
};

std::optional<ProcStat> ReadProcStat(const std::string& pid) {
    const auto text = ReadHostFile("/proc/" + pid + "/stat");
    if (!text) return std::nullopt;
    const size_t open = text->find('('), close = text->rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return std::nullopt;
    ProcStat stat;
    stat.pid = std::atol(text->c_str());
    stat.name = text->substr(open + 1, close - open - 1);
    std::istringstream rest(text->substr(close + 1));
    std::vector<std::string> fields;
    for (std::string field; rest >> field;) fields.push_back(field);
    if (fields.size() < 13) return std::nullopt;
    stat.cpuTicks = std::strtoull(fields[11].c_str(), nullptr, 10) +
                    std::strtoull(fields[12].c_str(), nullptr, 10);
    return stat;
}

// The value of one variable in a /proc/PID/environ text (NUL-separated); empty when missing.
std::string EnvironValue(const std::string& variables, const std::string& name) {
    const std::string key = name + "=";
    for (size_t at = 0; at < variables.size();) {
        const size_t end = std::min(variables.find('\0', at), variables.size());
        if (variables.compare(at, key.size(), key) == 0)
            return variables.substr(at + key.size(), end - at - key.size());
        at = end + 1;
    }
    return {};
}

// The Linux process of a program running in this process's Wine prefix, by its command line.
// Wine hands its processes to init, so they are nobody's children; other copies of the program
// may run for other prefixes on the same machine.
std::optional<long> HostPidInOurPrefix(const std::string& exeName) {
    const auto selfEnviron = ReadHostFile("/proc/self/environ");
    const std::string prefix = selfEnviron ? EnvironValue(*selfEnviron, "WINEPREFIX") : "";
    if (prefix.empty()) return std::nullopt;
    WIN32_FIND_DATAW entry{};
    HANDLE find = FindFirstFileW(testing_support::HostPath("/proc/*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return std::nullopt;
    std::optional<long> found;
    do {
        const std::wstring name = entry.cFileName;
        if (name.empty() || name.find_first_not_of(L"0123456789") != std::wstring::npos) continue;
        const std::string pid(name.begin(), name.end());
        const auto commandLine = ReadHostFile("/proc/" + pid + "/cmdline");
        if (!commandLine || commandLine->find(exeName) == std::string::npos) continue;
        const auto theirs = ReadHostFile("/proc/" + pid + "/environ");
        if (theirs && EnvironValue(*theirs, "WINEPREFIX") == prefix) found = std::atol(pid.c_str());
    } while (!found && FindNextFileW(find, &entry));
    FindClose(find);
    return found;
}

// The CPU time of each thread of a Linux process in nanoseconds (the first field of each task's
// schedstat), far finer than the 10 ms ticks of /proc/PID/stat; empty when it cannot be read.
std::map<std::string, double> ThreadsCpuNs(long pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task/";
    std::map<std::string, double> threads;
    WIN32_FIND_DATAW entry{};
    HANDLE find = FindFirstFileW(testing_support::HostPath(tasks + "*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return threads;
    do {
        const std::wstring name = entry.cFileName;
        if (name.empty() || name.find_first_not_of(L"0123456789") != std::wstring::npos) continue;
        const std::string tid(name.begin(), name.end());
        if (const auto text = ReadHostFile(tasks + tid + "/schedstat"))
            threads[tid] = std::strtod(text->c_str(), nullptr);
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return threads;
}

ULONGLONG ProcessTimes100ns(HANDLE process) {
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
    auto value = [](const FILETIME& t) {
        return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    return value(kernel) + value(user);
}

double CpuMs(const std::optional<ProcStat>& before, const std::optional<ProcStat>& after) {
    if (!before || !after) return -1;
    return static_cast<double>(after->cpuTicks - before->cpuTicks) * 1000.0 / kClockTicksPerSecond;
}

// One program whose idle CPU time is measured.
struct IdleSubject {
    const char* what;
    const e2e::ChildProcess* program;
    long hostPid;
};

// Measures the subjects over the same `seconds`, so that whatever else the machine does then
// weighs on all of them alike. `server`: the prefix's wineserver, which does the window and
// queue work of every process on the desktop, these programs' included.
void MeasureIdle(const std::vector<IdleSubject>& subjects, std::optional<long> server,
                 int seconds) {
    auto read = [](std::optional<long> pid) {
        return pid ? ReadProcStat(std::to_string(*pid)) : std::nullopt;
    };
    struct Sample {
        std::optional<ProcStat> stat;
        ULONGLONG times = 0;
        std::map<std::string, double> threadsNs;
    };
    auto sample = [&](const IdleSubject& subject) {
        return Sample{read(subject.hostPid), ProcessTimes100ns(subject.program->Handle()),
                      ThreadsCpuNs(subject.hostPid)};
    };
    std::vector<Sample> before;
    for (const IdleSubject& subject : subjects) before.push_back(sample(subject));
    const auto serverBefore = read(server);
    const double start = Now();
    Sleep(static_cast<DWORD>(seconds) * 1000);
    const double elapsedMs = Now() - start;
    const auto serverAfter = read(server);
    for (size_t i = 0; i < subjects.size(); ++i) {
        const IdleSubject& subject = subjects[i];
        const Sample after = sample(subject);
        const double cpuMs = CpuMs(before[i].stat, after.stat);
        if (cpuMs < 0) {
            std::printf("idle, %s: cannot read /proc/%ld/stat\n", subject.what, subject.hostPid);
            continue;
        }
        const double timesMs = static_cast<double>(after.times - before[i].times) / 10000.0;
        std::printf("idle %.1f s, %s: used %.0f ms of CPU = %.3f %% of one core (Linux /proc, "
                    "10 ms ticks); GetProcessTimes says %.1f ms = %.3f %%",
                    elapsedMs / 1000.0, subject.what, cpuMs, 100.0 * cpuMs / elapsedMs, timesMs,
                    100.0 * timesMs / elapsedMs);
        // Threads that ended meanwhile are missing from the second sum; the program's idle
        // threads live as long as it does.
        if (!before[i].threadsNs.empty() && !after.threadsNs.empty()) {
            double threadsMs = 0;
            std::string each;
            for (const auto& [tid, ns] : after.threadsNs) {
                const auto was = before[i].threadsNs.find(tid);
                const double ms = (ns - (was == before[i].threadsNs.end() ? 0 : was->second)) / 1e6;
                threadsMs += ms;
                char text[48];
                std::snprintf(text, sizeof(text), "%s%.1f", each.empty() ? "" : " + ", ms);
                each += text;
            }
            std::printf("; its threads' schedstat: %.1f ms = %.3f %% (%s)", threadsMs,
                        100.0 * threadsMs / elapsedMs, each.c_str());
        }
        std::printf("\n");
    }
    const double serverMs = CpuMs(serverBefore, serverAfter);
    if (serverMs >= 0)
        std::printf("  the wineserver meanwhile, for the whole desktop: %.0f ms = %.3f %%\n",
                    serverMs, 100.0 * serverMs / elapsedMs);
}

// ---- the caret moves ----

struct MoveFigures {
    std::vector<double> ms;
    int missed = 0;
};

// Moves the caret of the fixture's top-level window `moves` times, each to another place, and
// times each from the command until the indicator (position 2: right, below) is seen there.
MoveFigures MoveCaret(HWND window, HWND indicator, int moves) {
    MoveFigures figures;
    constexpr int kWidth = 1, kHeight = 16;
    POINT last{-1, -1};
    for (int i = 0; i < moves; ++i) {
        // A walk over the client area that never stays in place.
        POINT at{10 + (i * 37) % 300, 10 + (i * 23) % 100};
        if (at.x == last.x && at.y == last.y) at.x += 5;
        last = at;
        POINT screen = at;
        ClientToScreen(window, &screen);
        const POINT expected{screen.x + kWidth, screen.y + kHeight};

        const double start = Now();
        SendMessageW(window, fixture::kCaretShow, fixture::CaretShowWParam(at.x, at.y),
                     fixture::CaretShowLParam(kWidth, kHeight, false));
        bool seen = false;
        double end = start;
        while (!seen && (end = Now()) - start < kMoveDeadlineMs) {
            const POINT pos = e2e::TopLeft(indicator);
            seen = pos.x == expected.x && pos.y == expected.y && e2e::IsShown(indicator);
            if (!seen) Sleep(1);
        }
        if (seen) figures.ms.push_back(end - start);
        else ++figures.missed;
    }
    std::sort(figures.ms.begin(), figures.ms.end());
    return figures;
}

std::wstring FixturePath(const char* path) { return testing_support::HostPath(path); }

void PrintMoves(const char* what, const MoveFigures& figures, int moves) {
    std::printf("caret command to %s at its new place, %zu of %d moves (polled every ~1 ms): "
                "median %.1f ms, 99th percentile %.1f ms, max %.1f ms; %d not seen within %lu ms\n",
                what, figures.ms.size(), moves, Percentile(figures.ms, 0.5),
                Percentile(figures.ms, 0.99), figures.ms.empty() ? 0.0 : figures.ms.back(),
                figures.missed, kMoveDeadlineMs);
    std::fflush(stdout);
}

constexpr wchar_t kBenchReferenceClass[] = L"OrvaneBenchReference";

// The caret moves of the caret window followed by a bare reference program alone (Orvane not
// yet started), which marks the caret with a window of its own.
void MeasureReferenceMoves(const wchar_t* mode, HWND window, int moves) {
    auto reference = e2e::ChildProcess::Start(FixturePath(ORVANE_BENCH_REFERENCE), mode);
    HWND marker = reference ? WaitForWindow(kBenchReferenceClass, reference->Id()) : nullptr;
    if (!marker) {
        std::printf("tracking_bench: the reference program did not start\n");
        return;
    }
    SetForegroundWindow(window);
    WaitUntil([&] { return GetForegroundWindow() == window; });
    MoveCaret(window, marker, 3);
    const std::string what = std::string("the marker of a bare hook (reference, ") +
                             (std::wstring(mode) == L"system" ? "GetGUIThreadInfo only)"
                                                              : "the two accessibility calls only)");
    PrintMoves(what.c_str(), MoveCaret(window, marker, moves), moves);
    reference->Terminate();
}

int Run(int moves, int idleSeconds) {
    if (!e2e::OnTestDesktop()) {
        std::printf("tracking_bench: needs the Wine desktop of tools/e2e-desktop\n");
        return 2;
    }
    testing_support::ScratchKey store(kStoreKey);
    store.SetString(L"m_eIconPosition", L"2");
    store.SetString(L"m_bViewLarge", L"FALSE");
    store.SetString(L"First", L"FALSE");  // no Run entry: the bench leaves the prefix as it was

    auto caretWindow =
        e2e::ChildProcess::Start(FixturePath(ORVANE_E2E_FIXTURE_CARET_WINDOW), L"300 200");
    HWND window =
        caretWindow ? WaitForWindow(fixture::kCaretWindowClass, caretWindow->Id()) : nullptr;
    if (!window || !WaitUntil([&] { return GetForegroundWindow() == window; }))
        return std::printf("tracking_bench: the caret window did not come to the front\n"), 1;
    MeasureReferenceMoves(L"accessible", window, moves);
    SendMessageW(window, fixture::kCaretServeSystemCaret, 1, 0);
    MeasureReferenceMoves(L"system", window, moves);
    SendMessageW(window, fixture::kCaretServeSystemCaret, 0, 0);

    // Detached, as Windows starts a GUI program: one that shares the bench's console cannot
    // attach to the console fixture's.
    auto program = e2e::ChildProcess::Start(e2e::ProgramPath(), L"", L"", DETACHED_PROCESS);
    if (!program) return std::printf("tracking_bench: cannot start Orvane.exe\n"), 1;
    HWND dialog = WaitForHiddenDialog(program->Id());
    HWND indicator = WaitForWindow(kIndicatorClass, program->Id());
    if (!dialog || !indicator) return std::printf("tracking_bench: Orvane did not start\n"), 1;
    const auto hostPid = HostPidInOurPrefix("Orvane.exe");
    const auto server = HostPidInOurPrefix("wineserver");

    SetForegroundWindow(window);
    if (!WaitUntil([&] { return GetForegroundWindow() == window; }))
        return std::printf("tracking_bench: the caret window did not come to the front\n"), 1;

    // The first event pays for loading the accessibility proxy: not a figure of the program.
    MoveCaret(window, indicator, 3);
    PrintMoves("Orvane's indicator, accessible caret,", MoveCaret(window, indicator, moves), moves);

    // The same moves of a Win32 system caret, which the program takes from the system without
    // asking the application.
    SendMessageW(window, fixture::kCaretServeSystemCaret, 1, 0);
    MoveCaret(window, indicator, 3);
    const LRESULT requestsBefore = SendMessageW(window, fixture::kCaretObjectRequests, 0, 0);
    PrintMoves("Orvane's indicator, system caret,", MoveCaret(window, indicator, moves), moves);
    const LRESULT requests =
        SendMessageW(window, fixture::kCaretObjectRequests, 0, 0) - requestsBefore;
    std::printf("  (the application was asked for its caret object %lld times meanwhile)\n",
                static_cast<long long>(requests));
    SendMessageW(window, fixture::kCaretServeSystemCaret, 0, 0);
    std::fflush(stdout);

    // How soon the main dialog handles a posted message (a caret rectangle: the indicator moves),
    // with the application in front answering and while it hangs in a caret query.
    auto respond = [&](int rounds) {
        std::vector<double> ms;
        for (int i = 0; i < rounds; ++i) {
            const POINT at{400 + (i % 7) * 10, 500};
            const double start = Now();
            PostMessageW(dialog, 0x0C03 /* UM_CARET_RECT */, MAKEWPARAM(at.x, at.y),
                         MAKELPARAM(1, 16));
            while (Now() - start < kMoveDeadlineMs) {
                const POINT pos = e2e::TopLeft(indicator);
                if (pos.x == at.x + 1 && pos.y == at.y + 16) break;
                Sleep(1);
            }
            ms.push_back(Now() - start);
        }
        std::sort(ms.begin(), ms.end());
        return ms;
    };
    const auto answering = respond(50);
    SendMessageW(window, fixture::kCaretSlowAnswers, 8000, fixture::kSlowLocation);
    PostMessageW(window, fixture::kCaretShow, fixture::CaretShowWParam(33, 33),
                 fixture::CaretShowLParam(1, 16, false));
    Sleep(300);
    const auto hanging = respond(50);
    std::printf("main dialog's answer to a posted message: median %.1f ms, max %.1f ms while "
                "the application in front hangs; median %.1f ms, max %.1f ms while it answers\n",
                Percentile(hanging, 0.5), hanging.back(), Percentile(answering, 0.5),
                answering.back());
    SendMessageW(window, fixture::kCaretSlowAnswers, 0, fixture::kSlowLocation);
    std::fflush(stdout);

    if (!hostPid) {
        std::printf("tracking_bench: Orvane's Linux process not found in /proc\n");
    } else if (idleSeconds > 0) {
        auto bare = e2e::ChildProcess::Start(FixturePath(ORVANE_BENCH_REFERENCE), L"timer");
        const auto barePid = bare && WaitForWindow(kBenchReferenceClass, bare->Id())
                                 ? HostPidInOurPrefix("bench_reference.exe")
                                 : std::nullopt;
        // The reference runs beside Orvane over the same minute.
        std::vector<IdleSubject> subjects;
        if (barePid) {
            subjects.push_back({"reference, a bare program whose 300 ms timer asks for the "
                                "foreground window",
                                &*bare, *barePid});
        }
        subjects.push_back({"Orvane, caret window in front", &*program, *hostPid});
        MeasureIdle(subjects, server, idleSeconds);
        std::fflush(stdout);
        auto console = e2e::ChildProcess::Start(FixturePath(ORVANE_E2E_FIXTURE_CONSOLE_WINDOW),
                                                L"100 80 645 300 80 25", L"", CREATE_NEW_CONSOLE);
        HWND consoleWindow =
            console ? WaitForWindow(fixture::kConsoleWindowClass, console->Id()) : nullptr;
        if (consoleWindow && WaitUntil([&] { return GetForegroundWindow() == consoleWindow; }) &&
            SendMessageW(consoleWindow, fixture::kConsoleSetCursor, 10, 5) == 1 &&
            WaitUntil([&] { return e2e::IsShown(indicator); })) {
            subjects.back().what = "Orvane, console window in front";
            MeasureIdle(subjects, server, idleSeconds);
        } else {
            std::printf("tracking_bench: the console window did not come to the front\n");
        }
        if (bare) bare->Terminate();
    }

    PostMessageW(dialog, WM_COMMAND, kQuit, 0);
    program->WaitForExit(kDeadlineMs);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int moves = argc > 1 ? _wtoi(argv[1]) : 300;
    const int idleSeconds = argc > 2 ? _wtoi(argv[2]) : 60;
    return Run(moves, idleSeconds);
}
