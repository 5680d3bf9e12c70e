/*
 * Builds one look per layout id in layers: common colours, then the language's acronym, then the
 * layout's own settings over both.
 */
#include "render/text_looks.h"

TextLooks BuildTextLooks(std::span<const LayoutId> layouts, const LayoutNames& names, const LayoutLooks& looks,
                         DWORD commonText, DWORD commonBackground) {
    TextLooks table;
    for (LayoutId id : layouts) {
        TextLook look{L"", commonText, commonBackground};
        const auto name = names.find(LayoutKeyOf(id));
        if (name != names.end()) look.text = AcronymOf(name->second);
        if (const auto own = looks.find(id); own != looks.end()) {
            // An empty own label keeps the acronym, while the colours beside it still apply.
            if (!own->second.label.empty()) look.text = own->second.label;
            look.textColor = own->second.textColor.value_or(commonText);
            look.background = own->second.background.value_or(commonBackground);
        }
        table.emplace(id, std::move(look));
    }
    return table;
}

std::vector<LayoutId> LoadedLayoutIds() {
    std::vector<LayoutId> ids;
    // On 64-bit Windows a handle 0xFFFFFFFFF0010409 becomes id 0xF0010409.
    for (HKL layout : LoadedLayouts()) ids.push_back(LayoutIdOf(reinterpret_cast<UINT_PTR>(layout)));
    return ids;
}
