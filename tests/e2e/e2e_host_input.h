#pragma once
// Input as the user gives it, through the X server (xdotool's XTest), which reaches Wine like
// the keyboard and the mouse do; and the mouse pointer's picture as the system describes it.
#include <windows.h>

namespace e2e {

// Caps Lock pressed and released once. A Wine process starts a Unix program without a process
// handle to wait on: callers poll for the toggle instead.
bool PressCapsLock();
// The toggle as the system has it. The test's thread never has the keyboard, so GetKeyState
// gives it the system's state (what Orvane reads).
bool CapsLockOn();
// Presses Caps Lock when needed and waits until the toggle reads `on`.
bool SetCapsLock(bool on);

// Moves the pointer to `to` on the screen and waits until GetCursorPos reads it there. Wine 8
// raises no event for the move (a fixture raises it: fixture::kCaretPointerMoved).
bool MovePointer(POINT to);

// The pointer as a program reads it when it places something beside it: where it is, its
// picture (null without one) and the box that picture covers on the screen, [x - hotX,
// y - hotY] with the picture's size, at least the system's cursor size at the DPI of the
// pointer's monitor.
struct PointerPicture {
    POINT at{};
    HCURSOR cursor = nullptr;
    RECT box{};
};
PointerPicture PointerNow();

// The work area of the monitor that holds `point`.
RECT WorkAreaAt(POINT point);

}  // namespace e2e
