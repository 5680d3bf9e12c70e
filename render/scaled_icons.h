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
#include "render/text_looks.h"

class CScaledIcons {
public:
    // The text icons of `looks` at `side` pixels; `looks` is the same until the next ClearText.
    const IconMap& Text(int side, const TextLooks& looks);
    // The flag icons of `names` at `side` pixels (render/flag_icon_sides.h).
    const IconMap& Flags(int side, const LayoutNames& names, const std::wstring& iconFolder,
                         HINSTANCE resourceModule);

    // New looks: the text sets drawn so far are dropped and drawn again on demand.
    void ClearText() { m_text.clear(); }
    // The key of the text icon `icon`, at any side held here.
    std::optional<LayoutId> TextIconKey(HICON icon) const;
    void Clear();

private:
    std::map<int, IconMap> m_text;
    std::map<int, IconMap> m_flags;
};
