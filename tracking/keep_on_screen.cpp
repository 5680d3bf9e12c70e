#include "tracking/keep_on_screen.h"

#include "tracking/indicator_position.h"

namespace {

enum class Side { kNone, kFirst, kSecond };

// Which of the two alternatives `position` picks on each axis: horizontally right (first) or
// left (second); vertically above (first) or below (second). Centred places and unknown ones
// have no alternative.
Side Horizontal(int32_t position) {
    if (position >= 0 && position <= 2) return Side::kFirst;
    if (position >= 3 && position <= 5) return Side::kSecond;
    return Side::kNone;
}

Side Vertical(int32_t position) {
    if (position == 1 || position == 4) return Side::kFirst;
    if (position == 2 || position == 5) return Side::kSecond;
    return Side::kNone;
}

bool Fits(int64_t start, int64_t side, int64_t low, int64_t high) {
    return start >= low && start + side <= high;
}

// `primary` and `mirrored` are the two places on one axis; the mirrored one is taken only when
// the primary one leaves [low, high) and the mirrored one stays inside.
int64_t Choose(int64_t primary, int64_t mirrored, int64_t side, int64_t low, int64_t high) {
    if (Fits(primary, side, low, high)) return primary;
    return Fits(mirrored, side, low, high) ? mirrored : primary;
}

// Pulled back inside; the low edge wins when the area is narrower than the square.
int64_t Clamp(int64_t start, int64_t side, int64_t low, int64_t high) {
    if (start + side > high) start = high - side;
    if (start < low) start = low;
    return start;
}

}  // namespace

ScreenPoint PlaceInWorkArea(const ScreenRect& caret, int32_t position, int32_t side,
                            const ScreenRect& workArea) {
    const ScreenPoint at = IndicatorPosition(caret, position, side);
    const Side horizontal = Horizontal(position);
    const Side vertical = Vertical(position);
    const int64_t right = caret.right;
    const int64_t left = int64_t{caret.left} - side;
    const int64_t above = int64_t{caret.top} - side;
    const int64_t below = caret.bottom;

    int64_t x = at.x;
    int64_t y = at.y;
    if (horizontal != Side::kNone)
        x = Choose(x, horizontal == Side::kFirst ? left : right, side, workArea.left, workArea.right);
    if (vertical != Side::kNone)
        y = Choose(y, vertical == Side::kFirst ? below : above, side, workArea.top, workArea.bottom);
    x = Clamp(x, side, workArea.left, workArea.right);
    y = Clamp(y, side, workArea.top, workArea.bottom);
    return {static_cast<int32_t>(x), static_cast<int32_t>(y)};
}
