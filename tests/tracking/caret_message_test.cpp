// The caret's trip through the posted messages: four signed 16-bit fields, and a console cell
// from a window event's child id.
#include <gtest/gtest.h>

#include "tracking/caret_fact.h"
#include "tracking/caret_message.h"

namespace {

struct RectCase {
    const char* name;
    int32_t left, top, width, height;
    ScreenRect expected;
};

void PrintTo(const RectCase& c, std::ostream* os) { *os << c.name; }

const RectCase kRects[] = {
    {"ordinary caret", 100, 200, 1, 16, {100, 200, 101, 216}},
    {"display left of the primary", -1200, 300, 2, 18, {-1200, 300, -1198, 318}},
    {"display above the primary", 40, -700, 1, 20, {40, -700, 41, -680}},
    {"both negative", -1, -1, 1, 1, {-1, -1, 0, 0}},
    {"16-bit limits", 32767, -32768, 0, 0, {32767, -32768, 32767, -32768}},
    // The message has 16 bits per field: larger values arrive as their low 16 bits.
    {"beyond 16 bits", 70000, 65536 + 5, 1, 16, {70000 - 65536, 5, 70000 - 65536 + 1, 21}},
};

class CaretRectMessageTest : public ::testing::TestWithParam<RectCase> {};

TEST_P(CaretRectMessageTest, RoundTrip) {
    const RectCase& c = GetParam();
    const CaretRectParams params = PackCaretRect(c.left, c.top, c.width, c.height);
    EXPECT_EQ(UnpackCaretRect(params.wParam, params.lParam), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, CaretRectMessageTest, ::testing::ValuesIn(kRects));

TEST(CaretRectMessageTest, FieldLayout) {
    const CaretRectParams params = PackCaretRect(-2, 3, 4, -5);
    EXPECT_EQ(params.wParam, uintptr_t{0x0003FFFE});
    EXPECT_EQ(params.lParam, intptr_t{static_cast<intptr_t>(0xFFFB0004)});
}

TEST(CaretRectMessageTest, IgnoresBitsAbove32) {
    // On 64-bit the parameters are wider than the fields: whatever lies above them is not read.
    const uintptr_t wide = uintptr_t{0xABCD} << 32 | 0x0003FFFE;
    EXPECT_EQ(UnpackCaretRect(wide, 0x00100001), (ScreenRect{-2, 3, -1, 19}));
}

struct CellCase {
    const char* name;
    int32_t childId;
    ConsoleCell expected;
};

void PrintTo(const CellCase& c, std::ostream* os) { *os << c.name; }

const CellCase kCells[] = {
    {"origin", 0, {0, 0}},
    {"column 10 row 5", 5 << 16 | 10, {10, 5}},
    {"negative column", static_cast<int32_t>(0x0005FFFF), {-1, 5}},
    {"negative row", static_cast<int32_t>(0xFFFF000A), {10, -1}},
    {"limits", static_cast<int32_t>(0x80007FFF), {32767, -32768}},
};

class ConsoleCellMessageTest : public ::testing::TestWithParam<CellCase> {};

TEST_P(ConsoleCellMessageTest, FromChildIdThroughTheMessage) {
    const CellCase& c = GetParam();
    const ConsoleCell cell = ConsoleCellFromChildId(c.childId);
    EXPECT_EQ(cell, c.expected);
    CaretFact fact;
    fact.kind = CaretFactKind::ConsoleCaret;
    fact.cell = cell;
    // Negative values come back as they went.
    const CaretFactParams params = PackCaretFact(fact);
    EXPECT_EQ(UnpackCaretFact(params.wParam, params.lParam).cell, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ConsoleCellMessageTest, ::testing::ValuesIn(kCells));

}  // namespace
