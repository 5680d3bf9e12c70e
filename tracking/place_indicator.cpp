#include "tracking/place_indicator.h"

#include "tracking/indicator_position.h"

int PlaceIndicator(HWND indicator, RECT caret, int position, BOOL large) {
    if (!indicator || !IsWindow(indicator)) return 0;
    const ScreenPoint at =
        IndicatorPosition({caret.left, caret.top, caret.right, caret.bottom}, position, large != 0);
    // Raised to the top on every placement (insert-after null), so that a window that came up
    // over the indicator since the last move does not hide it.
    SetWindowPos(indicator, nullptr, at.x, at.y, 0, 0,
                 SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    return 1;
}
