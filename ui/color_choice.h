#pragma once
// The colour buttons of the settings dialog: the system colour dialog over the process's one
// table of custom colours.
#include <windows.h>

#include <optional>

// The 16 custom colours both buttons offer and update, white at start, kept until the process
// ends (also across restarts of the main dialog) and never saved.
COLORREF* CustomColours();

// Runs the colour dialog modally over the active window, starting at `initial`; the colour the
// user confirmed (top byte 0), or nothing after a cancel or a failure.
std::optional<COLORREF> ChooseWorkingColour(DWORD initial);
