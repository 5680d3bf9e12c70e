#include "tracking/indicator_away.h"

#include <shellapi.h>

#include "tracking/full_screen.h"
#include "tracking/process_name.h"

namespace {

// Processes come and go (and ids are reused): all names are forgotten once this many are kept.
constexpr size_t kMaxRememberedNames = 64;

}  // namespace

bool CoversItsMonitor(HWND window, const RECT& rc) {
    if (!window || window == GetDesktopWindow() || window == GetShellWindow()) return false;
    // The desktop's icons sit in a window of the shell's that covers the monitor too (renaming an
    // icon there has a caret).
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (lstrcmpW(className, L"WorkerW") == 0 || lstrcmpW(className, L"Progman") == 0) return false;
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    if (IsZoomed(window) && (style & WS_CAPTION) == WS_CAPTION) return false;
    MONITORINFO mi{sizeof(mi)};
    if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONULL), &mi)) return false;
    const RECT& m = mi.rcMonitor;
    return CoversMonitor({rc.left, rc.top, rc.right, rc.bottom}, {m.left, m.top, m.right, m.bottom});
}

bool ShellReportsFullScreen() {
    // Wine 8 answers "accepts notifications" whatever runs.
    QUERY_USER_NOTIFICATION_STATE state{};
    return SUCCEEDED(SHQueryUserNotificationState(&state)) && IsFullScreenShellState(static_cast<int>(state));
}

void CIndicatorAway::SetRules(bool hideFullScreen, std::wstring_view excludedPrograms) {
    m_bHideFullScreen = hideFullScreen;
    m_excluded = ParseProgramList(excludedPrograms);
    m_hwnd = nullptr;
    m_rcWindow = {};
    m_rectRecheck.Forget();
}

const std::wstring& CIndicatorAway::ProcessName(DWORD processId) {
    if (const auto it = m_names.find(processId); it != m_names.end()) return it->second;
    if (m_names.size() >= kMaxRememberedNames) m_names.clear();
    return m_names[processId] = ProcessFileName(processId);
}

bool CIndicatorAway::Check(HWND foreground, unsigned windowMoves) {
    bool fullScreen = false;
    if (m_bHideFullScreen) {
        if (m_rectRecheck.Due(reinterpret_cast<uintptr_t>(foreground), windowMoves)) {
            RECT rc{};
            m_bRectRead = GetWindowRect(foreground, &rc) != FALSE;
            if (m_bRectRead) {
                if (foreground != m_hwnd || !EqualRect(&rc, &m_rcWindow))
                    m_bCovers = CoversItsMonitor(foreground, rc);
                m_rcWindow = rc;
            }
        }
        fullScreen = m_bRectRead && m_bCovers;
    }
    if (foreground != m_hwnd) {
        m_hwnd = foreground;
        DWORD processId = 0;
        m_bExcludedHere = false;
        if (!m_excluded.empty() && foreground && GetWindowThreadProcessId(foreground, &processId))
            m_bExcludedHere = ContainsProgram(m_excluded, ProcessName(processId));
        // Asked once per window in front, and again on each tick while it reports full screen,
        // so that its end is seen.
        m_bShellFullScreen = m_bHideFullScreen && ShellReportsFullScreen();
    } else if (m_bShellFullScreen) {
        m_bShellFullScreen = ShellReportsFullScreen();
    }
    m_bAway = m_bExcludedHere || (m_bHideFullScreen && (m_bShellFullScreen || fullScreen));
    return m_bAway;
}
