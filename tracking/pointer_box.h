#pragma once
// The mouse pointer's picture on the screen, in plain integers: the indicator stands beside the
// whole picture, as it stands beside a caret, so that no pointer size covers it.
#include <cstdint>

#include "tracking/screen_rect.h"

// What the system tells of the pointer's picture: the hot spot (the pixel that points, from the
// picture's top-left corner) and the picture's size in pixels.
struct PointerShape {
    int32_t hotX = 0;
    int32_t hotY = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const PointerShape&) const = default;
};

// The shape from a cursor's bitmaps: a colour cursor's height is its colour bitmap's; a
// monochrome cursor has only a mask, whose upper half is the AND mask and lower half the XOR mask.
PointerShape PointerShapeFromBitmaps(int32_t hotX, int32_t hotY, int32_t maskWidth, int32_t maskHeight,
                                     bool hasColour, int32_t colourHeight);

// The picture's rectangle for the pointer at `pointer`. It is never smaller than the system's
// nominal pointer size `nominalWidth` by `nominalHeight` from the picture's corner (a size the
// system may draw a smaller cursor at); a hot spot outside the picture is taken at its edge.
ScreenRect PointerPictureBox(ScreenPoint pointer, const PointerShape& shape, int32_t nominalWidth,
                             int32_t nominalHeight);
