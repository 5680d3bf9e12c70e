#pragma once
// shell_probe.dll: a second shell hook for the tests, installed once below and once above
// layoutwatch's hook in the same chain. The upper one feeds notifications that Wine never sends
// (the keyboard-language one above all) through the real chain, the lower one records what
// layoutwatch passes on.
#include <windows.h>

extern "C" {

enum ProbePosition { kProbeBelow = 0, kProbeAbove = 1 };

// Installs the probe's hook for every thread of the desktop; "below" must come before SetHook,
// "above" after it (the newest hook is called first). 1 when the system accepted it.
int ProbeInstall(int position);
void ProbeRemove();

// At the next window-created notification in process `pid`, the upper hook first passes
// (code, wParam, lParam) on down the chain. Shared by every process that maps this copy.
void ProbeArm(DWORD pid, int code, WPARAM wParam, LPARAM lParam);
int ProbeArmed();

// How often the lower hook saw exactly this notification in this process.
int ProbeCount(int code, WPARAM wParam, LPARAM lParam);

}  // extern "C"

using ProbeInstallFn = decltype(&ProbeInstall);
using ProbeRemoveFn = decltype(&ProbeRemove);
using ProbeArmFn = decltype(&ProbeArm);
using ProbeArmedFn = decltype(&ProbeArmed);
using ProbeCountFn = decltype(&ProbeCount);
