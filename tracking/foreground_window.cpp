#include "tracking/foreground_window.h"

#include <string_view>

#include "tracking/layout_name.h"

bool ForegroundWindowState::Update(HWND foreground) {
    m_hwndForeground = foreground;
    if (!m_hwndForeground) return false;
    if (m_hwndForeground == m_hwndLastForeground) return true;
    if (!IsWindow(m_hwndForeground)) return false;

    // Set only after the window is known to exist, so a handle refused above is examined afresh if
    // it comes again.
    m_hwndLastForeground = m_hwndForeground;
    wchar_t className[32] = {};
    const int length = GetClassNameW(m_hwndForeground, className, 32);
    if (length <= 0) return false;
    m_bConsole = IsConsoleWindowClass(std::wstring_view(className, static_cast<size_t>(length)));
    DWORD processId = 0;
    m_dwForegroundThreadId = GetWindowThreadProcessId(m_hwndForeground, &processId);
    m_dwForegroundProcessId = processId;
    return true;
}

HKL ConsoleLayout(DWORD processId, const ConsoleFunctions& console) {
    if (!console.attach || !console.attach(processId)) return nullptr;
    // Cleared first: a system whose function only pretends to answer (Wine's returns TRUE and
    // writes nothing) must read as no layout, not as whatever the stack held.
    wchar_t name[KL_NAMELENGTH] = {};
    uintptr_t value = 0;
    if (console.layoutName && console.layoutName(name)) {
        name[KL_NAMELENGTH - 1] = L'\0';
        value = ParseLayoutName(name);
    }
    // Runs whether or not a name was read, to balance the attach; a failed attach has already
    // returned.
    if (console.free) console.free();
    return reinterpret_cast<HKL>(value);
}

ForegroundInput ForegroundInputNow() {
    // For no thread in particular the system answers for the foreground thread, whose active
    // window is the foreground window: the same one question GetForegroundWindow makes, which
    // also names the focus.
    GUITHREADINFO info{};
    // GetGUIThreadInfo fails unless the structure's size is filled in.
    info.cbSize = sizeof(info);
    if (!GetGUIThreadInfo(0, &info)) return {};
    return {info.hwndActive, info.hwndFocus};
}

DWORD KeyboardThread(HWND focus, DWORD foregroundThreadId, FocusThreadMemo* memo) {
    if (!focus) return foregroundThreadId;
    if (memo && memo->focus == focus) return memo->thread;
    const DWORD focusThread = GetWindowThreadProcessId(focus, nullptr);
    // The window is gone. The memo stays as it was, so the fallback thread is not remembered for
    // this focus.
    if (!focusThread) return foregroundThreadId;
    if (memo) *memo = {focus, focusThread};
    return focusThread;
}

HKL GetForegroundLayout(const ForegroundWindowState& state, const ConsoleFunctions& console,
                        ThreadLayoutFunction threadLayout, LastLayoutFunction lastLayout) {
    if (!state.m_hwndForeground || !IsWindow(state.m_hwndForeground)) return nullptr;
    HWND focus = nullptr;
    // A console's layout does not depend on the focus, so the question is skipped.
    if (!state.m_bConsole) {
        GUITHREADINFO info{};
        info.cbSize = sizeof(info);
        if (GetGUIThreadInfo(state.m_dwForegroundThreadId, &info)) focus = info.hwndFocus;
    }
    return LayoutOfExaminedWindow(state, focus, console, threadLayout, lastLayout);
}

HKL LayoutOfExaminedWindow(const ForegroundWindowState& state, HWND focus,
                           const ConsoleFunctions& console, ThreadLayoutFunction threadLayout,
                           LastLayoutFunction lastLayout) {
    if (!state.m_hwndForeground) return nullptr;
    if (!state.m_bConsole)
        return threadLayout(KeyboardThread(focus, state.m_dwForegroundThreadId, &state.m_focusThread));
    if (!console.attach) return lastLayout ? lastLayout() : nullptr;
    return ConsoleLayout(state.m_dwForegroundProcessId, console);
}

namespace {

BOOL WINAPI AlreadyAttached(DWORD) { return TRUE; }
BOOL WINAPI AttachFailed(DWORD) { return FALSE; }
BOOL WINAPI StayAttached() { return TRUE; }

}  // namespace

CConsoleTickAttachment::CConsoleTickAttachment(const ConsoleFunctions& console, bool isConsole,
                                               DWORD processId)
    : m_console(console), m_functions(console) {
    if (!isConsole || !console.attach) return;
    m_bAttached = console.attach(processId) != FALSE;
    // After a failure, later steps using m_functions fail at once instead of repeating the attach.
    m_functions.attach = m_bAttached ? AlreadyAttached : AttachFailed;
    // ConsoleLayout frees at its end, which would detach in the middle of the tick; the real
    // function stays in m_console for the destructor.
    m_functions.free = StayAttached;
}

CConsoleTickAttachment::~CConsoleTickAttachment() {
    if (m_bAttached && m_console.free) m_console.free();
}
