#pragma once
// Whether the indicator stays away from the window in front: a program on the user's list of
// excluded programs, or (when the user wants it) a program that fills its monitor. The tray icon
// is not concerned: it goes on showing the layout.
//
// Asked on the tracking tick and when a caret comes from a window that came to the front since;
// nothing here polls on its own. The executable name of a process is asked once and kept.
#include <windows.h>

#include <map>
#include <string>
#include <string_view>

#include "tracking/program_list.h"
#include "tracking/recheck_schedule.h"

class CIndicatorAway {
public:
    // New settings; the next Check examines its window afresh.
    void SetRules(bool hideFullScreen, std::wstring_view excludedPrograms);

    // Whether the indicator stays away while `foreground` is in front; remembered for IsAway.
    // `windowMoves` counts the window moves the window events reported so far: the window's
    // rectangle is asked for again when it changes, for another window, and every few checks.
    bool Check(HWND foreground, unsigned windowMoves);
    bool IsAway() const { return m_bAway; }
    // The window the last Check examined.
    HWND Window() const { return m_hwnd; }
    // The next Check asks for the window's rectangle again, whatever the window moves say.
    void WindowMayHaveMoved() { m_rectRecheck.Forget(); }
    // Displays came, went or changed: whether a window covers its monitor is found out again.
    void DisplaysChanged() {
        m_rcWindow = {};
        m_rectRecheck.Forget();
    }

private:
    // The executable's file name of the process, empty when the system does not tell.
    const std::wstring& ProcessName(DWORD processId);

    bool m_bHideFullScreen = false;
    ProgramList m_excluded;
    std::map<DWORD, std::wstring> m_names;
    HWND m_hwnd = nullptr;
    bool m_bExcludedHere = false;
    bool m_bShellFullScreen = false;
    bool m_bAway = false;
    // The examined window's rectangle when last asked (if it could be), and whether it covered
    // its monitor then: the monitor is asked again only when the rectangle changes.
    RECT m_rcWindow{};
    bool m_bRectRead = false;
    bool m_bCovers = false;
    static constexpr unsigned kRectRecheckChecks = 3;
    RecheckSchedule m_rectRecheck{kRectRecheckChecks};
};

// Whether the window covers its whole monitor; never the desktop or the shell's windows, nor a
// maximised window with a title bar (which covers the monitor when the taskbar hides itself).
// `rc` is the window's rectangle.
bool CoversItsMonitor(HWND window, const RECT& rc);
// Whether the shell reports a full-screen program or a presentation.
bool ShellReportsFullScreen();
