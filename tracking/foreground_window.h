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

    // The tick's first steps for the window now in front: false when the tick ends here (no
    // window, or a new window that is gone or whose class name cannot be read; the latter still
    // counts as examined and keeps the previous window's console flag and ids). The window
    // examined last is not asked about again: the system has just named it the window in front,
    // which it never does for a window that is gone.
    bool Update(HWND foreground);
};

using ThreadLayoutFunction = HKL(WINAPI*)(DWORD threadId);
using LastLayoutFunction = HKL (*)();

// The window in front and the window with the keyboard focus there, from one question to the
// system (the foreground thread's GUI state); both null when nothing is in front.
struct ForegroundInput {
    HWND window = nullptr;
    HWND focus = nullptr;
};
ForegroundInput ForegroundInputNow();

// The thread whose layout the user types with: the one that owns `focus`, the keyboard focus of
// the foreground window's thread, else that thread itself. They differ for a frame window of one
// thread that hosts the focused content of another.
DWORD KeyboardThread(HWND focus, DWORD foregroundThreadId, FocusThreadMemo* memo = nullptr);

// The layout value of the examined window; 0 when none is known. `threadLayout` answers for an
// ordinary window's keyboard thread (GetKeyboardLayout); `lastLayout` for a console where `console.attach`
// is null (the hook library's GetLastLayout).
HKL GetForegroundLayout(const ForegroundWindowState& state, const ConsoleFunctions& console,
                        ThreadLayoutFunction threadLayout, LastLayoutFunction lastLayout);
// The same for a window the caller has just found in front (the tick, right after Update), whose
// focus window it knows (ForegroundInputNow).
HKL LayoutOfExaminedWindow(const ForegroundWindowState& state, HWND focus,
                           const ConsoleFunctions& console, ThreadLayoutFunction threadLayout,
                           LastLayoutFunction lastLayout);

// A console's layout as the numeric value of its layout name; 0 when the console cannot be
// attached to or its name is not a number. Leaves the program detached.
HKL ConsoleLayout(DWORD processId, const ConsoleFunctions& console);
