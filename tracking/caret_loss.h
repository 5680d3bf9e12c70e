#pragma once
// The tick's check whether the caret is lost on an ordinary window in front.
#include <windows.h>

#include "tracking/caret_tracker.h"

inline WindowId ToWindowId(HWND window) { return reinterpret_cast<WindowId>(window); }
inline HWND ToHwnd(WindowId window) { return reinterpret_cast<HWND>(window); }

// When the caret's window is neither `foreground` nor inside it, the caret counts as lost to
// `foreground` (focus that moved to another field of the same window is not a loss). The window
// tree of another process is walked once per caret window, not on every tick.
CaretActions CheckCaretLoss(CaretTracker& caret, HWND foreground);
