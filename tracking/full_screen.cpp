#include "tracking/full_screen.h"

namespace {

// QUNS_BUSY, QUNS_RUNNING_D3D_FULL_SCREEN and QUNS_PRESENTATION_MODE of <shellapi.h>.
constexpr int kShellBusy = 2;
constexpr int kShellD3dFullScreen = 3;
constexpr int kShellPresentation = 4;

}  // namespace

bool CoversMonitor(const ScreenRect& window, const ScreenRect& monitor) {
    // An empty monitor rectangle (no monitor found) is covered by nothing.
    if (monitor.right <= monitor.left || monitor.bottom <= monitor.top) return false;
    return window.left <= monitor.left && window.top <= monitor.top && window.right >= monitor.right &&
           window.bottom >= monitor.bottom;
}

bool IsFullScreenShellState(int state) {
    return state == kShellBusy || state == kShellD3dFullScreen || state == kShellPresentation;
}
