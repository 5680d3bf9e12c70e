#pragma once
// The main dialog's private messages (all posted, never sent) and the quit code that rebuilds it.
#include <windows.h>

#include "tracking/tracking_messages.h"

// wParam low word: the interface language chosen in the settings dialog.
inline constexpr UINT UM_SET_UI_LANGUAGE = 0x0C01;

// The quit code after which the entry point builds the main dialog again (a new interface
// language) and reopens the settings dialog.
inline constexpr int RESTART_EXIT_CODE = 763;
