#pragma once
// What the text icon of each installed keyboard layout shows: its label and colours, keyed by the
// full layout id, so that two layouts of one language can look different.
#include <windows.h>

#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "render/icon_map.h"
#include "render/layout_table.h"
#include "settings/layout_look.h"

struct TextLook {
    std::wstring text;
    DWORD textColor = 0;   // COLORREF, top byte ignored
    DWORD background = 0;  // COLORREF, alpha in the top byte
    bool operator==(const TextLook&) const = default;
};
using TextLooks = std::map<LayoutId, TextLook>;

// The id of a layout value (HKL, console layout or bare language id): its low 32 bits.
inline LayoutId LayoutIdOf(UINT_PTR layoutValue) { return static_cast<LayoutId>(layoutValue); }

// One entry per layout of `layouts`: the user's label where there is one, else the acronym of its
// language's name in `names`; each colour the layout's own where there is one, else the common one.
TextLooks BuildTextLooks(std::span<const LayoutId> layouts, const LayoutNames& names, const LayoutLooks& looks,
                         DWORD commonText, DWORD commonBackground);

// The key of `keys` that stands for `layoutValue`: the same id, else (a layout not installed
// when the keys were made, or a value that names only a language, as a console's layout or a
// bare language id does) the layout of that language whose layout word is the language itself,
// else the lowest key of the language; nothing for a language it has no key of.
template <typename Map>
std::optional<LayoutId> KeyForLayout(const Map& keys, UINT_PTR layoutValue) {
    const LayoutId id = LayoutIdOf(layoutValue);
    if (keys.contains(id)) return id;
    const LayoutId language = id & 0xFFFF;
    if (keys.contains(language << 16 | language)) return language << 16 | language;
    for (const auto& [key, value] : keys)
        if ((key & 0xFFFF) == language) return key;
    return std::nullopt;
}

// The icon `icons` holds for `layoutValue` (KeyForLayout), or null.
inline HICON FindLayoutIcon(const IconMap& icons, UINT_PTR layoutValue) {
    const std::optional<LayoutId> key = KeyForLayout(icons, layoutValue);
    return key ? FindIcon(icons, *key) : nullptr;
}

// The ids of the layouts loaded for the user, in the system's order.
std::vector<LayoutId> LoadedLayoutIds();
