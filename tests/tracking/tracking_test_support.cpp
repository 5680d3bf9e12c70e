/*
 * Creates windows and helper processes for the tracking tests, waits for what they do, and answers
 * integrity queries with a level the test sets. The waits for messages and windows go through
 * WaitUntil, which lets sent messages and window events in between polls but leaves posted
 * messages queued, so that TakeMessage can pick them out by window and id. A started process
 * belongs to its FixtureProcess, whose destructor ends it and then waits for its windows to go.
 */
#include "tests/tracking/tracking_test_support.h"

#include <atomic>
#include <set>
#include <string>
#include <utility>

#include "tests/support/host_path.h"
#include "tests/support/start_process.h"
#include "tracking/tracking_messages.h"

namespace tracking_test {

namespace {

void PumpMessages() {
    MSG msg;
    // Only sent messages and window events are handled here: posted messages stay queued for
    // the test to take.
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}

}  // namespace

// Runs the condition at least once, even with a timeout of 0, and once more when the time is up.
// It may run many times, so a condition that takes a message should do so only as it returns true.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        PumpMessages();
        if (condition()) return true;
        if (GetTickCount64() >= deadline) return condition();
        // With no handles to wait for, this is a sleep of at most 5 ms that new input cuts short.
        // The limit matters for conditions that no message announces, such as a process ending.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

bool TakeMessage(HWND window, UINT message, MSG* out) {
    MSG msg;
    if (!PeekMessageW(&msg, window, message, message, PM_REMOVE)) return false;
    if (out) *out = msg;
    return true;
}

std::optional<MSG> WaitForMessage(HWND window, UINT message, DWORD timeoutMs) {
    MSG msg{};
    if (WaitUntil([&] { return TakeMessage(window, message, &msg); }, timeoutMs)) return msg;
    return std::nullopt;
}

std::optional<CaretFact> WaitForFact(HWND dialog, DWORD timeoutMs) {
    const auto msg = WaitForMessage(dialog, UM_CARET_FACT, timeoutMs);
    if (!msg) return std::nullopt;
    return UnpackCaretFact(msg->wParam, msg->lParam);
}

std::vector<CaretFact> TakeFacts(HWND dialog) {
    std::vector<CaretFact> facts;
    MSG msg{};
    while (TakeMessage(dialog, UM_CARET_FACT, &msg)) facts.push_back(UnpackCaretFact(msg.wParam, msg.lParam));
    return facts;
}

TestWindow CreateTestWindow(const wchar_t* className, DWORD style, const RECT& rc, HWND parent,
                            DWORD exStyle) {
    static std::set<std::wstring> registered;
    // A class name can be registered only once in a process, so later windows of the class skip
    // this step; a failed registration is not remembered and is tried again.
    if (!registered.contains(className)) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = className;
        if (RegisterClassW(&wc)) registered.insert(className);
    }
    return TestWindow(CreateWindowExW(exStyle, className, L"", style, rc.left, rc.top,
                                      rc.right - rc.left, rc.bottom - rc.top, parent, nullptr,
                                      GetModuleHandleW(nullptr), nullptr));
}

TestWindow CreateMessageWindow() {
    return TestWindow(CreateWindowExW(0, L"Message", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      GetModuleHandleW(nullptr), nullptr));
}

std::optional<FixtureProcess> FixtureProcess::Start(const std::string& exe,
                                                    const std::wstring& arguments,
                                                    bool newConsole) {
    const std::wstring path = testing_support::HostPath(exe);
    std::wstring commandLine = L"\"" + path + L"\" " + arguments;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!testing_support::StartProcess(path.c_str(), commandLine.data(), FALSE,
                                       newConsole ? CREATE_NEW_CONSOLE : 0, &si, &pi)) {
        return std::nullopt;
    }
    CloseHandle(pi.hThread);
    return FixtureProcess(UniqueKernelHandle(pi.hProcess), pi.dwProcessId);
}

namespace {

bool HasTopLevelWindow(DWORD processId) {
    struct Search {
        DWORD processId;
        bool found;
    } search{processId, false};
    EnumWindows(
        [](HWND hwnd, LPARAM lParam) -> BOOL {
            auto* s = reinterpret_cast<Search*>(lParam);
            DWORD pid = 0;
            GetWindowThreadProcessId(hwnd, &pid);
            if (pid == s->processId) s->found = true;
            return !s->found;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace

FixtureProcess::~FixtureProcess() {
    if (!m_process) return;
    if (IsRunning()) {
        TerminateProcess(m_process.get(), 1);
        // TerminateProcess returns before the process is gone.
        WaitForSingleObject(m_process.get(), kDeadlineMs);
    }
    // Wine hands out a freed process id again at once: a window of this process that outlived
    // it would pass for the next fixture's window.
    WaitUntil([&] { return !HasTopLevelWindow(m_id); });
}

bool FixtureProcess::IsRunning() const {
    // A zero wait only samples the state. Unlike the exit code, it cannot take a process that
    // ended with 259, STILL_ACTIVE, for a running one.
    return m_process && WaitForSingleObject(m_process.get(), 0) == WAIT_TIMEOUT;
}

std::string FixtureProcess::State() const {
    if (IsRunning()) return "running";
    DWORD code = 0;
    GetExitCodeProcess(m_process.get(), &code);
    return "ended with exit code " + std::to_string(code);
}

HWND FixtureProcess::WaitForWindow(const wchar_t* className) const {
    HWND found = nullptr;
    WaitUntil([&] {
        // Other processes may own windows of the same class, so the walk goes on from each window
        // until the process id matches.
        for (HWND hwnd = FindWindowExW(nullptr, nullptr, className, nullptr); hwnd;
             hwnd = FindWindowExW(nullptr, hwnd, className, nullptr)) {
            DWORD pid = 0;
            GetWindowThreadProcessId(hwnd, &pid);
            if (pid == m_id) {
                found = hwnd;
                return true;
            }
        }
        // Once the process has ended no window will come: stop early, with found still null.
        return !IsRunning();
    });
    return found;
}

bool BringToFront(HWND window) {
    // The system may refuse or delay this, so its result is ignored and the foreground window
    // itself is polled.
    SetForegroundWindow(window);
    return WaitUntil([&] { return GetForegroundWindow() == window; });
}

namespace {

std::atomic<DWORD> g_fakeProcess{0};
constexpr int64_t kUnreadable = -1;
std::atomic<int64_t> g_fakeLevel{kUnreadable};

}  // namespace

void SetFakeIntegrity(DWORD processId, std::optional<IntegrityLevel> level) {
    // Level before id: a thread that already sees the new id then reads the level stored with it,
    // not the one before.
    g_fakeLevel = level ? int64_t{*level} : kUnreadable;
    g_fakeProcess = processId;
}

std::optional<IntegrityLevel> FakeIntegrityLevel(HANDLE process) {
    // Other processes count as medium. Until SetFakeIntegrity is called the id is 0, which
    // GetProcessId also returns on failure, so such a handle gives no level.
    if (GetProcessId(process) != g_fakeProcess) return integrity::kMedium;
    const int64_t level = g_fakeLevel;
    if (level == kUnreadable) return std::nullopt;
    return static_cast<IntegrityLevel>(level);
}

}  // namespace tracking_test
