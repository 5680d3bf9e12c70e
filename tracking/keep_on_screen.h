#pragma once
// The indicator's place around a caret, kept on the display: a place that would leave the work
// area of the caret's monitor is mirrored to the other side of the caret, and what still does
// not fit is pushed back inside.
#include <cstdint>

#include "tracking/screen_rect.h"

// `position` as for IndicatorPosition, `side` the visible square's side in pixels. A caret well
// inside `workArea` gets exactly IndicatorPosition's corner. A "right" place that runs past the
// right edge becomes the matching "left" one when that fits, and the other way round; "above"
// and "below" likewise. Vertical centring has no other side, nor has the caret's own corner:
// those are only pulled inside. A work area smaller than the square keeps the square's top-left
// corner on the area's.
ScreenPoint PlaceInWorkArea(const ScreenRect& caret, int32_t position, int32_t side,
                            const ScreenRect& workArea);
