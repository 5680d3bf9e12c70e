/*
 * Launches xdotool to press Caps Lock or move the pointer, and reads back through Win32 what the
 * system made of it. A successful launch says only that the tool was started, so SetCapsLock and
 * MovePointer poll the state they asked for, while PressCapsLock leaves the waiting to its caller.
 * PointerNow combines the cursor's bitmaps, its hot spot and the monitor's DPI into the box the
 * pointer covers.
 */
#include "tests/e2e/e2e_host_input.h"

#include <algorithm>
#include <string>

#include "tests/e2e/e2e_windows.h"
#include "tests/support/host_path.h"

namespace e2e {
namespace {

bool RunXdotool(const std::wstring& arguments) {
    // CreateProcessW may write to its command line, so it gets this string's own buffer rather
    // than a constant.
    std::wstring command = L"\"" + testing_support::HostPath("/usr/bin/xdotool") + L"\" " + arguments;
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    if (pi.hProcess) CloseHandle(pi.hProcess);
    if (pi.hThread) CloseHandle(pi.hThread);
    return true;
}

// Read from the system itself rather than from any code of the program: GetDpiForMonitor
// (Windows 8.1) and GetSystemMetricsForDpi (Windows 10), else the screen's one DPI.
UINT DpiOfMonitorAt(POINT point) {
    using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    // Looked up once; the library is never freed, so the pointer stays valid for later calls.
    static const auto getDpiForMonitor = reinterpret_cast<GetDpiForMonitorFn>(
        reinterpret_cast<void*>(GetProcAddress(LoadLibraryW(L"shcore.dll"), "GetDpiForMonitor")));
    UINT x = 0, y = 0;
    if (getDpiForMonitor &&
        SUCCEEDED(getDpiForMonitor(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), 0 /* effective */, &x, &y)))
        return x;
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return UINT(dpi);
}

int CursorMetric(int index, UINT dpi) {
    using GetSystemMetricsForDpiFn = int(WINAPI*)(int, UINT);
    static const auto forDpi = reinterpret_cast<GetSystemMetricsForDpiFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetSystemMetricsForDpi")));
    return forDpi ? forDpi(index, dpi) : GetSystemMetrics(index);
}

// An absent or unreadable bitmap counts as 0 x 0, which PointerNow then raises to the system's
// cursor size.
SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info{};
    if (!bitmap || !GetObjectW(bitmap, sizeof info, &info)) return {};
    return {info.bmWidth, info.bmHeight};
}

}  // namespace

bool PressCapsLock() { return RunXdotool(L"key Caps_Lock"); }

bool CapsLockOn() { return (GetKeyState(VK_CAPITAL) & 1) != 0; }

bool SetCapsLock(bool on) {
    // The key toggles: pressing it when the state is already right would switch it away.
    if (CapsLockOn() == on) return true;
    return PressCapsLock() && WaitUntil([&] { return CapsLockOn() == on; });
}

bool MovePointer(POINT to) {
    if (!RunXdotool(L"mousemove " + std::to_wstring(to.x) + L" " + std::to_wstring(to.y))) return false;
    return WaitUntil([&] {
        POINT now{};
        return GetCursorPos(&now) && now.x == to.x && now.y == to.y;
    });
}

PointerPicture PointerNow() {
    PointerPicture pointer;
    CURSORINFO info{sizeof info};
    if (GetCursorInfo(&info)) pointer.cursor = info.hCursor;
    GetCursorPos(&pointer.at);
    POINT hotSpot{};
    SIZE size{};
    ICONINFO icon{};
    if (pointer.cursor && GetIconInfo(pointer.cursor, &icon)) {
        hotSpot = {LONG(icon.xHotspot), LONG(icon.yHotspot)};
        // Both bitmaps are measured before they are deleted below. A monochrome cursor with a 32 x
        // 64 mask gives 32 x 32.
        const SIZE mask = BitmapSize(icon.hbmMask);
        // A monochrome cursor's mask holds the AND mask above the XOR mask.
        size = icon.hbmColor ? BitmapSize(icon.hbmColor) : SIZE{mask.cx, mask.cy / 2};
        // GetIconInfo creates these bitmaps for the caller, so each call would leak them if they
        // were not deleted here.
        if (icon.hbmColor) DeleteObject(icon.hbmColor);
        if (icon.hbmMask) DeleteObject(icon.hbmMask);
    }
    const UINT dpi = DpiOfMonitorAt(pointer.at);
    size.cx = std::max<LONG>(size.cx, CursorMetric(SM_CXCURSOR, dpi));
    size.cy = std::max<LONG>(size.cy, CursorMetric(SM_CYCURSOR, dpi));
    // With the pointer at (100, 80), hot spot (4, 2) and a 24 x 24 picture where the system size
    // is 32 x 32, the box is (96, 78) to (128, 110).
    pointer.box.left = pointer.at.x - hotSpot.x;
    pointer.box.top = pointer.at.y - hotSpot.y;
    pointer.box.right = pointer.box.left + size.cx;
    pointer.box.bottom = pointer.box.top + size.cy;
    return pointer;
}

RECT WorkAreaAt(POINT point) {
    // A point outside all monitors gets the work area of the nearest one.
    MONITORINFO info{sizeof info};
    GetMonitorInfoW(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), &info);
    return info.rcWork;
}

}  // namespace e2e
