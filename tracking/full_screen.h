#pragma once
// When a program counts as full screen: its window covers its whole monitor, or the shell says a
// full-screen program or a presentation is running. Plain C++; tracking/away_check.h asks the
// system.
#include "tracking/screen_rect.h"

// Whether `window` covers every pixel of `monitor`.
bool CoversMonitor(const ScreenRect& window, const ScreenRect& monitor);

// The shell's notification states (SHQueryUserNotificationState) that stand for a full-screen
// program or a presentation: busy (a full-screen application), Direct3D full screen, and
// presentation mode.
bool IsFullScreenShellState(int state);
