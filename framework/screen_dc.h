#pragma once
// A memory device context that matches the screen, for drawing into bitmaps.
#include <windows.h>

#include "framework/unique_handle.h"
#include "framework/window_dc.h"

inline UniqueHdc CreateScreenCompatibleDC() {
    ScopedWindowDC screen(nullptr);
    return UniqueHdc(screen.get() ? CreateCompatibleDC(screen.get()) : nullptr);
}
