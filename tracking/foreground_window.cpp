#include "tracking/foreground_window.h"

#include <string_view>

#include "tracking/layout_name.h"

bool ForegroundWindowState::Update(HWND foreground) {
    m_hwndForeground = foreground;
    if (!m_hwndForeground || !IsWindow(m_hwndForeground)) return false;
    if (m_hwndForeground == m_hwndLastForeground) return true;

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
    if (console.free) console.free();
    return reinterpret_cast<HKL>(value);
}

DWORD KeyboardThread(DWORD foregroundThreadId, FocusThreadMemo* memo) {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    if (GetGUIThreadInfo(foregroundThreadId, &info) && info.hwndFocus) {
        if (memo && memo->focus == info.hwndFocus) return memo->thread;
        if (const DWORD focusThread = GetWindowThreadProcessId(info.hwndFocus, nullptr)) {
            if (memo) *memo = {info.hwndFocus, focusThread};
            return focusThread;
        }
    }
    return foregroundThreadId;
}

HKL GetForegroundLayout(const ForegroundWindowState& state, const ConsoleFunctions& console,
                        ThreadLayoutFunction threadLayout, LastLayoutFunction lastLayout) {
    if (!state.m_hwndForeground || !IsWindow(state.m_hwndForeground)) return nullptr;
    return LayoutOfExaminedWindow(state, console, threadLayout, lastLayout);
}

HKL LayoutOfExaminedWindow(const ForegroundWindowState& state, const ConsoleFunctions& console,
                           ThreadLayoutFunction threadLayout, LastLayoutFunction lastLayout) {
    if (!state.m_hwndForeground) return nullptr;
    if (!state.m_bConsole) return threadLayout(KeyboardThread(state.m_dwForegroundThreadId, &state.m_focusThread));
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
    m_functions.attach = m_bAttached ? AlreadyAttached : AttachFailed;
    m_functions.free = StayAttached;
}

CConsoleTickAttachment::~CConsoleTickAttachment() {
    if (m_bAttached && m_console.free) m_console.free();
}
