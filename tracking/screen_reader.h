#pragma once
// The system's screen-reader flag. Applications that see it on report their caret through
// accessibility events, which is how the indicator learns where the caret is; so it stays on
// while the program runs, even when another program switches it off.
#include <windows.h>

// Sets the flag in the user profile at once and tells every window without waiting on any.
void SwitchScreenReader(BOOL on);
bool IsScreenReaderOn();

// A setting changed (WM_SETTINGCHANGE with `wParam`): when it was the screen-reader flag, it is
// now off and tracking has not stopped (`stopEvent` not signalled), switches it on again. True
// when it did.
bool KeepScreenReaderOn(HANDLE stopEvent, WPARAM wParam);
