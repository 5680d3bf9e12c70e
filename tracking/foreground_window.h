#pragma once
// The foreground window the tracking tick works on, and the keyboard layout it uses: an
// ordinary window's thread layout, a console's layout name, or the shell hook's last layout
// where consoles cannot be attached to.
#include <windows.h>

#include "tracking/console_functions.h"

// The thread of the latest focus window seen: a window's thread never changes, so the tick need
// not ask for it again while the focus stays.
struct FocusThreadMemo {
    HWND focus = nullptr;
    DWORD thread = 0;
};

struct ForegroundWindowState {
    HWND m_hwndForeground = nullptr;      // read by the latest tick
    HWND m_hwndLastForeground = nullptr;  // the window examined last
    bool m_bConsole = false;
    DWORD m_dwForegroundThreadId = 0;
    DWORD m_dwForegroundProcessId = 0;
    mutable FocusThreadMemo m_focusThread;  // a cache of GetForegroundLayout's

    // The tick's first steps for the window now in front (GetForegroundWindow): false when the
    // tick ends here (no window, or a new window whose class name cannot be read; that window
    // still counts as examined and keeps the previous window's console flag and ids).
    bool Update(HWND foreground);
};

using ThreadLayoutFunction = HKL(WINAPI*)(DWORD threadId);
using LastLayoutFunction = HKL (*)();

// The thread whose layout the user types with: the one that owns the keyboard focus of the
// foreground window's thread, else that thread itself. They differ for a frame window of one
// thread that hosts the focused content of another.
DWORD KeyboardThread(DWORD foregroundThreadId, FocusThreadMemo* memo = nullptr);

// The layout value of the examined window; 0 when none is known. `threadLayout` answers for an
// ordinary window's keyboard thread (GetKeyboardLayout); `lastLayout` for a console where `console.attach`
// is null (the hook library's GetLastLayout).
HKL GetForegroundLayout(const ForegroundWindowState& state, const ConsoleFunctions& console,
                        ThreadLayoutFunction threadLayout, LastLayoutFunction lastLayout);
// The same for a window the caller has just found to exist (the tick, right after Update).
HKL LayoutOfExaminedWindow(const ForegroundWindowState& state, const ConsoleFunctions& console,
                           ThreadLayoutFunction threadLayout, LastLayoutFunction lastLayout);

// A console's layout as the numeric value of its layout name; 0 when the console cannot be
// attached to or its name is not a number. Leaves the program detached.
HKL ConsoleLayout(DWORD processId, const ConsoleFunctions& console);
