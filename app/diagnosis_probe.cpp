/*
 * Collects the facts for the report in one pass and turns failures into empty or default fields,
 * so that one missing answer does not stop the rest. GatherDiagnosisFacts takes the window in
 * front and its focus once, describes both, finds the layout, and then puts the same target window
 * to the caret routes one after another. Integrity levels decide beforehand whether the caret
 * object, UI Automation and the console may be asked. Newer or optional system functions are
 * looked up at run time, and their absence is itself reported or leaves a field unset.
 */
#include "app/diagnosis_probe.h"

#include <iterator>

#include "framework/dpi.h"
#include "framework/unique_handle.h"
#include "tracking/caret_event.h"
#include "tracking/caret_object.h"
#include "tracking/console_caret.h"
#include "tracking/foreground_window.h"
#include "tracking/process_integrity.h"
#include "tracking/process_name.h"
#include "tracking/uia_caret.h"

#ifndef ORVANE_VERSION
// The report shows this when the build defines no version.
#define ORVANE_VERSION "unknown"
#endif

namespace {

// Gives nullptr when the module or the function is missing, so callers test the result before
// calling. Looking functions up this way lets the program start on systems that lack them.
template <typename Fn>
Fn Resolve(const wchar_t* module, const char* name) {
    HMODULE hModule = GetModuleHandleW(module);
    if (!hModule) hModule = LoadLibraryW(module);  // system libraries: stay loaded for the process
    return hModule ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(hModule, name))) : nullptr;
}

// The per-window DPI functions of Windows 10 1607 and later, by their documented shapes.
using DpiContext = void*;
using PfnGetWindowDpiAwarenessContext = DpiContext(WINAPI*)(HWND);
using PfnGetAwarenessFromDpiAwarenessContext = int(WINAPI*)(DpiContext);
using PfnAreDpiAwarenessContextsEqual = BOOL(WINAPI*)(DpiContext, DpiContext);
// A context is an opaque handle, so it is compared through AreDpiAwarenessContextsEqual and not
// with ==.
const DpiContext kPerMonitorAwareV2 = reinterpret_cast<DpiContext>(static_cast<intptr_t>(-4));
using PfnGetDpiForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI

// RtlGetVersion writes straight into this, so the order and sizes of the fields must match the
// system's OSVERSIONINFOW, and size must be filled in before the call.
struct OsVersion {
    ULONG size, major, minor, build, platform;
    WCHAR servicePack[128];
};
using PfnRtlGetVersion = LONG(WINAPI*)(OsVersion*);
using PfnWineGetVersion = const char* (*)();

// Starts counting when constructed; reading it does not stop it.
class Stopwatch {
public:
    Stopwatch() { QueryPerformanceCounter(&m_start); }
    uint32_t Milliseconds() const {
        LARGE_INTEGER now{}, frequency{};
        QueryPerformanceCounter(&now);
        QueryPerformanceFrequency(&frequency);
        if (frequency.QuadPart <= 0) return 0;
        // Multiplied before dividing, to keep the part below a second: at 10,000,000 ticks a
        // second, 255,000 ticks give 25 ms, the half being cut off.
        return static_cast<uint32_t>((now.QuadPart - m_start.QuadPart) * 1000 / frequency.QuadPart);
    }

private:
    LARGE_INTEGER m_start{};
};

ScreenRect ToScreenRect(const RECT& rc) { return {rc.left, rc.top, rc.right, rc.bottom}; }

// Empty when the process cannot be opened, which the report words as "unknown".
std::optional<IntegrityLevel> IntegrityOfProcess(DWORD processId) {
    UniqueKernelHandle process{OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId)};
    if (!process) return std::nullopt;
    return ProcessIntegrityLevel(process.get());
}

// The three sources are independent: each that fails leaves its own fields as they were.
// RtlGetVersion is the one to ask because its answer does not depend on the program's manifest.
void ReadWindowsVersion(DiagnosisFacts& facts) {
    if (const auto rtlGetVersion = Resolve<PfnRtlGetVersion>(L"ntdll", "RtlGetVersion")) {
        OsVersion version{sizeof(OsVersion)};
        if (rtlGetVersion(&version) == 0) {
            facts.windowsMajor = version.major;
            facts.windowsMinor = version.minor;
            facts.windowsBuild = version.build;
        }
    }
    DWORD revision = 0;
    DWORD size = sizeof(revision);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", L"UBR",
                     RRF_RT_REG_DWORD, nullptr, &revision, &size) == ERROR_SUCCESS)
        facts.windowsRevision = revision;
    // Wine's ntdll exports this function and Windows' does not, so finding it is the test for
    // Wine.
    if (const auto wineGetVersion = Resolve<PfnWineGetVersion>(L"ntdll", "wine_get_version"))
        if (const char* wine = wineGetVersion()) facts.wineVersion = wine;
}

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM param) {
    auto& monitors = *reinterpret_cast<std::vector<DiagnosisMonitor>*>(param);
    MONITORINFO info{sizeof(info)};
    // TRUE goes on to the next monitor; this one is left out of the list.
    if (!GetMonitorInfoW(monitor, &info)) return TRUE;
    DiagnosisMonitor m;
    m.bounds = ToScreenRect(info.rcMonitor);
    m.workArea = ToScreenRect(info.rcWork);
    m.primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
    static const auto getDpiForMonitor = Resolve<PfnGetDpiForMonitor>(L"shcore", "GetDpiForMonitor");
    UINT x = 0, y = 0;
    // Otherwise dpi stays empty, and the report says so instead of showing a made-up value.
    if (getDpiForMonitor && SUCCEEDED(getDpiForMonitor(monitor, kEffectiveDpi, &x, &y)) && x > 0) m.dpi = x;
    monitors.push_back(m);
    // FALSE ends the enumeration, so the list stops at 32 monitors.
    return monitors.size() < 32;
}

DpiAwareness AwarenessOf(HWND window) {
    static const auto getContext =
        Resolve<PfnGetWindowDpiAwarenessContext>(L"user32", "GetWindowDpiAwarenessContext");
    static const auto getAwareness =
        Resolve<PfnGetAwarenessFromDpiAwarenessContext>(L"user32", "GetAwarenessFromDpiAwarenessContext");
    static const auto areEqual = Resolve<PfnAreDpiAwarenessContextsEqual>(L"user32", "AreDpiAwarenessContextsEqual");
    // NotReported means the system lacks the functions; Invalid, below, means that it has them but
    // gave no usable answer for this window.
    if (!getContext || !getAwareness) return DpiAwareness::NotReported;
    const DpiContext context = getContext(window);
    if (!context) return DpiAwareness::Invalid;
    switch (getAwareness(context)) {
    case 0: return DpiAwareness::Unaware;
    case 1: return DpiAwareness::System;
    // Both per-monitor versions give 2, so the context itself is compared to tell them apart.
    // Where the comparison function is missing, the answer is the plain PerMonitor.
    case 2:
        return areEqual && areEqual(context, kPerMonitorAwareV2) ? DpiAwareness::PerMonitorV2
                                                                  : DpiAwareness::PerMonitor;
    default: return DpiAwareness::Invalid;
    }
}

std::string ClassNameOf(HWND window) {
    wchar_t name[256] = {};
    const int length = GetClassNameW(window, name, static_cast<int>(std::size(name)));
    return length > 0 ? Utf8(std::wstring(name, static_cast<size_t>(length))) : std::string("(unknown)");
}

// A null or already destroyed window gives the default description, with present left unset;
// WindowSection then prints "none".
DiagnosisWindow DescribeWindow(HWND window) {
    DiagnosisWindow d;
    if (!window || !IsWindow(window)) return d;
    d.present = true;
    const HWND root = GetAncestor(window, GA_ROOT);
    // Goes from the window up to its top-level window, both included, so an Edit inside a Notepad
    // window gives Edit, Notepad. Stopping at the root keeps the desktop, the parent of top-level
    // windows, out of the chain; 32 entries are the limit.
    for (HWND w = window; w && d.classChain.size() < 32; w = GetAncestor(w, GA_PARENT)) {
        d.classChain.push_back(ClassNameOf(w));
        if (w == root || !root) break;
    }
    DWORD processId = 0;
    d.threadId = GetWindowThreadProcessId(window, &processId);
    d.processId = processId;
    d.processFile = Utf8(ProcessFileName(processId));
    d.integrity = IntegrityOfProcess(processId);
    d.awareness = AwarenessOf(window);
    d.dpi = WindowDpi(window);
    return d;
}

std::string LanguageOf(HKL layout) {
    // The low word of a layout handle is its language identifier: 0x04090409 gives 0x0409, which
    // ends as "en-US (English)".
    const LCID locale = MAKELCID(LOWORD(reinterpret_cast<uintptr_t>(layout)), SORT_DEFAULT);
    wchar_t tag[LOCALE_NAME_MAX_LENGTH] = {};
    wchar_t name[128] = {};
    const bool hasTag = LCIDToLocaleName(locale, tag, LOCALE_NAME_MAX_LENGTH, 0) > 0;
    const bool hasName = GetLocaleInfoW(locale, LOCALE_SENGLISHLANGUAGENAME, name, 128) > 0;
    std::string text = hasTag ? Utf8(tag) : std::string();
    // The right side is worked out before anything is appended, so both tests see the same text
    // and the brackets come as a pair or not at all.
    if (hasName) text += (text.empty() ? "" : " (") + Utf8(name) + (text.empty() ? "" : ")");
    return text;
}

// Members stay null where the system has no such function; AskConsole tests attach and free before
// using them.
ConsoleFunctions SystemConsoleFunctions() {
    ConsoleFunctions console;
    console.attach = Resolve<PfnAttachConsole>(L"kernel32", "AttachConsole");
    console.free = Resolve<PfnFreeConsole>(L"kernel32", "FreeConsole");
    console.layoutName = Resolve<PfnGetConsoleKeyboardLayoutNameW>(L"kernel32", "GetConsoleKeyboardLayoutNameW");
    return console;
}

// With no window in front the default is returned, which DescribeLayout words as "none (no window
// in front)".
DiagnosisLayout FindLayout(const ForegroundWindowState& state, HWND focus, const ConsoleFunctions& console) {
    DiagnosisLayout layout;
    if (!state.m_hwndForeground) return layout;
    const HKL hkl = LayoutOfExaminedWindow(state, focus, console, GetKeyboardLayout, nullptr);
    layout.hkl = reinterpret_cast<uintptr_t>(hkl);
    if (hkl) layout.language = LanguageOf(hkl);
    if (state.m_bConsole) {
        layout.source = LayoutSource::Console;
    } else {
        layout.threadId = KeyboardThread(focus, state.m_dwForegroundThreadId);
        // KeyboardThread may settle on either thread, so the source is found by comparing its
        // answer with the focused window's own thread.
        layout.source = focus && layout.threadId == GetWindowThreadProcessId(focus, nullptr) ? LayoutSource::FocusThread
                                                                                             : LayoutSource::WindowThread;
    }
    return layout;
}

DiagnosisRoute AskSystemCaret(HWND window) {
    DiagnosisRoute route{"system caret"};
    const Stopwatch watch;
    const std::optional<RECT> rc = SystemCaretRect(window);
    // Read before the lookup below, so that finding the reason does not count as the route's time.
    route.milliseconds = watch.Milliseconds();
    if (rc) {
        route.answer = {CaretAnswerWhy::Found, ToScreenRect(*rc)};
        return route;
    }
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    // A thread id of 0 would make GetGUIThreadInfo answer for the foreground thread, hence the
    // test before the call.
    route.why = thread && GetGUIThreadInfo(thread, &info) && info.hwndCaret
                    ? "the system caret is empty, outside the window in front, or drawn for another DPI than its "
                      "monitor's"
                    : "the window's thread has no system caret";
    return route;
}

// Times one route. When it is not allowed, ask is never called and no time is recorded, so the
// report line shows the refusal alone.
template <typename Ask>
DiagnosisRoute AskRoute(const char* name, bool allowed, Ask ask) {
    DiagnosisRoute route{name};
    if (!allowed) {
        route.answer = {CaretAnswerWhy::Refused};
        return route;
    }
    const Stopwatch watch;
    route.answer = ask();
    route.milliseconds = watch.Milliseconds();
    return route;
}

// The checks run from "does not apply" through "not possible here" to "not allowed", and the first
// that holds gives the report line. Only past all three is a console attached.
DiagnosisRoute AskConsole(const ForegroundWindowState& state, const ConsoleFunctions& console, bool allowed) {
    DiagnosisRoute route{"console"};
    if (!state.m_hwndForeground || !state.m_bConsole) {
        route.asked = false;
        route.why = "not a console window";
        return route;
    }
    if (!console.attach) {
        route.why = "not asked: this system cannot attach to consoles";
        return route;
    }
    if (!allowed) {
        route.answer = {CaretAnswerWhy::Refused};
        return route;
    }
    const Stopwatch watch;
    // The attach on its own first, for its error: the read below tells only whether it found a cursor.
    if (!console.attach(state.m_dwForegroundProcessId)) {
        // Read at once, because later system calls may overwrite the error.
        const DWORD error = GetLastError();
        route.milliseconds = watch.Milliseconds();
        route.why = "could not attach to its console (error " + std::to_string(error) + ")";
        return route;
    }
    // A process can be attached to one console at a time, so this attachment has to go before the
    // read below makes its own.
    if (console.free) console.free();
    CConsoleGeometry geometry;
    RECT rc{};
    if (geometry.GetConsoleCaretRect(state, console, rc)) {
        route.answer = {CaretAnswerWhy::Found, ToScreenRect(rc)};
    } else {
        route.why = "attached, but found no cursor in the console's visible part";
    }
    route.milliseconds = watch.Milliseconds();
    return route;
}

}  // namespace

// The first call asks for the size, the second fills the string. Lengths are passed explicitly, so
// no terminator is counted. Empty text returns early because the system call treats a length of 0
// as an error; a failed conversion also gives an empty string.
std::string Utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(static_cast<size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

std::wstring Utf16(const std::string& text) {
    if (text.empty()) return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(size > 0 ? size : 0), L'\0');
    if (size > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
    return out;
}

DiagnosisFacts GatherDiagnosisFacts() {
    DiagnosisFacts facts;
    facts.orvaneVersion = ORVANE_VERSION;
    facts.orvaneIntegrity = ProcessIntegrityLevel(GetCurrentProcess());
    ReadWindowsVersion(facts);
    BOOL screenReader = FALSE;
    // If the call fails the flag stays empty, which the report shows as "unknown" and not as
    // "off".
    if (SystemParametersInfoW(SPI_GETSCREENREADER, 0, &screenReader, 0)) facts.screenReaderFlag = screenReader != FALSE;
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&facts.monitors));

    // Taken once, so that the sections on the windows, the layout and the routes speak of the same
    // moment even if the user switches windows meanwhile.
    const ForegroundInput input = ForegroundInputNow();
    facts.foreground = DescribeWindow(input.window);
    facts.focus = DescribeWindow(input.focus);

    const ConsoleFunctions console = SystemConsoleFunctions();
    ForegroundWindowState state;
    // Must come before FindLayout and AskConsole, which read the state.
    state.Update(input.window);
    facts.layout = FindLayout(state, input.focus, console);

    const HWND target = input.focus ? input.focus : input.window;
    // With no window at all the list of routes stays empty.
    if (!target) return facts;
    // Compares the level of the window being asked with our own; the result says which routes may
    // be tried.
    const CaretRoutes routes = RoutesAcross(facts.focus.present ? facts.focus.integrity : facts.foreground.integrity,
                                            facts.orvaneIntegrity);
    facts.uiAutomationFirst = WindowServesCaretOnlyThroughUia(target);
    // The order of these calls is the order of the lines in the report. The system caret is asked
    // without an integrity check.
    facts.routes.push_back(AskSystemCaret(target));
    facts.routes.push_back(AskRoute("caret object", routes.caretObject, [&] {
        return AskCaretObject(target, OBJID_CARET, CHILDID_SELF);
    }));
    // A client of its own: what the tracking's client learnt must not colour the answer.
    CUiaCaretClient uia;
    facts.routes.push_back(AskRoute("UI Automation", routes.uiAutomation, [&] { return uia.Ask(target); }));
    // The console is the process of the window in front, whatever window has the focus.
    const bool consoleAllowed = RoutesAcross(facts.foreground.integrity, facts.orvaneIntegrity).consoleAttach;
    facts.routes.push_back(AskConsole(state, console, consoleAllowed));
    return facts;
}
