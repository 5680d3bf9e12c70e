#pragma once
// Where the indicator's top-left corner goes for a caret: six places around it, chosen by the
// user, and the caret's own corner for any other choice.
#include <cstdint>

#include "geometry/indicator_side.h"
#include "tracking/screen_rect.h"

// `position`: 0 right centred, 1 right above, 2 right below, 3 left centred, 4 left above,
// 5 left below; anything else puts the indicator on the caret's top-left corner.
ScreenPoint IndicatorPosition(const ScreenRect& caret, int32_t position, bool large);
// The same places for a square of `side` pixels (the sides above scaled for a display's DPI).
ScreenPoint IndicatorPosition(const ScreenRect& caret, int32_t position, int32_t side);
