// How fast the real program follows a caret and what it costs, printed as figures (never
// asserted), each beside the figure of a bare reference program from the same run:
// - the time from a fixture's caret command until the indicator window stands at its new place,
//   for an accessible caret, for a system caret and for a caret served only through UI
//   Automation;
// - how soon the main dialog answers a posted message while an application hangs, and how many
//   threads the program has over hangs that come and go;
// - its CPU time while idle (with the Caps Lock mark wanted and not), with a console in front,
//   with a window that serves its caret only through UI Automation in front, and on a busy
//   desktop where small windows come and go all the time;
// - where and when the indicator shows, with Show Caps Lock off: the time from a pointer move
//   (with the location event Windows raises for it) until the indicator stands by the pointer,
//   and the CPU time while idle by the pointer, beside the caret while no caret is found (by the
//   pointer too), and after the indicator has faded out when it shows only for a moment after a
//   change;
// - in a second run, in the ja_JP locale, the CPU time while a Japanese input method's mode is
//   shown.
//
// tracking_bench.exe [MOVES [SECONDS]], or tracking_bench.exe input-method [SECONDS] for the
// second run; runs inside tools/e2e-desktop (`make bench`). SECONDS is the length of each CPU
// period, also of each period of where and when the indicator shows.
#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/unique_handle.h"
#include "tests/e2e/bench_cpu.h"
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
using bench::Now;

constexpr DWORD kMoveDeadlineMs = 2000;

// The value below which `share` of the sorted samples lie (nearest rank).
double Percentile(const std::vector<double>& sorted, double share) {
    if (sorted.empty()) return 0;
    const size_t rank = static_cast<size_t>(share * static_cast<double>(sorted.size()) + 0.999999);
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

// ---- the caret moves ----

struct MoveFigures {
    std::vector<double> ms;
    int missed = 0;

    // A move that began at `start` and was seen at `end`, if it was.
    void Add(double start, std::optional<double> end) {
        if (end) ms.push_back(*end - start);
        else ++missed;
    }
};

// Polls the window every ~1 ms until it is shown with its top-left corner at `expected`: the
// time it was first seen there, or nothing after kMoveDeadlineMs from `start`.
std::optional<double> WaitUntilShownAt(HWND window, POINT expected, double start) {
    for (double now = Now(); now - start < kMoveDeadlineMs; now = Now()) {
        const POINT pos = e2e::TopLeft(window);
        if (pos.x == expected.x && pos.y == expected.y && e2e::IsShown(window)) return now;
        Sleep(1);
    }
    return std::nullopt;
}

// A caret to move: the caret fixture's (a command in its client coordinates) or the UI
// Automation fixture's (a command in screen coordinates, a caret range without width).
struct CaretRoute {
    HWND window = nullptr;
    bool uia = false;
};

constexpr int kCaretWidth = 1, kCaretHeight = 16;
// Where the UI Automation fixture's caret walk lies on the screen.
constexpr POINT kUiaWalkOrigin{200, 150};

// Where the indicator (position 2: right, below) stands for the caret at the walk's `at`.
POINT IndicatorPlace(const CaretRoute& route, POINT at) {
    if (route.uia) return {kUiaWalkOrigin.x + at.x + 1, kUiaWalkOrigin.y + at.y + kCaretHeight};
    ClientToScreen(route.window, &at);
    return {at.x + kCaretWidth, at.y + kCaretHeight};
}

void SendCaretTo(const CaretRoute& route, POINT at) {
    if (route.uia)
        SendMessageW(route.window, fixture::kUiaCaretAt,
                     MAKEWPARAM(kUiaWalkOrigin.x + at.x, kUiaWalkOrigin.y + at.y), kCaretHeight);
    else
        SendMessageW(route.window, fixture::kCaretShow, fixture::CaretShowWParam(at.x, at.y),
                     fixture::CaretShowLParam(kCaretWidth, kCaretHeight, false));
}

// Moves the caret `moves` times, each to another place, and times each from the command until
// the indicator is seen there.
MoveFigures MoveCaret(const CaretRoute& route, HWND indicator, int moves) {
    MoveFigures figures;
    POINT last{-1, -1};
    for (int i = 0; i < moves; ++i) {
        // A walk over the client area that never stays in place.
        POINT at{10 + (i * 37) % 300, 10 + (i * 23) % 100};
        if (at.x == last.x && at.y == last.y) at.x += 5;
        last = at;
        const POINT expected = IndicatorPlace(route, at);

        const double start = Now();
        SendCaretTo(route, at);
        figures.Add(start, WaitUntilShownAt(indicator, expected, start));
    }
    std::sort(figures.ms.begin(), figures.ms.end());
    return figures;
}

std::wstring FixturePath(const char* path) { return testing_support::HostPath(path); }

// `cause`: what each move begins with.
void PrintMoves(const char* what, const MoveFigures& figures, int moves,
                const char* cause = "caret command") {
    std::printf("%s to %s at its new place, %zu of %d moves (polled every ~1 ms): "
                "median %.1f ms, 95th percentile %.1f ms, 99th percentile %.1f ms, max %.1f ms; %d "
                "not seen within %lu ms\n",
                cause, what, figures.ms.size(), moves, Percentile(figures.ms, 0.5),
                Percentile(figures.ms, 0.95), Percentile(figures.ms, 0.99),
                figures.ms.empty() ? 0.0 : figures.ms.back(),
                figures.missed, kMoveDeadlineMs);
    std::fflush(stdout);
}

void PrintRatio(const char* what, double ours, double reference, const char* aim) {
    if (ours < 0 || reference <= 0) return;
    std::printf("  => %s: Orvane %.2fx the reference (aim: %s)\n", what, ours / reference, aim);
    std::fflush(stdout);
}

constexpr wchar_t kBenchReferenceClass[] = L"OrvaneBenchReference";
// The events the reference of the whole range has heard (bench_reference.cpp): wParam 0 every
// one, 1 those of the kinds the program hooks.
constexpr UINT kReferenceEventCount = WM_APP + 1;

// A bare reference program in one of its modes (bench_reference.cpp), once its window is there.
struct Reference {
    std::optional<e2e::ChildProcess> process;
    HWND marker = nullptr;
    std::optional<long> hostPid;

    // `besides`: the Linux processes of other references still running.
    static Reference Start(const wchar_t* mode, const std::vector<long>& besides = {}) {
        Reference reference;
        reference.process = e2e::ChildProcess::Start(FixturePath(ORVANE_BENCH_REFERENCE), mode);
        if (reference.process)
            reference.marker = WaitForWindow(kBenchReferenceClass, reference.process->Id());
        if (reference.marker) reference.hostPid = bench::HostPidInOurPrefix("bench_reference.exe", besides);
        else std::printf("tracking_bench: the reference program (%ls) did not start\n", mode);
        return reference;
    }
};

// The caret moves followed by a bare reference program alone (Orvane not yet started), which
// marks the caret with a window of its own.
MoveFigures MeasureReferenceMoves(const wchar_t* mode, const CaretRoute& route, int moves) {
    Reference reference = Reference::Start(mode);
    if (!reference.marker) return {};
    SetForegroundWindow(route.window);
    WaitUntil([&] { return GetForegroundWindow() == route.window; });
    MoveCaret(route, reference.marker, 3);
    const std::wstring name = mode;
    const std::string what =
        std::string("the marker of a bare hook (reference, ") +
        (name == L"system" ? "GetGUIThreadInfo only)"
         : name == L"uia"  ? "the UI Automation client's questions only)"
                           : "the two accessibility calls only)");
    const MoveFigures figures = MoveCaret(route, reference.marker, moves);
    PrintMoves(what.c_str(), figures, moves);
    reference.process->Terminate();
    return figures;
}

// Orvane.exe, started on what the store holds, with its hidden main dialog and its indicator.
struct Program {
    std::optional<e2e::ChildProcess> process;
    HWND dialog = nullptr;
    HWND indicator = nullptr;
    std::optional<long> hostPid;

    static std::optional<Program> Start() {
        Program program;
        // Detached, as Windows starts a GUI program: one that shares the bench's console cannot
        // attach to the console fixture's.
        program.process = e2e::ChildProcess::Start(e2e::ProgramPath(), L"", L"", DETACHED_PROCESS);
        if (!program.process) return std::nullopt;
        program.dialog = WaitForHiddenDialog(program.process->Id());
        program.indicator = WaitForWindow(kIndicatorClass, program.process->Id());
        if (!program.dialog || !program.indicator) return std::nullopt;
        program.hostPid = bench::HostPidInOurPrefix("Orvane.exe");
        return program;
    }

    void Quit() {
        PostMessageW(dialog, WM_COMMAND, kQuit, 0);
        process->WaitForExit(kDeadlineMs);
    }
};

bool BringToFront(HWND window) {
    SetForegroundWindow(window);
    return WaitUntil([&] { return GetForegroundWindow() == window; });
}

// ---- an application that hangs ----

// The fixture's signal that a slow answer has begun.
class SlowAnswerSignal {
public:
    explicit SlowAnswerSignal(DWORD fixtureId)
        : m_event(OpenEventW(SYNCHRONIZE | EVENT_MODIFY_STATE, FALSE,
                             fixture::SlowAnswerEventName(fixtureId).c_str())) {}
    void Reset() { ResetEvent(m_event.get()); }
    bool Wait(DWORD ms) { return WaitForSingleObject(m_event.get(), ms) == WAIT_OBJECT_0; }

private:
    UniqueKernelHandle m_event;
};

// Makes the caret window's location queries take `ms` and moves its caret, which the program
// then asks for: true once the slow answer has begun.
bool HangInLocationQuery(HWND window, SlowAnswerSignal& signal, DWORD ms, int x) {
    signal.Reset();
    SendMessageW(window, fixture::kCaretSlowAnswers, ms, fixture::kSlowLocation);
    PostMessageW(window, fixture::kCaretShow, fixture::CaretShowWParam(x, 33),
                 fixture::CaretShowLParam(1, 16, false));
    return signal.Wait(2000);
}

// Waits for the end of the hang (the command is taken after it) and answers at once again.
void EndHang(HWND window) {
    SendMessageW(window, fixture::kCaretSlowAnswers, 0, fixture::kSlowLocation);
}

// How soon the main dialog handles a posted message (a caret rectangle: the indicator moves).
std::vector<double> AnswerTimes(const Program& program, int rounds) {
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        const POINT at{400 + (i % 7) * 10, 500};
        const double start = Now();
        PostMessageW(program.dialog, 0x0C03 /* UM_CARET_RECT */, MAKEWPARAM(at.x, at.y),
                     MAKELPARAM(1, 16));
        while (Now() - start < kMoveDeadlineMs) {
            const POINT pos = e2e::TopLeft(program.indicator);
            if (pos.x == at.x + 1 && pos.y == at.y + 16) break;
            Sleep(1);
        }
        ms.push_back(Now() - start);
    }
    std::sort(ms.begin(), ms.end());
    return ms;
}

void MeasureAnswerDuringHang(const Program& program, HWND window, SlowAnswerSignal& signal) {
    const auto answering = AnswerTimes(program, 50);
    if (!HangInLocationQuery(window, signal, 3000, 33)) {
        std::printf("tracking_bench: the caret window's slow answer did not begin\n");
        EndHang(window);
        return;
    }
    const auto hanging = AnswerTimes(program, 50);
    std::printf("main dialog's answer to a posted message: median %.1f ms, max %.1f ms while "
                "the application in front hangs; median %.1f ms, max %.1f ms while it answers "
                "(aim: a few ms)\n",
                Percentile(hanging, 0.5), hanging.back(), Percentile(answering, 0.5),
                answering.back());
    EndHang(window);
    std::fflush(stdout);
}

size_t ThreadsOf(DWORD processId) {
    UniqueKernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    if (!snapshot) return 0;
    size_t count = 0;
    THREADENTRY32 entry{sizeof(entry)};
    for (BOOL more = Thread32First(snapshot.get(), &entry); more;
         more = Thread32Next(snapshot.get(), &entry))
        count += entry.th32OwnerProcessID == processId ? 1 : 0;
    return count;
}

// The program's threads over hangs that come and go: each hang outlives the deadline of the
// tracking thread's question, which the program then leaves behind for a fresh one.
void MeasureThreadsOverHangs(const Program& program, HWND window, SlowAnswerSignal& signal) {
    constexpr int kCycles = 20;
    constexpr DWORD kHangMs = 900;
    const DWORD id = program.process->Id();
    const size_t before = ThreadsOf(id);
    size_t most = before;
    int cycles = 0;
    for (; cycles < kCycles; ++cycles) {
        if (!HangInLocationQuery(window, signal, kHangMs, 20 + cycles * 7)) break;
        const double start = Now();
        while (Now() - start < kHangMs - 150) {
            most = std::max(most, ThreadsOf(id));
            Sleep(20);
        }
        EndHang(window);
        most = std::max(most, ThreadsOf(id));
    }
    const size_t after = ThreadsOf(id);
    const double start = Now();
    const bool back = WaitUntil([&] { return ThreadsOf(id) <= before; }, 10000);
    std::printf("Orvane's threads over %d hang-and-recover cycles of %lu ms: %zu before, at most "
                "%zu during, %zu right after, %s %.1f s later (aim: bounded, back to the number "
                "before)\n",
                cycles, kHangMs, before, most, after, back ? "back to it" : "still more",
                (Now() - start) / 1000.0);
    std::fflush(stdout);
}

// ---- CPU ----

constexpr char kTimerReference[] =
    "reference, a bare program whose 300 ms timer asks for the foreground window";

// The program's CPU time beside a reference program over the same period, with whatever is in
// front; prints both and their ratio.
void MeasureCpuBeside(const Program& program, const Reference& reference,
                      const char* referenceWhat, const char* situation, const char* aim,
                      std::optional<long> server, int seconds) {
    if (!reference.hostPid || !program.hostPid) {
        std::printf("tracking_bench: %s: a Linux process was not found in /proc\n", situation);
        return;
    }
    const std::vector<bench::CpuSubject> subjects{{referenceWhat, *reference.hostPid},
                                                  {"Orvane", *program.hostPid}};
    const bench::CpuPeriod period = bench::MeasureCpu(subjects, server, seconds);
    bench::PrintCpu(situation, subjects, period);
    PrintRatio(situation, period.figures[1].threadsMs, period.figures[0].threadsMs, aim);
}

// `front` is brought back to the front once the reference has started.
void MeasureIdle(const Program& program, HWND front, const char* situation, const char* aim,
                 std::optional<long> server, int seconds) {
    Reference reference = Reference::Start(L"timer");
    if (!BringToFront(front)) std::printf("tracking_bench: %s: not in front\n", situation);
    MeasureCpuBeside(program, reference, kTimerReference, situation, aim, server, seconds);
    if (reference.process) reference.process->Terminate();
}

// Shares of one core over one period: the program's beside two references'.
struct TwoReferenceShares {
    double ours = 0;
    double timer = 0;
    double second = 0;
};

// The idle program beside the bare timer and a second reference (`secondMode` of
// bench_reference.exe) over the same period; prints the three and the program's ratio to the
// timer. `front` is brought back to the front once the references have started; then `settle`,
// if given, brings the program to the state to be measured (false: it did not get there, which is
// printed and measured all the same).
std::optional<TwoReferenceShares> MeasureIdleBesideTwo(const Program& program, HWND front,
                                                       const char* situation, const char* aim,
                                                       const wchar_t* secondMode,
                                                       const char* secondWhat,
                                                       std::optional<long> server, int seconds,
                                                       const std::function<bool()>& settle = nullptr) {
    Reference timer = Reference::Start(L"timer");
    Reference second = Reference::Start(
        secondMode, timer.hostPid ? std::vector<long>{*timer.hostPid} : std::vector<long>{});
    if (!BringToFront(front)) std::printf("tracking_bench: %s: not in front\n", situation);
    if (settle && !settle())
        std::printf("tracking_bench: %s: the indicator did not get where it should be\n",
                    situation);
    std::optional<TwoReferenceShares> shares;
    if (timer.hostPid && second.hostPid && program.hostPid) {
        const std::vector<bench::CpuSubject> subjects{{kTimerReference, *timer.hostPid},
                                                      {secondWhat, *second.hostPid},
                                                      {"Orvane", *program.hostPid}};
        const bench::CpuPeriod period = bench::MeasureCpu(subjects, server, seconds);
        bench::PrintCpu(situation, subjects, period);
        PrintRatio(situation, period.figures[2].threadsMs, period.figures[0].threadsMs, aim);
        if (period.figures[0].threadsMs >= 0 && period.figures[1].threadsMs >= 0 &&
            period.figures[2].threadsMs >= 0)
            shares = TwoReferenceShares{bench::Percent(period.figures[2].threadsMs, period),
                                        bench::Percent(period.figures[0].threadsMs, period),
                                        bench::Percent(period.figures[1].threadsMs, period)};
    } else {
        std::printf("tracking_bench: %s: a Linux process was not found in /proc\n", situation);
    }
    if (timer.process) timer.process->Terminate();
    if (second.process) second.process->Terminate();
    return shares;
}

// The same, the second reference a bare timer that also asks what the program asks on each tick
// (`askingMode` of bench_reference.exe), which tells the share of the answering application's
// own cost.
void MeasureIdleAsking(const Program& program, HWND front, const char* situation,
                       const char* aim, const wchar_t* askingMode, const char* askingWhat,
                       std::optional<long> server, int seconds) {
    const auto shares = MeasureIdleBesideTwo(program, front, situation, aim, askingMode,
                                             askingWhat, server, seconds);
    if (shares)
        PrintRatio("the same beside the timer that asks too", shares->ours, shares->second,
                   "about 1x");
}

// ---- a caret served only through UI Automation ----

// The UI Automation fixture (as Windows Terminal), in front with its caret in its field.
struct UiaWindow {
    std::optional<e2e::ChildProcess> process;
    HWND window = nullptr;

    static UiaWindow Start() {
        UiaWindow uia;
        uia.process = e2e::ChildProcess::Start(FixturePath(ORVANE_E2E_FIXTURE_UIA_WINDOW),
                                               fixture::kUiaWindowDefaultClass);
        if (uia.process)
            uia.window = WaitForWindow(fixture::kUiaWindowDefaultClass, uia.process->Id());
        if (!uia.window || !BringToFront(uia.window)) {
            std::printf("tracking_bench: the UI Automation window did not come to the front\n");
            uia.window = nullptr;
        }
        return uia;
    }
};

// How often the stand-in client in `processId` has been asked for the focused element.
std::optional<LONG> FocusedElementCalls(DWORD processId) {
    UniqueKernelHandle mapping(OpenFileMappingW(FILE_MAP_READ, FALSE,
                                                fixture::UiaStandInRecordName(processId).c_str()));
    if (!mapping) return std::nullopt;
    const void* view = MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0,
                                     sizeof(fixture::UiaStandInRecord));
    if (!view) return std::nullopt;
    const LONG calls = static_cast<const fixture::UiaStandInRecord*>(view)->focusedElementCalls;
    UnmapViewOfFile(view);
    return calls;
}

MoveFigures MeasureReferenceUiaMoves(int moves) {
    UiaWindow uia = UiaWindow::Start();
    if (!uia.window) return {};
    const MoveFigures figures = MeasureReferenceMoves(L"uia", {uia.window, true}, moves);
    uia.process->Terminate();
    return figures;
}

// The caret moves through the UI Automation route, answered at once by the stand-in client, and
// the CPU time while nothing moves (the program asks the client again on each tick).
void MeasureUia(const Program& program, const MoveFigures& bare, int moves,
                std::optional<long> server, int seconds) {
    UiaWindow uia = UiaWindow::Start();
    if (!uia.window) return;
    const CaretRoute route{uia.window, true};
    // The first question loads the client: not a figure of the program.
    MoveCaret(route, program.indicator, 3);
    const MoveFigures figures = MoveCaret(route, program.indicator, moves);
    PrintMoves("Orvane's indicator, caret through UI Automation,", figures, moves);
    PrintRatio("UI Automation caret, median", Percentile(figures.ms, 0.5),
               Percentile(bare.ms, 0.5), "close to 1x: the rest is the client's own cost");
    PrintRatio("UI Automation caret, 99th percentile", Percentile(figures.ms, 0.99),
               Percentile(bare.ms, 0.99), "close to 1x");
    if (seconds > 0) {
        const DWORD id = program.process->Id();
        const auto before = FocusedElementCalls(id);
        const double start = Now();
        MeasureIdleAsking(program, uia.window,
                          "idle, UI Automation window in front, Show Caps Lock on", "within 1.5x",
                          L"uia-timer",
                          "reference, the same timer asking the UI Automation client for the caret",
                          server, seconds);
        const auto after = FocusedElementCalls(id);
        if (before && after)
            std::printf("  (Orvane asked the client for the focused element %.1f times a second "
                        "meanwhile)\n",
                        (*after - *before) * 1000.0 / (Now() - start));
        std::fflush(stdout);
    }
    uia.process->Terminate();
}

// A console program in front of the caret window.
void MeasureConsole(const Program& program, std::optional<long> server, int seconds) {
    auto console = e2e::ChildProcess::Start(FixturePath(ORVANE_E2E_FIXTURE_CONSOLE_WINDOW),
                                            L"100 80 645 300 80 25", L"", CREATE_NEW_CONSOLE);
    HWND consoleWindow =
        console ? WaitForWindow(fixture::kConsoleWindowClass, console->Id()) : nullptr;
    if (!consoleWindow || !WaitUntil([&] { return GetForegroundWindow() == consoleWindow; }) ||
        SendMessageW(consoleWindow, fixture::kConsoleSetCursor, 10, 5) != 1) {
        std::printf("tracking_bench: the console window did not come to the front\n");
        return;
    }
    // Right below the cell of the cursor (cells of 8 by 12 pixels, a font of 8 by 16): the
    // program follows the console, as it does in every tick measured.
    if (!WaitUntil([&] { return e2e::IsShownAt(program.indicator, {188, 156}); }))
        std::printf("tracking_bench: the indicator does not follow the console's cursor\n");
    Reference reference = Reference::Start(L"timer");
    if (!reference.hostPid || !program.hostPid) return;
    const std::vector<bench::CpuSubject> subjects{{kTimerReference, *reference.hostPid},
                                                  {"Orvane", *program.hostPid}};
    const bench::CpuPeriod period = bench::MeasureCpu(subjects, server, seconds);
    bench::PrintCpu("console window in front", subjects, period);
    const bench::CpuFigure& ours = period.figures[1];
    // Every figure of CPU time grows with the load of the machine: the bare timer's beside it
    // tells how busy the machine was.
    std::printf("  => console window in front: Orvane %.3f %% of a core, all threads sampled; "
                "%.3f %% by the ticks of /proc/PID/stat; %.2fx the bare timer's %.3f %% (aim: "
                "under 0.3 %%)\n",
                bench::Percent(ours.threadsMs, period), bench::Percent(ours.ticksMs, period),
                period.figures[0].threadsMs > 0 ? ours.threadsMs / period.figures[0].threadsMs : 0.0,
                bench::Percent(period.figures[0].threadsMs, period));
    reference.process->Terminate();
    console->Terminate();
}

// Small windows come and go all over the desktop while the caret window is in front.
void MeasureChurn(const Program& program, std::optional<long> server, int seconds) {
    auto churn = e2e::ChildProcess::Start(FixturePath(ORVANE_E2E_FIXTURE_CHURN_WINDOWS),
                                          L"90 events");
    HWND control = churn ? WaitForWindow(fixture::kChurnWindowClass, churn->Id()) : nullptr;
    if (!control) {
        std::printf("tracking_bench: the window churn did not start\n");
        return;
    }
    Reference reference = Reference::Start(L"range");
    if (!reference.marker) return;
    struct Counts {
        LRESULT windows, events, trackedKinds;
    };
    auto counts = [&] {
        return Counts{SendMessageW(control, fixture::kChurnWindowsMade, 0, 0),
                      SendMessageW(reference.marker, kReferenceEventCount, 0, 0),
                      SendMessageW(reference.marker, kReferenceEventCount, 1, 0)};
    };
    const Counts before = counts();
    const double start = Now();
    MeasureCpuBeside(program, reference,
                     "reference, a bare hook of every event from the console caret to the "
                     "location change, ignoring each",
                     "busy desktop, caret window in front", "at or below 1x", server, seconds);
    const Counts after = counts();
    auto perSecond = [&](LRESULT count) { return static_cast<double>(count) * 1000.0 / (Now() - start); };
    std::printf("  (meanwhile the churn made, showed, hid and destroyed %.0f windows a second, with "
                "a pointer move each; the bare hook heard %.0f events a second, %.0f of them of "
                "the kinds Orvane hooks)\n",
                perSecond(after.windows - before.windows), perSecond(after.events - before.events),
                perSecond(after.trackedKinds - before.trackedKinds));
    reference.process->Terminate();
    churn->Terminate();
}

// ---- where and when the indicator shows ----

// Where the pointer walks: over the bare desktop left of and below the caret window (at 300,
// 200, 400 by 200), so that no test program's window sets the pointer's shape midway, and far
// enough from the work area's edges that the indicator beside the pointer's picture is never
// pushed back inside. Two steps in a row never land on the same place.
POINT PointerWalkPoint(int step) { return {40 + (step * 37) % 200, 420 + (step * 23) % 180}; }

// The system's cursor size at the screen's DPI (Wine has one DPI for every monitor).
int SystemCursorSide(int index) {
    using ForDpi = int(WINAPI*)(int, UINT);
    static const auto forDpi = reinterpret_cast<ForDpi>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetSystemMetricsForDpi")));
    if (!forDpi) return GetSystemMetrics(index);
    HDC screen = GetDC(nullptr);
    const UINT dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSX));
    ReleaseDC(nullptr, screen);
    return forDpi(index, dpi);
}

// The pointer's picture box with its hot spot at `at`, with the shape the pointer has now: the
// hot spot and size of the cursor's bitmaps (half the mask's height for a monochrome cursor), at
// least the system's cursor size.
RECT PointerBox(POINT at) {
    POINT hot{0, 0};
    SIZE size{0, 0};
    CURSORINFO info{};
    info.cbSize = sizeof(info);
    ICONINFO icon{};
    if (GetCursorInfo(&info) && info.hCursor && GetIconInfo(info.hCursor, &icon)) {
        hot = {static_cast<LONG>(icon.xHotspot), static_cast<LONG>(icon.yHotspot)};
        BITMAP bitmap{};
        if (icon.hbmColor && GetObjectW(icon.hbmColor, sizeof(bitmap), &bitmap))
            size = {bitmap.bmWidth, bitmap.bmHeight};
        else if (icon.hbmMask && GetObjectW(icon.hbmMask, sizeof(bitmap), &bitmap))
            size = {bitmap.bmWidth, bitmap.bmHeight / 2};
        if (icon.hbmColor) DeleteObject(icon.hbmColor);
        if (icon.hbmMask) DeleteObject(icon.hbmMask);
    }
    size.cx = std::max<LONG>(size.cx, SystemCursorSide(SM_CXCURSOR));
    size.cy = std::max<LONG>(size.cy, SystemCursorSide(SM_CYCURSOR));
    return {at.x - hot.x, at.y - hot.y, at.x - hot.x + size.cx, at.y - hot.y + size.cy};
}

// Where the indicator (position 2: right, below) stands for the pointer at `at`.
POINT IndicatorByPointer(POINT at) {
    const RECT box = PointerBox(at);
    return {box.right, box.bottom};
}

// Where the reference's marker stands for the pointer at `at` (bench_reference.cpp).
constexpr int kPointerMarkerOffset = 32;
POINT MarkerByPointer(POINT at) { return {at.x + kPointerMarkerOffset, at.y + kPointerMarkerOffset}; }

// A move of the pointer as Windows makes it: the move, then the location event Windows raises
// for it (Wine raises none), from this process, which the hooks of the others hear.
void MovePointer(POINT at) {
    SetCursorPos(at.x, at.y);
    NotifyWinEvent(EVENT_OBJECT_LOCATIONCHANGE, GetDesktopWindow(), OBJID_CURSOR, CHILDID_SELF);
}

constexpr int kPointerWarmUpMoves = 3;

// Walks the pointer `moves` steps after a few that are not timed, and times each from the move
// until `watched` is seen at `placeFor` the pointer's new place.
MoveFigures WalkPointer(HWND watched, int moves, POINT (*placeFor)(POINT)) {
    MoveFigures figures;
    for (int step = 0; step < kPointerWarmUpMoves + moves; ++step) {
        const POINT at = PointerWalkPoint(step);
        const POINT expected = placeFor(at);
        const double start = Now();
        MovePointer(at);
        const auto seen = WaitUntilShownAt(watched, expected, start);
        if (step >= kPointerWarmUpMoves) figures.Add(start, seen);
    }
    std::sort(figures.ms.begin(), figures.ms.end());
    return figures;
}

// The pointer walk followed by a bare reference program alone (no Orvane running).
MoveFigures MeasureReferencePointerMoves(int moves) {
    Reference reference = Reference::Start(L"pointer");
    if (!reference.marker) return {};
    const MoveFigures figures = WalkPointer(reference.marker, moves, MarkerByPointer);
    PrintMoves("the marker of a bare hook of the pointer's location change (reference, "
               "GetCursorPos only)",
               figures, moves, "pointer move");
    reference.process->Terminate();
    return figures;
}

constexpr double kFrameMs = 1000.0 / 60;

void PrintPointerMoves(const MoveFigures& ours, const MoveFigures& bare, int moves) {
    PrintMoves("Orvane's indicator by the pointer (m_nShowAt 2),", ours, moves, "pointer move");
    PrintRatio("pointer move, median", Percentile(ours.ms, 0.5), Percentile(bare.ms, 0.5),
               "close to 1x");
    PrintRatio("pointer move, 99th percentile", Percentile(ours.ms, 0.99),
               Percentile(bare.ms, 0.99), "close to 1x");
    if (!ours.ms.empty())
        std::printf("  => pointer move, 99th percentile: Orvane %.1f ms, a 60 Hz frame %.1f ms "
                    "(aim: under one frame)\n",
                    Percentile(ours.ms, 0.99), kFrameMs);
    std::fflush(stdout);
}

// The idle program with Show Caps Lock off beside two bare timers alike.
std::optional<TwoReferenceShares> MeasureIdleBesideTimers(
    const Program& program, HWND front, const char* situation, std::optional<long> server,
    int seconds, const std::function<bool()>& settle = nullptr) {
    const auto shares = MeasureIdleBesideTwo(program, front, situation, "within 1.2x", L"timer",
                                             "reference, a second bare timer like the first",
                                             server, seconds, settle);
    if (shares && shares->timer > 0)
        std::printf("  (the second bare timer: %.2fx the first over the same period)\n",
                    shares->second / shares->timer);
    std::fflush(stdout);
    return shares;
}

// An idle figure of one of the settings of where and when, for the summary.
struct SettingsIdle {
    std::string what;
    std::optional<TwoReferenceShares> shares;
};

void PrintSettingsIdle(const std::vector<SettingsIdle>& figures) {
    std::printf("idle by where and when the indicator shows, Show Caps Lock off, caret window in "
                "front, each beside the bare 300 ms timer of the same period (aim: within 1.2x); "
                "how far a second bare timer drifts from the first tells the period's spread:\n");
    for (const SettingsIdle& figure : figures) {
        if (!figure.shares) {
            std::printf("  %s: not measured\n", figure.what.c_str());
            continue;
        }
        const TwoReferenceShares& s = *figure.shares;
        std::printf("  %s: Orvane %.3f %% of a core, the timer %.3f %%: %.2fx (a second bare "
                    "timer %.3f %%: %.2fx the first)\n",
                    figure.what.c_str(), s.ours, s.timer, s.timer > 0 ? s.ours / s.timer : 0.0,
                    s.second, s.timer > 0 ? s.second / s.timer : 0.0);
    }
    std::fflush(stdout);
}

// Orvane started on what the store now holds, with `front` in front, once the start is over;
// with a `caret`, once it has followed that caret's first moves.
std::optional<Program> StartSettled(HWND front, const CaretRoute* caret = nullptr) {
    std::optional<Program> program = Program::Start();
    if (!program) {
        std::printf("tracking_bench: Orvane did not start\n");
        return std::nullopt;
    }
    BringToFront(front);
    if (caret) MoveCaret(*caret, program->indicator, 3);
    // A little time for the rest of the start-up work, as before the other idle figures.
    Sleep(2000);
    return program;
}

// Waits until the indicator stands by the pointer resting at `at`.
std::function<bool()> ByPointerAt(HWND indicator, POINT at) {
    return [=] { return WaitUntil([&] { return e2e::IsShownAt(indicator, IndicatorByPointer(at)); }); };
}

// The settings of where and when, Show Caps Lock off, in the caret window, whose caret is shown
// on entry and again on return; no program runs on entry or on return. Each idle period lasts
// `seconds`; the pointer walk has `moves` steps.
std::vector<SettingsIdle> MeasureWhereAndWhen(testing_support::ScratchKey& store, HWND window,
                                              int moves, std::optional<long> server,
                                              int seconds) {
    std::vector<SettingsIdle> idle;
    auto measureIdle = [&](const char* what, const Program& program,
                           const std::function<bool()>& settle) {
        const std::string situation = std::string("idle, ") + what + ", Show Caps Lock off";
        idle.push_back({what, MeasureIdleBesideTimers(program, window, situation.c_str(), server,
                                                      seconds, settle)});
    };
    store.SetString(L"m_bShowCapsLock", L"FALSE");
    const POINT parked = PointerWalkPoint(0);

    // m_nShowAt 1 with no caret to be found in front: by the pointer, which stays still.
    if (seconds > 0) {
        store.SetString(L"m_nShowAt", L"1");
        MovePointer(parked);
        SendMessageW(window, fixture::kCaretDestroy, 0, 0);
        if (std::optional<Program> program = StartSettled(window)) {
            measureIdle("m_nShowAt 1, no caret in front (by the pointer)", *program,
                        ByPointerAt(program->indicator, parked));
            program->Quit();
        }
        SendMessageW(window, fixture::kCaretShow, fixture::CaretShowWParam(50, 20),
                     fixture::CaretShowLParam(kCaretWidth, kCaretHeight, true));
    }

    // m_nShowAt 2: the pointer walk, then still.
    const MoveFigures bare = MeasureReferencePointerMoves(moves);
    store.SetString(L"m_nShowAt", L"2");
    MovePointer(parked);
    if (std::optional<Program> program = StartSettled(window)) {
        if (!ByPointerAt(program->indicator, parked)())
            std::printf("tracking_bench: the indicator does not show by the pointer\n");
        const MoveFigures ours = WalkPointer(program->indicator, moves, IndicatorByPointer);
        PrintPointerMoves(ours, bare, moves);
        POINT last{};
        GetCursorPos(&last);
        if (seconds > 0)
            measureIdle("m_nShowAt 2 (by the pointer)", *program, ByPointerAt(program->indicator, last));
        program->Quit();
    }
    store.SetString(L"m_nShowAt", L"0");

    // m_nShowForMs 1000 beside the caret, once the indicator has faded out.
    if (seconds > 0) {
        store.SetString(L"m_nShowForMs", L"1000");
        // The caret is found within the moment the start shows the indicator for.
        const CaretRoute route{window, false};
        if (std::optional<Program> program = StartSettled(window, &route)) {
            const HWND indicator = program->indicator;
            measureIdle("m_nShowForMs 1000, m_nShowAt 0, faded out", *program, [&] {
                // The window's coming back to the front may have shown it again: its fade is
                // waited for.
                WaitUntil([&] { return e2e::IsShown(indicator); }, 1500);
                return WaitUntil([&] { return !e2e::IsShown(indicator); });
            });
            std::printf("  (the indicator %s at the end of the period)\n",
                        e2e::IsShown(indicator) ? "was shown" : "was still hidden");
            program->Quit();
        }
        store.SetString(L"m_nShowForMs", L"0");
    }
    return idle;
}

// The settings of every run; no Run entry, so the bench leaves the prefix as it was.
void PrepareStore(testing_support::ScratchKey& store) {
    store.SetString(L"m_eIconPosition", L"2");
    store.SetString(L"m_bViewLarge", L"FALSE");
    store.SetString(L"First", L"FALSE");
}

int Run(int moves, int seconds) {
    testing_support::ScratchKey store(kStoreKey);
    PrepareStore(store);

    auto caretWindow =
        e2e::ChildProcess::Start(FixturePath(ORVANE_E2E_FIXTURE_CARET_WINDOW), L"300 200");
    HWND window =
        caretWindow ? WaitForWindow(fixture::kCaretWindowClass, caretWindow->Id()) : nullptr;
    if (!window || !WaitUntil([&] { return GetForegroundWindow() == window; }))
        return std::printf("tracking_bench: the caret window did not come to the front\n"), 1;
    const CaretRoute route{window, false};
    const MoveFigures bareAccessible = MeasureReferenceMoves(L"accessible", route, moves);
    SendMessageW(window, fixture::kCaretServeSystemCaret, 1, 0);
    const MoveFigures bareSystem = MeasureReferenceMoves(L"system", route, moves);
    SendMessageW(window, fixture::kCaretServeSystemCaret, 0, 0);
    const MoveFigures bareUia = MeasureReferenceUiaMoves(moves);

    std::optional<Program> program = Program::Start();
    if (!program) return std::printf("tracking_bench: Orvane did not start\n"), 1;
    const auto server = bench::HostPidInOurPrefix("wineserver");
    if (!BringToFront(window))
        return std::printf("tracking_bench: the caret window did not come to the front\n"), 1;

    // The first event pays for loading the accessibility proxy: not a figure of the program.
    MoveCaret(route, program->indicator, 3);
    const MoveFigures accessible = MoveCaret(route, program->indicator, moves);
    PrintMoves("Orvane's indicator, accessible caret,", accessible, moves);
    PrintRatio("accessible caret, 99th percentile", Percentile(accessible.ms, 0.99),
               Percentile(bareAccessible.ms, 0.99), "within 1.25x");

    // The same moves of a Win32 system caret, which the program takes from the system without
    // asking the application.
    SendMessageW(window, fixture::kCaretServeSystemCaret, 1, 0);
    MoveCaret(route, program->indicator, 3);
    const LRESULT requestsBefore = SendMessageW(window, fixture::kCaretObjectRequests, 0, 0);
    const MoveFigures system = MoveCaret(route, program->indicator, moves);
    PrintMoves("Orvane's indicator, system caret,", system, moves);
    const LRESULT requests =
        SendMessageW(window, fixture::kCaretObjectRequests, 0, 0) - requestsBefore;
    std::printf("  (the application was asked for its caret object %lld times meanwhile)\n",
                static_cast<long long>(requests));
    PrintRatio("system caret, 99th percentile", Percentile(system.ms, 0.99),
               Percentile(bareSystem.ms, 0.99), "within 1.5x");
    SendMessageW(window, fixture::kCaretServeSystemCaret, 0, 0);
    std::fflush(stdout);

    MeasureUia(*program, bareUia, moves, server, seconds);
    if (!BringToFront(window))
        return std::printf("tracking_bench: the caret window did not come to the front\n"), 1;

    SlowAnswerSignal signal(caretWindow->Id());
    MeasureThreadsOverHangs(*program, window, signal);
    MeasureAnswerDuringHang(*program, window, signal);

    std::optional<TwoReferenceShares> atCaret;
    if (seconds > 0) {
        BringToFront(window);
        MeasureIdle(*program, window, "idle, caret window in front, Show Caps Lock on",
                    "no worse than the 1.21-1.33x measured before", server, seconds);
        MeasureConsole(*program, server, seconds);
        BringToFront(window);
        MeasureChurn(*program, server, seconds);

        // Without the Caps Lock mark the tick never asks for the key's state.
        program->Quit();
        store.SetString(L"m_bShowCapsLock", L"FALSE");
        program = Program::Start();
        if (!program) return std::printf("tracking_bench: Orvane did not start again\n"), 1;
        BringToFront(window);
        // Measured once the start is over, as the first idle figure is: the caret found, and a
        // little time for the rest of the start-up work.
        MoveCaret(route, program->indicator, 3);
        Sleep(2000);
        atCaret = MeasureIdleBesideTimers(*program, window,
                                          "idle, caret window in front, Show Caps Lock off", server,
                                          seconds);
    }
    program->Quit();

    std::vector<SettingsIdle> idle = MeasureWhereAndWhen(store, window, moves, server, seconds);
    if (seconds > 0) {
        idle.insert(idle.begin(), {"m_nShowAt 0 (beside the caret, the default)", atCaret});
        PrintSettingsIdle(idle);
    }
    return 0;
}

// The idle program while a Japanese input method's mode is shown: run in the ja_JP locale, where
// every window's layout is the Japanese input method's, with the caret fixture standing in for
// the input method (open, hiragana), which the program asks for its mode on every tick.
int RunInputMethod(int seconds) {
    const auto layout = reinterpret_cast<UINT_PTR>(GetKeyboardLayout(0));
    if (PRIMARYLANGID(LOWORD(layout)) != LANG_JAPANESE) {
        std::printf("tracking_bench: the layout is %08llx, not a Japanese one: run in the ja_JP "
                    "locale\n",
                    static_cast<unsigned long long>(layout));
        return 1;
    }
    testing_support::ScratchKey store(kStoreKey);
    PrepareStore(store);
    store.SetString(L"m_bShowInputMode", L"TRUE");
    // The program first: without a window manager Wine gives the foreground to the process
    // started last.
    std::optional<Program> program = Program::Start();
    if (!program) return std::printf("tracking_bench: Orvane did not start\n"), 1;
    const auto server = bench::HostPidInOurPrefix("wineserver");
    auto caretWindow =
        e2e::ChildProcess::Start(FixturePath(ORVANE_E2E_FIXTURE_CARET_WINDOW), L"300 200");
    HWND window =
        caretWindow ? WaitForWindow(fixture::kCaretWindowClass, caretWindow->Id()) : nullptr;
    if (!window || !BringToFront(window))
        return std::printf("tracking_bench: the caret window did not come to the front\n"), 1;
    SendMessageW(window, fixture::kCaretShow, fixture::CaretShowWParam(50, 20),
                 fixture::CaretShowLParam(kCaretWidth, kCaretHeight, true));
    if (SendMessageW(window, fixture::kCaretInputMethod, 1, 0x9) != 1)
        std::printf("tracking_bench: the caret window has no IME window to answer\n");
    if (!WaitUntil([&] { return e2e::IsShown(program->indicator); }))
        std::printf("tracking_bench: the indicator does not show at the caret\n");
    // A little time for the rest of the start-up work, as before the other idle figures.
    Sleep(2000);
    MeasureIdleAsking(*program, window,
                      "idle, Japanese input method open (hiragana) in the caret window in front, "
                      "Show Caps Lock on",
                      "within 1.3x", L"ime-timer",
                      "reference, the same timer asking the IME window for its open status and mode",
                      server, seconds);
    program->Quit();
    caretWindow->Terminate();
    return 0;
}

}  // namespace

// tracking_bench.exe input-method [SECONDS]: only the idle figure of an input method's mode.
int wmain(int argc, wchar_t** argv) {
    if (!e2e::OnTestDesktop()) {
        std::printf("tracking_bench: needs the Wine desktop of tools/e2e-desktop\n");
        return 2;
    }
    if (argc > 1 && std::wstring(argv[1]) == L"input-method")
        return RunInputMethod(argc > 2 ? _wtoi(argv[2]) : 40);
    const int moves = argc > 1 ? _wtoi(argv[1]) : 300;
    const int seconds = argc > 2 ? _wtoi(argv[2]) : 40;
    return Run(moves, seconds);
}
