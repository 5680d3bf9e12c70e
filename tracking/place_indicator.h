#pragma once
// Moves the indicator next to the caret and shows it, never taking the focus.
#include <windows.h>

// 1 when the indicator window was moved, 0 when there is none. `position` and `large` are the
// user's settings (see tracking/indicator_position.h).
int PlaceIndicator(HWND indicator, RECT caret, int position, BOOL large);
