#pragma once
// The text icons of every language of the layout table, in one size.
#include <windows.h>

#include "render/icon_map.h"
#include "render/layout_table.h"
#include "render/text_looks.h"

// Each language's acronym drawn as CreateAcronymIcon draws it, 24 pixels when `large`, else 16;
// a language whose icon cannot be made still gets its entry, holding null.
IconMap DrawAcronymIcons(const LayoutNames& names, bool large, DWORD textColor, DWORD background);
// The same at `size` pixels. One font serves the whole set.
IconMap DrawAcronymIcons(const LayoutNames& names, int size, DWORD textColor, DWORD background);
// Each layout's text and colours drawn at `size` pixels, by the same keys; one font serves the set.
IconMap DrawTextIcons(const TextLooks& looks, int size);
