/*
 * Two caches keyed by side alone: a side's first request fills its entry, and later ones return
 * it, ignoring their other arguments.
 */
#include "render/scaled_icons.h"

#include "render/acronym_icon_maps.h"
#include "render/flag_icon_sides.h"

const IconMap& CScaledIcons::Text(int side, const TextLooks& looks) {
    auto it = m_text.find(side);
    if (it == m_text.end()) it = m_text.emplace(side, DrawTextIcons(looks, side)).first;
    // Adding other sides leaves this reference valid; clearing the text sets ends it.
    return it->second;
}

const IconMap& CScaledIcons::Flags(int side, const LayoutNames& names, const std::wstring& iconFolder,
                                   HINSTANCE resourceModule) {
    auto it = m_flags.find(side);
    if (it == m_flags.end())
        it = m_flags.emplace(side, LoadFlagIconsAtSide(names, iconFolder, side, resourceModule)).first;
    return it->second;
}

std::optional<LayoutId> CScaledIcons::TextIconKey(HICON icon) const {
    if (!icon) return std::nullopt;
    // Compared by handle, so flag icons and icons from elsewhere yield nothing.
    for (const auto& [side, icons] : m_text)
        for (const auto& [key, entry] : icons)
            if (entry.get() == icon) return key;
    return std::nullopt;
}

void CScaledIcons::Clear() {
    m_text.clear();
    m_flags.clear();
}
