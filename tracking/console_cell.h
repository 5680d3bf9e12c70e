#pragma once
// A console's cursor cell as a rectangle on the screen. The cell grid is laid over the console
// window's client area (client size divided by the visible columns and rows); the console font
// only gives the rectangle's width and height.
#include <cstdint>

#include "tracking/screen_rect.h"

// What the conversion needs of a console, as the console and its window report it.
struct ConsoleCellGrid {
    // The buffer's visible window, in cells, both corners inclusive.
    int16_t visibleLeft = 0;
    int16_t visibleTop = 0;
    int16_t visibleRight = 0;
    int16_t visibleBottom = 0;
    // Positions of the console window's scroll bars; only their low 16 bits count.
    int32_t scrollH = 0;
    int32_t scrollV = 0;
    // The console font's cell size in pixels.
    int16_t fontWidth = 0;
    int16_t fontHeight = 0;
    // The console window's client area in screen pixels.
    ScreenRect client;
};

// 1 and the cell's rectangle in `out` when the cell (buffer column and row) is visible; 0 and
// `out` untouched when it is scrolled away or the console reports no visible cells at all.
int ConsoleCellToScreenRect(const ConsoleCellGrid& grid, int16_t column, int16_t row,
                            ScreenRect& out);
