// The hook procedure runs inside whichever process the system delivers a shell notification to,
// so what it learns has to live in a section that every process mapping this image shares.
#include "hook/layoutwatch.h"

#include <atomic>

// The shared section must hold initialised data: uninitialised (bss) sections are never shared.
#define LAYOUTWATCH_SHARED __attribute__((section(".OrvaneQ"), shared))

LAYOUTWATCH_SHARED HHOOK g_hShellHook = nullptr;
LAYOUTWATCH_SHARED HKL g_hklLastLayout = nullptr;

HINSTANCE g_hInstance = nullptr;

namespace {

// Readers in other processes may look at any moment: one aligned pointer-sized store or load
// each, so a reader sees either the old handle or the new one, never half of each.
template <typename T>
T LoadShared(T& value) {
    return std::atomic_ref<T>(value).load(std::memory_order_relaxed);
}

template <typename T>
void StoreShared(T& value, T newValue) {
    std::atomic_ref<T>(value).store(newValue, std::memory_order_relaxed);
}

LRESULT CALLBACK ShellHookProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HSHELL_LANGUAGE) StoreShared(g_hklLastLayout, reinterpret_cast<HKL>(lParam));
    return CallNextHookEx(LoadShared(g_hShellHook), code, wParam, lParam);
}

}  // namespace

extern "C" int SetHook() {
    HHOOK hook = SetWindowsHookExW(WH_SHELL, ShellHookProc, g_hInstance, 0);
    StoreShared(g_hShellHook, hook);
    return hook != nullptr ? 1 : 0;
}

extern "C" int UnSetHook() {
    if (HHOOK hook = LoadShared(g_hShellHook)) {
        UnhookWindowsHookEx(hook);
        StoreShared(g_hShellHook, HHOOK{});
    }
    return 1;
}

extern "C" HKL GetLastLayout() {
    return LoadShared(g_hklLastLayout);
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) g_hInstance = instance;
    return TRUE;
}
