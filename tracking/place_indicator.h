#pragma once
// Moves the indicator next to the caret and shows it, never taking the focus.
#include <windows.h>

// 1 when the indicator window was moved, 0 when there is none. `position` is the user's setting
// (see tracking/indicator_position.h), `side` the visible square's side in pixels. The place is
// kept inside the work area of the monitor that holds the caret (tracking/keep_on_screen.h), or
// of the monitor of `onMonitorOf` where given (the mouse pointer, whose picture may reach onto
// the next monitor).
int PlaceIndicator(HWND indicator, RECT caret, int position, int side, const POINT* onMonitorOf = nullptr);
