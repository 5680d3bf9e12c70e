#pragma once
// The names the settings dialog lists the installed keyboard layouts by.
#include <windows.h>

#include <map>
#include <span>
#include <string>

#include "settings/layout_look.h"

// "Language: layout" from the system's locale and keyboard layout data ("English (United States):
// United States-Dvorak"), the language alone when the system has no name for the layout. Of two
// layouts that would read alike, each gets its id in parentheses.
std::map<LayoutId, std::wstring> LayoutDisplayNames(std::span<const LayoutId> layouts);
