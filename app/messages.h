#pragma once
// The main dialog's private messages (all posted, never sent) and the quit code that rebuilds it.
#include <windows.h>

// wParam low word: the interface language chosen in the settings dialog.
inline constexpr UINT UM_SET_UI_LANGUAGE = 0x0C01;
// wParam low word: caret column, lParam low word: caret row, both signed.
inline constexpr UINT UM_CONSOLE_CARET = 0x0C02;
// wParam: left and top, lParam: width and height, each a signed 16-bit field (low word first).
inline constexpr UINT UM_CARET_RECT = 0x0C03;
inline constexpr UINT UM_HIDE_INDICATOR = 0x0C04;

// The quit code after which the entry point builds the main dialog again (a new interface
// language) and reopens the settings dialog.
inline constexpr int RESTART_EXIT_CODE = 763;
