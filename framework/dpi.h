#pragma once
// The DPI of displays and windows. The program declares itself aware of each monitor's DPI, so
// every coordinate it sees and sets is in physical pixels and each display can have its own
// DPI. The per-monitor functions exist from Windows 8.1 (monitors) and 10 (windows); older
// systems have one DPI for all, read from the screen.
#include <windows.h>

// The DPI of `monitor`; the screen's when the system cannot tell one monitor from another.
UINT MonitorDpi(HMONITOR monitor);
// The DPI of the monitor that holds the largest part of `rc`, or the nearest one.
UINT DpiAtRect(const RECT& rc);
// The DPI of the primary monitor, where the taskbar's notification area is.
UINT PrimaryMonitorDpi();
// The DPI `hwnd` is drawn for.
UINT WindowDpi(HWND hwnd);
// `value` given for 96 DPI, for `dpi`, rounded like the system's MulDiv.
int ScaleForDpi(int value, UINT dpi);
