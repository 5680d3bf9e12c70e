#pragma once
// The caret of a console window: its cursor cell, read from the console itself, as a rectangle
// on the screen.
#include <windows.h>

#include "tracking/console_functions.h"
#include "tracking/foreground_window.h"

// The geometry of the console in front as the latest read left it. It is kept between reads:
// console caret events are converted with the geometry of the latest tick.
struct CConsoleGeometry {
    CONSOLE_SCREEN_BUFFER_INFO m_csbiConsole{};
    CONSOLE_FONT_INFO m_cfiConsole{};
    COORD m_sizeConsoleFont{};
    int m_nConsoleScrollH = 0;
    int m_nConsoleScrollV = 0;
    RECT m_rcConsoleClient{};  // in screen coordinates

    // Attaches to the console of the examined window's process, reads the geometry and converts
    // the cursor cell; detaches again. 1 and `out` filled on success, else 0 and `out` untouched.
    // A step that fails leaves the members read before it updated.
    int GetConsoleCaretRect(const ForegroundWindowState& foreground,
                            const ConsoleFunctions& console, RECT& out);

    // 1 and `out` filled when the cell is visible with the current geometry, else 0.
    int ConsoleCellToScreenRect(SHORT column, SHORT row, RECT& out) const;
};
