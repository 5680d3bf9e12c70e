// Where the indicator goes around a caret, for every position and both sizes.
#include <gtest/gtest.h>

#include "tracking/indicator_position.h"

namespace {

struct PositionCase {
    const char* name;
    ScreenRect caret;
    int32_t position;
    bool large;
    ScreenPoint expected;
};

void PrintTo(const PositionCase& c, std::ostream* os) { *os << c.name; }

// The caret 100,200 to 101,216 is 16 pixels high: the small indicator centres on it exactly.
constexpr ScreenRect kCaret{100, 200, 101, 216};

const PositionCase kCases[] = {
    {"small right centred", kCaret, 0, false, {101, 200}},
    {"small right above", kCaret, 1, false, {101, 184}},
    {"small right below", kCaret, 2, false, {101, 216}},
    {"small left centred", kCaret, 3, false, {84, 200}},
    {"small left above", kCaret, 4, false, {84, 184}},
    {"small left below", kCaret, 5, false, {84, 216}},
    // The large indicator: left positions 8 further left, above 8 further up, centred 4 up.
    {"large right centred", kCaret, 0, true, {101, 196}},
    {"large right above", kCaret, 1, true, {101, 176}},
    {"large right below", kCaret, 2, true, {101, 216}},
    {"large left centred", kCaret, 3, true, {76, 196}},
    {"large left above", kCaret, 4, true, {76, 176}},
    {"large left below", kCaret, 5, true, {76, 216}},
    // Any other choice: on the caret's top-left corner, whatever the size.
    {"fallback 6 small", kCaret, 6, false, {100, 200}},
    {"fallback -1 small", kCaret, -1, false, {100, 200}},
    {"fallback 6 large", kCaret, 6, true, {100, 200}},
    {"fallback minimum int", kCaret, INT32_MIN, true, {100, 200}},
    // Centring truncates toward zero: (16 - 19) / 2 is -1, not -2.
    {"odd caret taller than small", {100, 200, 101, 219}, 0, false, {101, 201}},
    {"odd caret taller, left", {100, 200, 101, 219}, 3, false, {84, 201}},
    {"odd caret shorter than large", {100, 200, 101, 219}, 0, true, {101, 198}},
    {"tall caret small", {100, 200, 101, 230}, 0, false, {101, 207}},
    {"tall caret large", {100, 200, 101, 230}, 3, true, {76, 203}},
    // A caret with no height centres the indicator on its top edge.
    {"flat caret", {10, 10, 11, 10}, 0, false, {11, 2}},
    // The caret's width plays no part but its right edge does.
    {"wide caret right", {100, 200, 140, 216}, 2, false, {140, 216}},
    {"wide caret left", {100, 200, 140, 216}, 5, false, {84, 216}},
    // Nothing is clamped to a screen.
    {"left edge of the screen", {0, 0, 1, 16}, 4, true, {-24, -24}},
    {"negative screen coordinates", {-300, -50, -299, -34}, 3, false, {-316, -50}},
};

class IndicatorPositionTest : public ::testing::TestWithParam<PositionCase> {};

TEST_P(IndicatorPositionTest, TopLeftCorner) {
    const PositionCase& c = GetParam();
    EXPECT_EQ(IndicatorPosition(c.caret, c.position, c.large), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, IndicatorPositionTest, ::testing::ValuesIn(kCases));

}  // namespace
