#pragma once
// The text icons of every language of the layout table, in one size.
#include <windows.h>

#include "render/icon_map.h"
#include "render/layout_table.h"

// Each language's acronym drawn by CreateAcronymIcon; a language whose icon cannot be made still
// gets its entry, holding null.
IconMap DrawAcronymIcons(const LayoutNames& names, bool large, DWORD textColor, DWORD background);
