#include "render/acronym_icon_maps.h"

#include "render/acronym_icon.h"

IconMap DrawAcronymIcons(const LayoutNames& names, bool large, DWORD textColor, DWORD background) {
    IconMap icons;
    for (const auto& [key, name] : names)
        icons.emplace(key, MapIcon::Owned(CreateAcronymIcon(AcronymOf(name), large, textColor, background).release()));
    return icons;
}
