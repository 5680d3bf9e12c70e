/*
 * Layout names become acronym looks, and a single painter draws each look into an icon stored
 * under the same key.
 */
#include "render/acronym_icon_maps.h"

#include "render/acronym_icon.h"

IconMap DrawTextIcons(const TextLooks& looks, int size) {
    AcronymPainter painter;
    IconMap icons;
    // release() leaves the map entry as sole owner; with get(), the temporary handle would destroy
    // the icon at once.
    for (const auto& [key, look] : looks)
        icons.emplace(key, MapIcon::Owned(painter.Draw(look.text, size, look.textColor, look.background).release()));
    return icons;
}

IconMap DrawAcronymIcons(const LayoutNames& names, int size, DWORD textColor, DWORD background) {
    TextLooks looks;
    for (const auto& [key, name] : names) looks.emplace(key, TextLook{AcronymOf(name), textColor, background});
    return DrawTextIcons(looks, size);
}

IconMap DrawAcronymIcons(const LayoutNames& names, bool large, DWORD textColor, DWORD background) {
    // The conditional yields an int, which selects the overload above; passing `large` itself
    // would recurse endlessly.
    return DrawAcronymIcons(names, large ? 24 : 16, textColor, background);
}
