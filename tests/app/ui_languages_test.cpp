// The interface languages and the lookups in them, on the program's own resources (linked into
// this test program).
#include "app/ui_languages.h"

#include <gtest/gtest.h>

#include <cstring>

#include "res/resource.h"

namespace {

constexpr WORD kRussian = 1049;
const HMODULE kSelf = GetModuleHandleW(nullptr);

TEST(UILanguagesTest, AreEnglishAndRussianByTheirOwnNamesFirstLetterRaised) {
    const std::map<WORD, std::wstring> languages = BuildUILanguages(kSelf);
    EXPECT_EQ(languages, (std::map<WORD, std::wstring>{{9, L"English"}, {kRussian, L"Русский"}}));
}

TEST(UILanguagesTest, TrayTipHasItsLengthInEachLanguage) {
    struct Case {
        WORD lang;
        size_t length;
        const wchar_t* text;
    };
    const Case cases[] = {
        {9, 34, L"Orvane - keyboard layout indicator"},
        {kRussian, 41, L"Orvane - индикатор клавиатурной раскладки"},
        {1033, 34, L"Orvane - keyboard layout indicator"},  // no English (US) resources: English
        {2073, 34, L"Orvane - keyboard layout indicator"},  // only the exact Russian id counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        const std::wstring tip = LoadLangString(kSelf, c.lang, IDS_TRAY_TIP);
        EXPECT_EQ(tip.size(), c.length);
        EXPECT_EQ(tip, c.text);
    }
}

TEST(UILanguagesTest, LinkStringsExistInBothLanguagesAndOthersAreEmpty) {
    for (WORD lang : {WORD{9}, kRussian}) {
        SCOPED_TRACE(lang);
        EXPECT_FALSE(LoadLangString(kSelf, lang, IDS_WEB_PAGE).empty());
        EXPECT_EQ(LoadLangString(kSelf, lang, IDS_MAILTO).rfind(L"mailto:", 0), 0u);
        EXPECT_EQ(LoadLangString(kSelf, lang, 207), L"");  // in the block, but unused
        EXPECT_EQ(LoadLangString(kSelf, lang, 100), L"");  // no such block
    }
    EXPECT_NE(LoadLangString(kSelf, 9, IDS_WEB_PAGE), LoadLangString(kSelf, kRussian, IDS_WEB_PAGE));
}

TEST(UILanguagesTest, ResourcesComeInTheInterfaceLanguageElseInEnglish) {
    const void* settingsEn = LoadLangResource(kSelf, 9, RT_DIALOG, IDD_SETTINGS);
    const void* settingsRu = LoadLangResource(kSelf, kRussian, RT_DIALOG, IDD_SETTINGS);
    ASSERT_NE(settingsEn, nullptr);
    ASSERT_NE(settingsRu, nullptr);
    EXPECT_NE(settingsEn, settingsRu);
    EXPECT_NE(LoadLangResource(kSelf, 9, RT_MENU, IDR_TRAYMENU),
              LoadLangResource(kSelf, kRussian, RT_MENU, IDR_TRAYMENU));

    // The main dialog exists in English only: every language gets that one.
    const void* mainEn = LoadLangResource(kSelf, 9, RT_DIALOG, IDD_MAINDLG);
    ASSERT_NE(mainEn, nullptr);
    EXPECT_EQ(LoadLangResource(kSelf, kRussian, RT_DIALOG, IDD_MAINDLG), mainEn);
    EXPECT_EQ(LoadLangResource(kSelf, 2073, RT_DIALOG, IDD_SETTINGS), settingsEn);

    EXPECT_EQ(LoadLangResource(kSelf, 9, RT_DIALOG, 999), nullptr);
}

TEST(UILanguagesTest, TrayMenuHasQuitThenSettingsInEachLanguage) {
    struct Case {
        WORD lang;
        const wchar_t* quit;
        const wchar_t* settings;
    };
    const Case cases[] = {{9, L"Quit", L"Settings"}, {kRussian, L"Выход", L"Параметры"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        HMENU menu = LoadMenuIndirectW(
            static_cast<const MENUTEMPLATEW*>(LoadLangResource(kSelf, c.lang, RT_MENU, IDR_TRAYMENU)));
        ASSERT_NE(menu, nullptr);
        HMENU popup = GetSubMenu(menu, 0);
        ASSERT_NE(popup, nullptr);
        ASSERT_EQ(GetMenuItemCount(popup), 2);
        EXPECT_EQ(GetMenuItemID(popup, 0), static_cast<UINT>(ID_APP_EXIT));
        EXPECT_EQ(GetMenuItemID(popup, 1), static_cast<UINT>(ID_SETTINGS));
        wchar_t text[64] = {};
        GetMenuStringW(popup, 0, text, 64, MF_BYPOSITION);
        EXPECT_STREQ(text, c.quit);
        GetMenuStringW(popup, 1, text, 64, MF_BYPOSITION);
        EXPECT_STREQ(text, c.settings);
        DestroyMenu(menu);
    }
}

}  // namespace
