// A console's cursor cell laid over its window's client area.
#include <gtest/gtest.h>

#include "tracking/console_cell.h"

namespace {

// 640 by 300 pixels at (100, 50), 80 columns by 25 rows, font 8 by 12.
ConsoleCellGrid Console80x25() {
    // The visible edges are inclusive: 79 - 0 + 1 = 80 columns and 24 - 0 + 1 = 25 rows. The font
    // equals the cell size, 640 / 80 = 8 by 300 / 25 = 12, so a result fills its cell exactly
    // until a case changes one of them.
    ConsoleCellGrid grid;
    grid.visibleLeft = 0;
    grid.visibleTop = 0;
    grid.visibleRight = 79;
    grid.visibleBottom = 24;
    grid.fontWidth = 8;
    grid.fontHeight = 12;
    grid.client = {100, 50, 740, 350};
    return grid;
}

struct CellCase {
    const char* name;
    ConsoleCellGrid grid;
    // Signed, because a console event can deliver negative cells, which must be rejected and not
    // wrapped to large ones.
    int16_t column;
    int16_t row;
    bool visible;
    ScreenRect expected;  // when visible
};

void PrintTo(const CellCase& c, std::ostream* os) { *os << c.name; }

// Works on a copy, so each case changes its own grid. The plain function pointer accepts only
// lambdas that capture nothing.
ConsoleCellGrid With(ConsoleCellGrid grid, void (*change)(ConsoleCellGrid&)) {
    change(grid);
    return grid;
}

// The worked example: left is 100 + 10 * 8 = 180, top is 50 + 5 * 12 = 110, and the font size adds
// 8 and 12 for the other corner. A scroll position is subtracted first: with 5, column 10 gives
// 100 + 5 * 8 = 140.
const CellCase kCases[] = {
    {"worked example", Console80x25(), 10, 5, true, {180, 110, 188, 122}},
    {"first cell", Console80x25(), 0, 0, true, {100, 50, 108, 62}},
    {"last visible column and row", Console80x25(), 79, 24, true, {732, 338, 740, 350}},
    {"one column beyond the last", Console80x25(), 80, 0, false, {}},
    {"one row beyond the last", Console80x25(), 0, 25, false, {}},
    // 645 / 80 truncates to 8: the same rectangle.
    {"cell width truncated",
     With(Console80x25(), [](ConsoleCellGrid& g) { g.client.right = 745; }), 10, 5, true,
     {180, 110, 188, 122}},
    {"horizontal scroll 5 makes column 10 the visible column 5",
     With(Console80x25(), [](ConsoleCellGrid& g) { g.scrollH = 5; }), 10, 5, true,
     {140, 110, 148, 122}},
    {"vertical scroll 3 makes row 5 the visible row 2",
     With(Console80x25(), [](ConsoleCellGrid& g) { g.scrollV = 3; }), 10, 5, true,
     {180, 74, 188, 86}},
    {"column left of the horizontal scroll position",
     With(Console80x25(), [](ConsoleCellGrid& g) { g.scrollH = 11; }), 10, 5, false, {}},
    {"row above the vertical scroll position",
     With(Console80x25(), [](ConsoleCellGrid& g) { g.scrollV = 6; }), 10, 5, false, {}},
    {"negative column from the event", Console80x25(), -1, 5, false, {}},
    {"negative row from the event", Console80x25(), 10, -1, false, {}},
    // Only the scroll positions' low 16 bits count: 0x10000 + 5 scrolls by 5.
    {"scroll position beyond 16 bits",
     With(Console80x25(), [](ConsoleCellGrid& g) { g.scrollH = 0x10005; }), 10, 5, true,
     {140, 110, 148, 122}},
    {"visible window not at the buffer's origin counts only its size",
     With(Console80x25(), [](ConsoleCellGrid& g) {
         // Still 99 - 20 + 1 = 80 columns and 124 - 100 + 1 = 25 rows. The origin is not
         // subtracted from the cell, so the result matches the worked example.
         g.visibleLeft = 20;
         g.visibleRight = 99;
         g.visibleTop = 100;
         g.visibleBottom = 124;
     }), 10, 5, true, {180, 110, 188, 122}},
    {"font larger than the cell",
     With(Console80x25(), [](ConsoleCellGrid& g) {
         // Position follows the 8 by 12 grid and size follows the font, so the rectangle ends at
         // 180 + 20 = 200 and 110 + 30 = 140.
         g.fontWidth = 20;
         g.fontHeight = 30;
     }), 10, 5, true, {180, 110, 200, 140}},
    {"console left of the primary screen",
     With(Console80x25(), [](ConsoleCellGrid& g) { g.client = {-740, 50, -100, 350}; }), 10, 5,
     true, {-660, 110, -652, 122}},
    // A visible window of one cell.
    {"single cell window",
     With(Console80x25(), [](ConsoleCellGrid& g) {
         // The one cell spans the whole client area, 640 by 300, but the rectangle keeps the
         // font's 8 by 12.
         g.visibleRight = 0;
         g.visibleBottom = 0;
     }), 0, 0, true, {100, 50, 108, 62}},
    // Degenerate visible windows report no visible cell: nothing placed, no division by zero.
    {"right edge one left of the left edge",
     With(Console80x25(), [](ConsoleCellGrid& g) {
         // 9 - 10 + 1 = 0 columns, which would be the divisor of the cell width.
         g.visibleLeft = 10;
         g.visibleRight = 9;
     }), 0, 0, false, {}},
    {"bottom edge one above the top edge",
     With(Console80x25(), [](ConsoleCellGrid& g) {
         // The same for the rows: 9 - 10 + 1 = 0.
         g.visibleTop = 10;
         g.visibleBottom = 9;
     }), 0, 0, false, {}},
    {"right edge far left of the left edge",
     With(Console80x25(), [](ConsoleCellGrid& g) {
         // A count of -199, so testing for zero alone would not be enough.
         g.visibleLeft = 100;
         g.visibleRight = -100;
     }), 0, 0, false, {}},
    {"extreme edges the wrong way round",
     With(Console80x25(), [](ConsoleCellGrid& g) {
         // The count is -65534. Kept in 16 bits it would wrap to 2 and pass for a valid window, so
         // the arithmetic has to be wider.
         g.visibleLeft = INT16_MAX;
         g.visibleRight = INT16_MIN;
         g.visibleTop = INT16_MAX;
         g.visibleBottom = INT16_MIN;
     }), 0, 0, false, {}},
    // The widest window a console can report is 65536 columns: still a valid grid.
    {"widest visible window",
     With(Console80x25(), [](ConsoleCellGrid& g) {
         // 32767 + 32768 + 1 = 65536 columns, which would wrap to 0 in 16 bits.
         g.visibleLeft = INT16_MIN;
         g.visibleRight = INT16_MAX;
         // Two pixels per column, so column 100 starts at 200, and the font width takes it to 208.
         g.client = {0, 0, 65536 * 2, 300};
     }), 100, 0, true, {200, 0, 208, 12}},
    // A console before any geometry was read: every member 0, one visible cell of no size.
    {"nothing read yet", ConsoleCellGrid{}, 0, 0, true, {0, 0, 0, 0}},
    {"nothing read yet, another cell", ConsoleCellGrid{}, 1, 0, false, {}},
};

class ConsoleCellTest : public ::testing::TestWithParam<CellCase> {};

TEST_P(ConsoleCellTest, Conversion) {
    const CellCase& c = GetParam();
    // A value that no expected rectangle contains, so any write to the output shows.
    const ScreenRect untouched{-7, -7, -7, -7};
    ScreenRect rect = untouched;
    const int result = ConsoleCellToScreenRect(c.grid, c.column, c.row, rect);
    if (c.visible) {
        EXPECT_EQ(result, 1);
        EXPECT_EQ(rect, c.expected);
    } else {
        EXPECT_EQ(result, 0);
        EXPECT_EQ(rect, untouched) << "a cell that is not visible leaves the rectangle alone";
    }
}

// Every row of the table becomes a test of its own; a new case needs only a new row.
INSTANTIATE_TEST_SUITE_P(Table, ConsoleCellTest, ::testing::ValuesIn(kCases));

}  // namespace
