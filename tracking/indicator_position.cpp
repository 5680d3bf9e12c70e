#include "tracking/indicator_position.h"

ScreenPoint IndicatorPosition(const ScreenRect& caret, int32_t position, bool large) {
    return IndicatorPosition(caret, position, large ? kIndicatorSideLarge : kIndicatorSideSmall);
}

ScreenPoint IndicatorPosition(const ScreenRect& caret, int32_t position, int32_t sidePixels) {
    const int64_t side = sidePixels;
    const int64_t height = int64_t{caret.bottom} - caret.top;
    // Truncating toward zero puts the odd pixel of an uneven difference below the indicator,
    // whichever of the two is taller.
    const int64_t centring = (side - height) / 2;
    const int64_t rightX = caret.right;
    const int64_t leftX = int64_t{caret.left} - side;
    int64_t x = caret.left;
    int64_t y = caret.top;
    switch (position) {
    case 0: x = rightX; y = caret.top - centring; break;
    case 1: x = rightX; y = caret.top - side; break;
    case 2: x = rightX; y = caret.bottom; break;
    case 3: x = leftX; y = caret.top - centring; break;
    case 4: x = leftX; y = caret.top - side; break;
    case 5: x = leftX; y = caret.bottom; break;
    default: break;
    }
    // Window positions are 32-bit; a caret near the ends of that range wraps like the system's
    // own coordinate arithmetic instead of being undefined.
    return {static_cast<int32_t>(static_cast<uint32_t>(x)),
            static_cast<int32_t>(static_cast<uint32_t>(y))};
}
