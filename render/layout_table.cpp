#include "render/layout_table.h"

std::wstring AbbrevLanguageName(LayoutKey key) {
    // A fresh, zeroed buffer per call: a failed query leaves it empty rather than holding the
    // previous language's name.
    wchar_t name[128] = {};
    GetLocaleInfoW(MAKELCID(key, SORT_DEFAULT), LOCALE_SABBREVLANGNAME, name, ARRAYSIZE(name));
    name[ARRAYSIZE(name) - 1] = L'\0';
    return name;
}

LayoutNames BuildLayoutTable(std::span<const HKL> layouts,
                             const std::function<std::wstring(LayoutKey)>& nameOf) {
    LayoutNames table;
    for (HKL layout : layouts) {
        const LayoutKey key = LayoutKeyOf(reinterpret_cast<UINT_PTR>(layout));
        // An entry already there stays: the first layout of a language wins.
        table.emplace(key, nameOf(key));
    }
    return table;
}

std::vector<HKL> LoadedLayouts() {
    const int count = GetKeyboardLayoutList(0, nullptr);
    if (count <= 0) return {};
    std::vector<HKL> layouts(count);
    // The list may have shrunk in between; only what was filled in counts.
    const int filled = GetKeyboardLayoutList(count, layouts.data());
    layouts.resize(filled > 0 ? filled : 0);
    return layouts;
}

LayoutNames LoadedLayoutTable() { return BuildLayoutTable(LoadedLayouts()); }
