#include "ui/layout_looks_setup.h"

#include "app/main_dlg.h"
#include "res/resource.h"
#include "ui/layout_display_name.h"

CLayoutLooksPanel::Setup LayoutLooksSetup(const CMainDlg& main, std::function<void()> shownLookChanged) {
    CLayoutLooksPanel::Setup setup;
    const std::map<LayoutId, std::wstring> names = LayoutDisplayNames(main.m_vecLayoutIds);
    for (LayoutId id : main.m_vecLayoutIds) {
        const auto language = main.m_mapAbbrevNames.find(LayoutKeyOf(id));
        setup.layouts.push_back({id, names.at(id),
                                 language == main.m_mapAbbrevNames.end() ? std::wstring() : AcronymOf(language->second)});
    }
    setup.looks = main.m_mapLayoutLooks;
    const std::optional<LayoutId> current =
        KeyForLayout(main.m_textLooks, reinterpret_cast<UINT_PTR>(main.m_hklCurrent));
    setup.selected = current.value_or(0);
    setup.commonText = main.m_crIconAcronym;
    setup.commonBackground = main.m_crBKIconAcronym;
    setup.invalidLabelMessage = main.LoadLangString(IDS_LAYOUT_LABEL_INVALID);
    setup.shownLookChanged = std::move(shownLookChanged);
    return setup;
}
