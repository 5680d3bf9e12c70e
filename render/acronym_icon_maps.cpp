/*
 * Turns a layout table into a map of drawn icons under the same keys.
 */
#include "render/acronym_icon_maps.h"

#include "render/acronym_icon.h"

IconMap DrawAcronymIcons(const LayoutNames& names, int size, DWORD textColor, DWORD background) {
    AcronymPainter painter;
    IconMap icons;
    // release() empties the temporary wrapper, whose destructor would otherwise destroy the icon
    // the map now holds.
    for (const auto& [key, name] : names)
        icons.emplace(key, MapIcon::Owned(painter.Draw(AcronymOf(name), size, textColor, background).release()));
    return icons;
}

IconMap DrawAcronymIcons(const LayoutNames& names, bool large, DWORD textColor, DWORD background) {
    return DrawAcronymIcons(names, large ? 24 : 16, textColor, background);
}
