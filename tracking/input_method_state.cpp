/*
 * Finds the IME window serving another window's thread and questions it with time-limited
 * messages. The handle from DefaultImeWindowOf can go straight into ReadInputMethodState, which
 * turns null into no state.
 */
#include "tracking/input_method_state.h"

#include <imm.h>

#include <cwchar>
#include <iterator>

namespace {

constexpr WPARAM kGetConversionMode = 0x0001;  // IMC_GETCONVERSIONMODE
constexpr WPARAM kGetOpenStatus = 0x0005;      // IMC_GETOPENSTATUS

BOOL CALLBACK FindImeWindow(HWND hwnd, LPARAM param) {
    // A longer class name is cut to seven characters, so it still cannot compare equal to the
    // three-letter name.
    wchar_t className[8] = {};
    if (GetClassNameW(hwnd, className, static_cast<int>(std::size(className))) && wcscmp(className, L"IME") == 0) {
        *reinterpret_cast<HWND*>(param) = hwnd;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HWND DefaultImeWindowOf(HWND window) {
    if (const HWND ime = ImmGetDefaultIMEWnd(window)) return ime;
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    if (!thread) return nullptr;
    HWND ime = nullptr;
    EnumThreadWindows(thread, FindImeWindow, reinterpret_cast<LPARAM>(&ime));
    return ime;
}

std::optional<InputMethodState> ReadInputMethodState(HWND ime, DWORD timeoutMs) {
    if (!ime) return std::nullopt;
    DWORD_PTR open = 0;
    DWORD_PTR conversion = 0;
    // The two questions wait one after the other, so a slow window can hold the caller for about
    // twice timeoutMs.
    if (!SendMessageTimeoutW(ime, WM_IME_CONTROL, kGetOpenStatus, 0, SMTO_ABORTIFHUNG, timeoutMs, &open))
        return std::nullopt;
    // Closed is Latin letters whatever the mode.
    if (!open) return InputMethodState{false, 0};
    if (!SendMessageTimeoutW(ime, WM_IME_CONTROL, kGetConversionMode, 0, SMTO_ABORTIFHUNG, timeoutMs,
                             &conversion))
        return std::nullopt;
    return InputMethodState{open != 0, static_cast<uint32_t>(conversion)};
}
