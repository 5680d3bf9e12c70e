#include "tracking/place_indicator.h"

#include "tracking/indicator_position.h"
#include "tracking/keep_on_screen.h"

int PlaceIndicator(HWND indicator, RECT caret, int position, int side, const POINT* onMonitorOf) {
    if (!indicator || !IsWindow(indicator)) return 0;
    const ScreenRect rc{caret.left, caret.top, caret.right, caret.bottom};
    ScreenPoint at = IndicatorPosition(rc, position, side);
    MONITORINFO mi{sizeof(mi)};
    const HMONITOR monitor = onMonitorOf ? MonitorFromPoint(*onMonitorOf, MONITOR_DEFAULTTONEAREST)
                                         : MonitorFromRect(&caret, MONITOR_DEFAULTTONEAREST);
    if (GetMonitorInfoW(monitor, &mi)) {
        const RECT& work = mi.rcWork;
        at = PlaceInWorkArea(rc, position, side, {work.left, work.top, work.right, work.bottom});
    }
    // Shown at that place already with no window above it: raising it would change nothing, and
    // would still cost a trip through the window system on every tick while a console is in
    // front.
    RECT now{};
    if (IsWindowVisible(indicator) && GetWindowRect(indicator, &now) && now.left == at.x &&
        now.top == at.y && GetTopWindow(nullptr) == indicator)
        return 1;
    // Raised to the top on every placement (insert-after null), so that a window that came up
    // over the indicator since the last move does not hide it.
    SetWindowPos(indicator, nullptr, at.x, at.y, 0, 0,
                 SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    return 1;
}
