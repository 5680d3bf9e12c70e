#pragma once
// A memory device context that matches the screen, for drawing into bitmaps.
#include <windows.h>

#include "framework/unique_handle.h"

inline UniqueHdc CreateScreenCompatibleDC() {
    UniqueHdc dc;
    if (HDC screen = GetDC(nullptr)) {
        dc.reset(CreateCompatibleDC(screen));
        ReleaseDC(nullptr, screen);
    }
    return dc;
}
