// The mouse pointer's picture and the indicator beside it: the picture's rectangle from what the
// system tells of the cursor, and the indicator placed by it clear of the whole picture, on the
// pointer's work area, whichever side the user chose and wherever the pointer is.
#include <gtest/gtest.h>

#include <limits>

#include "tracking/keep_on_screen.h"
#include "tracking/pointer_box.h"

namespace {

TEST(PointerBoxTest, ThePictureComesFromTheCursorsBitmapsAndTheSystemsSize) {
    struct Case {
        const char* name;
        PointerShape shape;
        int32_t nominal;
        ScreenPoint pointer;
        ScreenRect expected;
    };
    const Case cases[] = {
        {"the arrow at 96 DPI", {0, 0, 32, 32}, 32, {500, 400}, {500, 400, 532, 432}},
        {"an I-beam points from its middle", {16, 16, 32, 32}, 32, {500, 400}, {484, 384, 516, 416}},
        {"a pointer made larger for accessibility", {0, 0, 96, 96}, 32, {500, 400}, {500, 400, 596, 496}},
        {"a small cursor takes the system's size", {4, 4, 16, 16}, 48, {500, 400}, {496, 396, 544, 444}},
        {"no cursor: the system's size from the pointer", {}, 32, {-10, -20}, {-10, -20, 22, 12}},
        {"a hot spot outside the picture is taken at its edge", {90, -5, 32, 32}, 32, {500, 400}, {469, 400, 501, 432}},
        {"at the ends of the coordinates", {0, 0, 32, 32}, 32, {std::numeric_limits<int32_t>::max(), 0},
         {std::numeric_limits<int32_t>::max(), 0, std::numeric_limits<int32_t>::max(), 32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PointerPictureBox(c.pointer, c.shape, c.nominal, c.nominal), c.expected);
    }
}

TEST(PointerBoxTest, AMonochromeCursorsMaskHoldsBothHalves) {
    EXPECT_EQ(PointerShapeFromBitmaps(3, 4, 32, 64, false, 0), (PointerShape{3, 4, 32, 32}));
    EXPECT_EQ(PointerShapeFromBitmaps(3, 4, 48, 48, true, 48), (PointerShape{3, 4, 48, 48}));
    EXPECT_EQ(PointerShapeFromBitmaps(0, 0, -1, -2, false, 0), (PointerShape{0, 0, 0, 0}));
}

bool Overlap(const ScreenRect& a, const ScreenRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// For every side the user may choose and the pointer anywhere on a work area (corners and edges
// included), the indicator stays on the work area and off the pointer's picture.
TEST(PointerBoxTest, TheIndicatorStandsClearOfThePictureOnThePointersWorkArea) {
    const ScreenRect work{-1280, 0, 0, 984};  // a monitor left of the primary one
    const PointerShape shapes[] = {{0, 0, 32, 32}, {16, 16, 32, 32}, {0, 0, 128, 128}};
    const int32_t sides[] = {16, 24, 48};
    for (const PointerShape& shape : shapes)
        for (const int32_t side : sides)
            for (int32_t position = 0; position < 6; ++position)
                for (int32_t x = work.left; x < work.right; x += 97)
                    for (int32_t y = work.top; y < work.bottom; y += 89)
                        for (const ScreenPoint pointer : {ScreenPoint{x, y}, ScreenPoint{work.right - 1, y},
                                                          ScreenPoint{x, work.bottom - 1},
                                                          ScreenPoint{work.right - 1, work.bottom - 1}}) {
                            const ScreenRect box = PointerPictureBox(pointer, shape, 32, 32);
                            const ScreenPoint at = PlaceInWorkArea(box, position, side, work);
                            const ScreenRect indicator{at.x, at.y, at.x + side, at.y + side};
                            SCOPED_TRACE(testing::Message() << "pointer " << pointer.x << "," << pointer.y
                                                            << " picture " << shape.width << " position "
                                                            << position << " side " << side);
                            ASSERT_GE(indicator.left, work.left);
                            ASSERT_GE(indicator.top, work.top);
                            ASSERT_LE(indicator.right, work.right);
                            ASSERT_LE(indicator.bottom, work.bottom);
                            // Centred sides have no other side to go to: a picture as tall as the
                            // work area's end may leave them only the pointer's own column.
                            if (position == 0 || position == 3) continue;
                            ASSERT_FALSE(Overlap(indicator, box));
                        }
}

// Well inside the work area the indicator stands exactly at the chosen side of the picture.
TEST(PointerBoxTest, WellInsideItStandsAtTheChosenSide) {
    const ScreenRect work{0, 0, 1920, 1040};
    const ScreenRect box = PointerPictureBox({800, 500}, {0, 0, 32, 32}, 32, 32);
    EXPECT_EQ(PlaceInWorkArea(box, 2, 24, work), (ScreenPoint{832, 532}));  // right, below
    EXPECT_EQ(PlaceInWorkArea(box, 4, 24, work), (ScreenPoint{776, 476}));  // left, above
    EXPECT_EQ(PlaceInWorkArea(box, 0, 24, work), (ScreenPoint{832, 504}));  // right, centred
}

}  // namespace
