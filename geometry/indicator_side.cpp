/*
 * Scales the indicator's side to a display's DPI in integer arithmetic.
 */
#include "geometry/indicator_side.h"

int32_t ScaledIndicatorSide(bool large, uint32_t dpi) {
    const int64_t base = large ? kIndicatorSideLarge : kIndicatorSideSmall;
    if (dpi == 0) dpi = kBaseDpi;
    // Adding half the divisor rounds to nearest: 16 at 120 gives 1968 / 96 = 20.
    return static_cast<int32_t>((base * dpi + kBaseDpi / 2) / kBaseDpi);
}
