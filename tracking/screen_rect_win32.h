#pragma once
// Screen rectangles between the plain tracking code and the system's RECT.
#include <windows.h>

#include "tracking/screen_rect.h"

inline ScreenRect ToScreenRect(const RECT& rc) { return {rc.left, rc.top, rc.right, rc.bottom}; }
inline RECT ToRect(const ScreenRect& rc) { return {rc.left, rc.top, rc.right, rc.bottom}; }
