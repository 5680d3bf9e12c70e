#pragma once
// The indicator's side: the 16 and 24 pixel squares of a 96-DPI screen, grown with the display so
// that the picture keeps its size to the eye. Drawing paints at this size and tracking places a
// square of it next to the caret.
#include <cstdint>

inline constexpr int32_t kIndicatorSideSmall = 16;
inline constexpr int32_t kIndicatorSideLarge = 24;

inline constexpr uint32_t kBaseDpi = 96;

// 16 or 24 pixels times dpi / 96, rounded to whole pixels (20/30 at 120, 24/36 at 144, 32/48 at
// 192). A DPI of 0 (none known) counts as 96.
int32_t ScaledIndicatorSide(bool large, uint32_t dpi);
