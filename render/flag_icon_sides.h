#pragma once
// Flag icons at the sides a scaled display needs (20, 30, 36, ... pixels). A side the file holds
// is taken as drawn; a missing one is shrunk from the next larger image with an area filter
// (render/picture_downscale.h) instead of the system's stretch; a file with only smaller images
// is left to the system to enlarge.
#include <windows.h>

#include <string>
#include <vector>

#include "render/icon_map.h"
#include "render/layout_table.h"

// The sides of the square images an .ico file holds, ascending; empty when it is no icon file.
std::vector<int> IconFileSides(const std::wstring& file);

// One icon of `side` pixels for every language of `names`, from iconFolder + name + ".ico"; the
// program's question mark (resource IDI_UNKNOWN_FLAG of `resourceModule`), drawn at that side,
// stands in where a file gives none. Every icon belongs to the map.
IconMap LoadFlagIconsAtSide(const LayoutNames& names, const std::wstring& iconFolder, int side,
                            HINSTANCE resourceModule);
