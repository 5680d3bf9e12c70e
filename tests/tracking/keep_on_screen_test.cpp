// The indicator's side on displays of other DPIs, and its place kept inside the work area of the
// caret's monitor: mirrored at each edge, clamped when nothing fits, and untouched when the caret
// is well inside.
#include <gtest/gtest.h>

#include "tracking/indicator_position.h"
#include "geometry/indicator_side.h"
#include "tracking/keep_on_screen.h"

namespace {

TEST(ScaledIndicatorSideTest, GrowsWithTheDisplayInWholePixels) {
    struct Case {
        uint32_t dpi;
        int32_t small, large;
    };
    const Case cases[] = {{96, 16, 24},  {120, 20, 30}, {144, 24, 36}, {168, 28, 42},
                          {192, 32, 48}, {0, 16, 24},   {108, 18, 27}, {132, 22, 33}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " DPI");
        EXPECT_EQ(ScaledIndicatorSide(false, c.dpi), c.small);
        EXPECT_EQ(ScaledIndicatorSide(true, c.dpi), c.large);
    }
}

struct PlaceCase {
    const char* name;
    ScreenRect caret;
    int32_t position;
    int32_t side;
    ScreenRect work;
    ScreenPoint expected;
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

// A 1920 x 1040 work area at the origin (a taskbar below), a second monitor left of it and one
// above it, both in negative coordinates.
constexpr ScreenRect kPrimary{0, 0, 1920, 1040};
constexpr ScreenRect kLeftMonitor{-1280, 0, 0, 984};
constexpr ScreenRect kAboveMonitor{0, -1200, 1920, 0};
constexpr ScreenRect kInside{100, 200, 101, 216};

const PlaceCase kCases[] = {
    // Well inside: exactly the places of the position table, at every side.
    {"inside right centred", kInside, 0, 16, kPrimary, {101, 200}},
    {"inside right above", kInside, 1, 16, kPrimary, {101, 184}},
    {"inside right below", kInside, 2, 16, kPrimary, {101, 216}},
    {"inside left centred", kInside, 3, 16, kPrimary, {84, 200}},
    {"inside left above", kInside, 4, 16, kPrimary, {84, 184}},
    {"inside left below", kInside, 5, 16, kPrimary, {84, 216}},
    {"inside fallback", kInside, 7, 24, kPrimary, {100, 200}},
    {"inside large at 144 DPI", kInside, 4, 36, kPrimary, {64, 164}},
    {"inside centred at 192 DPI", kInside, 0, 32, kPrimary, {101, 192}},
    // Touching an edge exactly still fits.
    {"flush with the right edge", {1895, 500, 1896, 516}, 2, 24, kPrimary, {1896, 516}},
    {"flush with the left edge", {24, 500, 25, 516}, 3, 24, kPrimary, {0, 496}},
    // Mirrored at each edge of the primary monitor.
    {"right edge: right becomes left", {1910, 500, 1911, 516}, 2, 16, kPrimary, {1894, 516}},
    {"left edge: left becomes right", {3, 500, 4, 516}, 5, 16, kPrimary, {4, 516}},
    {"top edge: above becomes below", {500, 5, 501, 21}, 1, 16, kPrimary, {501, 21}},
    {"bottom edge: below becomes above", {500, 1030, 501, 1046}, 2, 16, kPrimary, {501, 1014}},
    {"top-left corner: both mirrored", {2, 4, 3, 20}, 4, 24, kPrimary, {3, 20}},
    {"bottom-right corner: both mirrored", {1910, 1030, 1911, 1038}, 2, 24, kPrimary, {1886, 1006}},
    // Vertical centring and the caret's own corner have no mirror: they are pulled inside.
    {"centred, top edge", {500, 0, 501, 8}, 0, 24, kPrimary, {501, 0}},
    {"right centred, right edge: left centred", {1915, 300, 1916, 316}, 0, 16, kPrimary, {1899, 300}},
    {"fallback at the bottom-right corner", {1915, 1035, 1916, 1051}, -1, 16, kPrimary, {1904, 1024}},
    // A caret on a monitor left of or above the primary one, in negative coordinates.
    {"left monitor, inside", {-600, 300, -599, 316}, 3, 16, kLeftMonitor, {-616, 300}},
    {"left monitor, left edge", {-1279, 300, -1278, 316}, 4, 16, kLeftMonitor, {-1278, 284}},
    {"left monitor, right edge", {-5, 300, -4, 316}, 2, 24, kLeftMonitor, {-29, 316}},
    {"left monitor, bottom edge", {-600, 980, -599, 996}, 5, 16, kLeftMonitor, {-616, 964}},
    {"above monitor, top edge", {300, -1195, 301, -1179}, 1, 16, kAboveMonitor, {301, -1179}},
    {"above monitor, bottom edge", {300, -10, 301, -2}, 2, 16, kAboveMonitor, {301, -26}},
    // A caret taller than the room on both sides: the mirror does not fit either, so the
    // original place is clamped.
    {"tall caret, neither above nor below fits", {500, 10, 501, 1035}, 1, 24, kPrimary, {501, 0}},
    {"tall caret, below clamped", {500, 10, 501, 1035}, 2, 24, kPrimary, {501, 1016}},
    // A monitor smaller than the indicator keeps the square's top-left corner on its own.
    {"monitor smaller than the indicator", {5, 5, 6, 15}, 2, 48, {0, 0, 20, 30}, {0, 0}},
    {"small monitor, negative", {-15, -25, -14, -15}, 3, 48, {-20, -30, 0, 0}, {-20, -30}},
};

class PlaceInWorkAreaTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceInWorkAreaTest, TopLeftCorner) {
    const PlaceCase& c = GetParam();
    EXPECT_EQ(PlaceInWorkArea(c.caret, c.position, c.side, c.work), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, PlaceInWorkAreaTest, ::testing::ValuesIn(kCases));

TEST(PlaceInWorkAreaTest, InsideAtOneHundredPercentIsThePositionTable) {
    // Every position and both sizes for a caret in the middle of the screen.
    for (int32_t position = -1; position <= 7; ++position)
        for (bool large : {false, true}) {
            SCOPED_TRACE(testing::Message() << "position " << position << " large " << large);
            EXPECT_EQ(PlaceInWorkArea({960, 500, 962, 519}, position, ScaledIndicatorSide(large, 96), kPrimary),
                      IndicatorPosition(ScreenRect{960, 500, 962, 519}, position, large));
        }
}

}  // namespace
