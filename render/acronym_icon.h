#pragma once
// A layout's two-letter acronym drawn as a 16 or 24 pixel icon with per-pixel alpha.
#include <windows.h>

#include <string>

#include "framework/unique_handle.h"

// `textColor` is a COLORREF (its top byte is ignored); `background` is a COLORREF whose top byte
// is the background's alpha, 0 meaning no background at all. Null when no icon can be made.
UniqueHicon CreateAcronymIcon(const std::wstring& acronym, bool large, DWORD textColor, DWORD background);
