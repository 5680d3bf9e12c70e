#pragma once
// The Caps Lock toggle as the user types with it, whichever program has the keyboard.
#include <windows.h>

// Asked on the calling thread, which gets no keyboard input of its own; never waits on another
// thread or process.
bool IsCapsLockOn();
