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

// Keeps the program attached to the console of `processId` for one tracking tick, so that the
// layout query and the geometry read share one attach and detach (each is a round trip to the
// console host, and they are most of what a tick costs with a console in front). The functions
// it hands out find the console attached (or the attach failed, as it did) and leave it so.
class CConsoleTickAttachment {
public:
    // Attaches only when `isConsole` and the system can attach at all.
    CConsoleTickAttachment(const ConsoleFunctions& console, bool isConsole, DWORD processId);
    ~CConsoleTickAttachment();
    CConsoleTickAttachment(const CConsoleTickAttachment&) = delete;
    CConsoleTickAttachment& operator=(const CConsoleTickAttachment&) = delete;

    const ConsoleFunctions& Functions() const { return m_functions; }

private:
    ConsoleFunctions m_console;
    ConsoleFunctions m_functions;
    bool m_bAttached = false;
};
