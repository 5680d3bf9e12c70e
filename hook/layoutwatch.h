#pragma once
// layoutwatch.dll: a global shell hook that remembers the keyboard layout switched to last,
// anywhere on the desktop. The program only needs it where consoles cannot be attached to,
// because then a console's layout cannot be asked for directly.
#include <windows.h>

#ifdef LAYOUTWATCH_BUILDING
#define LAYOUTWATCH_API
#else
#define LAYOUTWATCH_API __declspec(dllimport)
#endif

extern "C" {

// Installs the shell hook for every thread of the desktop: 1 when the system accepted it, else 0.
LAYOUTWATCH_API int SetHook();

// Removes the hook installed by any process, if there is one. Always 1.
LAYOUTWATCH_API int UnSetHook();

// The layout handle of the latest keyboard-language notification, in full; 0 before the first.
LAYOUTWATCH_API HKL GetLastLayout();

}  // extern "C"
