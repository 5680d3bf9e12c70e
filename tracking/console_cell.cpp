#include "tracking/console_cell.h"

int ConsoleCellToScreenRect(const ConsoleCellGrid& grid, int16_t column, int16_t row,
                            ScreenRect& out) {
    // The scroll bars are 16-bit in a console: the difference wraps like the console's own.
    const int16_t c = static_cast<int16_t>(column - static_cast<int16_t>(grid.scrollH));
    const int16_t r = static_cast<int16_t>(row - static_cast<int16_t>(grid.scrollV));
    if (c < 0 || r < 0) return 0;

    const int32_t columns = int32_t{grid.visibleRight} - grid.visibleLeft + 1;
    const int32_t rows = int32_t{grid.visibleBottom} - grid.visibleTop + 1;
    // A console that reports its right edge left of its left edge (or its bottom above its top)
    // shows no cell at all; dividing the client area by that count would crash the program.
    if (columns <= 0 || rows <= 0) return 0;
    if (c >= columns || r >= rows) return 0;

    // Truncated before multiplying: the grid's cells all have the same whole-pixel size.
    const int64_t cellWidth = (int64_t{grid.client.right} - grid.client.left) / columns;
    const int64_t cellHeight = (int64_t{grid.client.bottom} - grid.client.top) / rows;
    const int64_t left = grid.client.left + c * cellWidth;
    const int64_t top = grid.client.top + r * cellHeight;
    out.left = static_cast<int32_t>(left);
    out.top = static_cast<int32_t>(top);
    out.right = static_cast<int32_t>(left + grid.fontWidth);
    out.bottom = static_cast<int32_t>(top + grid.fontHeight);
    return 1;
}
