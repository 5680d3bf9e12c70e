#pragma once
// Asking the input method of another application's window for its open status and conversion
// mode, through the default IME window of the window's thread, with a short time-out.
#include <windows.h>

#include <cstdint>
#include <optional>

// The window events of input method windows (Windows 8 and later; the headers give them only
// for builds that require Windows 8).
inline constexpr DWORD kEventImeShow = 0x8027;
inline constexpr DWORD kEventImeHide = 0x8028;
inline constexpr DWORD kEventImeChange = 0x8029;

// How long an input method window gets to answer each of the two questions.
inline constexpr DWORD kInputMethodAnswerMs = 50;

struct InputMethodState {
    bool open = false;
    uint32_t conversion = 0;  // IME_CMODE_* bits
    bool operator==(const InputMethodState&) const = default;
};

// The default IME window of `window`'s thread: ImmGetDefaultIMEWnd, else (where that gives
// nothing for another process's window) the thread's window of class "IME".
HWND DefaultImeWindowOf(HWND window);

// The state of the input method whose IME window is `ime` (WM_IME_CONTROL, IMC_GETOPENSTATUS
// and IMC_GETCONVERSIONMODE, each sent with a time-out); none when it does not answer in time.
// Closed, the conversion mode is not asked.
std::optional<InputMethodState> ReadInputMethodState(HWND ime, DWORD timeoutMs = kInputMethodAnswerMs);
