#pragma once
// The console functions that are looked up at run time: AttachConsole is missing on old
// systems, and where it is, consoles are asked directly instead of through the shell hook.
#include <windows.h>

using PfnGetConsoleKeyboardLayoutNameW = BOOL(WINAPI*)(LPWSTR);
using PfnAttachConsole = BOOL(WINAPI*)(DWORD);
using PfnFreeConsole = BOOL(WINAPI*)();

struct ConsoleFunctions {
    PfnAttachConsole attach = nullptr;  // null: the system cannot attach to consoles
    PfnFreeConsole free = nullptr;
    PfnGetConsoleKeyboardLayoutNameW layoutName = nullptr;
};
