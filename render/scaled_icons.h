#pragma once
// The icon sets of the sides a scaled display needs beyond the 16 and 24 pixel sets the main
// dialog always holds: drawn or loaded the first time a side is asked for and kept, so that a
// caret moving between monitors of different DPIs draws nothing after the first visit.
#include <windows.h>

#include <map>
#include <optional>
#include <string>

#include "render/icon_map.h"
#include "render/layout_table.h"

class CScaledIcons {
public:
    // The text icons of `names` at `side` pixels in the colours of the last SetTextColours.
    const IconMap& Text(int side, const LayoutNames& names);
    // The flag icons of `names` at `side` pixels (render/flag_icon_sides.h).
    const IconMap& Flags(int side, const LayoutNames& names, const std::wstring& iconFolder,
                         HINSTANCE resourceModule);

    // New colours: the text sets drawn so far are dropped and drawn again on demand.
    void SetTextColours(DWORD textColor, DWORD background);
    // The language whose text icon `icon` is, at any side held here.
    std::optional<LayoutKey> TextIconLanguage(HICON icon) const;
    void Clear();

private:
    std::map<int, IconMap> m_text;
    std::map<int, IconMap> m_flags;
    DWORD m_textColor = 0;
    DWORD m_background = 0;
};
