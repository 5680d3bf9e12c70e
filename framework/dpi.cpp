/*
 * Finds a DPI by asking the most specific source first and stepping down when it is missing or
 * fails: the window, then its monitor, then the whole screen. The newer system functions are
 * looked up by name at run time, so the program still starts where they do not exist. Each lookup
 * runs once and its result, even null, is kept in a function-local static.
 */
#include "framework/dpi.h"

#include "framework/window_dc.h"

namespace {

constexpr UINT kBaseDpi = USER_DEFAULT_SCREEN_DPI;

// MDT_EFFECTIVE_DPI: the DPI the user chose for the monitor, the one windows are scaled by.
constexpr int kEffectiveDpi = 0;
using PfnGetDpiForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
using PfnGetDpiForWindow = UINT(WINAPI*)(HWND);

template <typename Fn>
Fn Resolve(const wchar_t* module, const char* name) {
    HMODULE hModule = GetModuleHandleW(module);
    if (!hModule) hModule = LoadLibraryW(module);  // stays loaded for the process: resolved once
    return hModule ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(hModule, name))) : nullptr;
}

UINT ScreenDpi() {
    ScopedWindowDC screen(nullptr);
    const int dpi = screen.get() ? GetDeviceCaps(screen.get(), LOGPIXELSX) : 0;
    return dpi > 0 ? static_cast<UINT>(dpi) : kBaseDpi;
}

}  // namespace

UINT MonitorDpi(HMONITOR monitor) {
    static const auto getDpiForMonitor = Resolve<PfnGetDpiForMonitor>(L"shcore", "GetDpiForMonitor");
    UINT x = 0, y = 0;
    if (monitor && getDpiForMonitor && SUCCEEDED(getDpiForMonitor(monitor, kEffectiveDpi, &x, &y)) && x > 0)
        return x;
    return ScreenDpi();
}

UINT DpiAtRect(const RECT& rc) {
    return MonitorDpi(MonitorFromRect(&rc, MONITOR_DEFAULTTONEAREST));
}

UINT PrimaryMonitorDpi() {
    return MonitorDpi(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));
}

UINT WindowDpi(HWND hwnd) {
    static const auto getDpiForWindow = Resolve<PfnGetDpiForWindow>(L"user32", "GetDpiForWindow");
    if (getDpiForWindow) {
        // Zero means failure, for instance an invalid handle, and leads on to the monitor.
        if (const UINT dpi = getDpiForWindow(hwnd)) return dpi;
    }
    return MonitorDpi(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST));
}

int ScaleForDpi(int value, UINT dpi) {
    // At 144 DPI a value of 10 becomes 10 * 144 / 96 = 15.
    return MulDiv(value, static_cast<int>(dpi), static_cast<int>(kBaseDpi));
}
