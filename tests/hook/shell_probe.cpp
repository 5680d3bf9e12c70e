/*
 * Two WH_SHELL hook procedures, which ProbeInstall puts into the chain one at a time. BelowProc
 * records calls in an array private to its process, and ProbeCount searches that array. ProbeArm
 * fills variables shared between processes; AboveProc, running in the process they name, claims
 * them once and sends the armed call down the chain ahead of the window-created one.
 */
#include "tests/hook/shell_probe.h"

#include <array>
#include <atomic>

#define PROBE_SHARED __attribute__((section(".probe"), shared))

// The arming is shared so that the test process can aim an injection at a helper process.
PROBE_SHARED LONG g_armed = 0;
PROBE_SHARED DWORD g_armedPid = 0;
PROBE_SHARED int g_armedCode = 0;
PROBE_SHARED WPARAM g_armedWParam = 0;
PROBE_SHARED LPARAM g_armedLParam = 0;

namespace {

HINSTANCE g_instance = nullptr;
HHOOK g_below = nullptr;
HHOOK g_above = nullptr;

struct Seen {
    int code;
    WPARAM wParam;
    LPARAM lParam;
};
// Written and read only by the hooked thread of this process.
std::array<Seen, 4096> g_seen;
size_t g_seenCount = 0;

LRESULT CALLBACK BelowProc(int code, WPARAM wParam, LPARAM lParam) {
    // Once 4096 calls are held, later ones are still passed on but no longer counted.
    if (g_seenCount < g_seen.size()) g_seen[g_seenCount++] = {code, wParam, lParam};
    return CallNextHookEx(g_below, code, wParam, lParam);
}

LRESULT CALLBACK AboveProc(int code, WPARAM wParam, LPARAM lParam) {
    // The process is compared first, so a hook running elsewhere leaves the arming alone. Swapping
    // 1 for 0 then lets a single thread win: one arming, one injected call.
    if (code == HSHELL_WINDOWCREATED && g_armedPid == GetCurrentProcessId() &&
        InterlockedCompareExchange(&g_armed, 0, 1) == 1) {
        CallNextHookEx(g_above, g_armedCode, g_armedWParam, g_armedLParam);
    }
    return CallNextHookEx(g_above, code, wParam, lParam);
}

}  // namespace

extern "C" int ProbeInstall(int position) {
    HHOOK& slot = position == kProbeAbove ? g_above : g_below;
    slot = SetWindowsHookExW(WH_SHELL, position == kProbeAbove ? AboveProc : BelowProc, g_instance, 0);
    return slot != nullptr ? 1 : 0;
}

extern "C" void ProbeRemove() {
    for (HHOOK* slot : {&g_above, &g_below}) {
        if (*slot) UnhookWindowsHookEx(*slot);
        *slot = nullptr;
    }
}

extern "C" void ProbeArm(DWORD pid, int code, WPARAM wParam, LPARAM lParam) {
    g_armedPid = pid;
    g_armedCode = code;
    g_armedWParam = wParam;
    g_armedLParam = lParam;
    // Set last, so that a hook which takes the arming finds all four values in place.
    InterlockedExchange(&g_armed, 1);
}

extern "C" int ProbeArmed() {
    return InterlockedCompareExchange(&g_armed, 0, 0);
}

extern "C" int ProbeCount(int code, WPARAM wParam, LPARAM lParam) {
    int count = 0;
    for (size_t i = 0; i < g_seenCount; ++i) {
        const Seen& s = g_seen[i];
        if (s.code == code && s.wParam == wParam && s.lParam == lParam) ++count;
    }
    return count;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) g_instance = instance;
    return TRUE;
}
