#pragma once
// How the test driver asks questions that only the process owning a window can answer. Wine
// keeps menus and tooltip tools in the owner's memory (a menu handle from another process reads
// as invalid there), so the driver installs a global WH_CALLWNDPROC hook from e2e_probe.dll,
// which Wine loads into the owner, and sends the owner's window the probe message. The hook
// answers with WM_COPYDATA to the driver's reply window.
#include <windows.h>

namespace e2e_probe {

// wParam: the driver's reply window; lParam: one of the requests below.
inline constexpr wchar_t kProbeMessageName[] =
    L"OrvaneE2E.Probe.{6f0d7f8e-2b1a-4c55-9e3b-5a1d2c7e9f41}";

enum Request : LPARAM {
    // Sent to a popup menu window (class "#32768"): one line per item of its menu,
    // "id<TAB>state<TAB>type<TAB>text".
    kMenuItems = 1,
    // Sent to a tooltip control: one line per tool,
    // "owner window<TAB>tool id<TAB>left,top,right,bottom<TAB>text".
    kTooltipTools = 2,
};

}  // namespace e2e_probe
