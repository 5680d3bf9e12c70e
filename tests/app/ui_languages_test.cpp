// The interface languages and the lookups in them, on the program's own resources (linked into
// this test program).
#include "app/ui_languages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "res/resource.h"
#include "tracking/program_list.h"

namespace {

constexpr WORD kRussian = 1049, kGerman = 1031, kPortugueseBrazil = 1046;
constexpr WORD kJapanese = 1041, kKorean = 1042, kChineseSimplified = 2052;
constexpr WORD kDutch = 1043;  // a language the program does not speak
const HMODULE kSelf = GetModuleHandleW(nullptr);

// Every interface language with the name the list shows for it, in list order. Wine names
// Simplified Chinese "中文 (简体)", Windows "中文(简体)": both are its own name.
const std::map<WORD, std::wstring> kLanguages{
    {9, L"English"},        {kGerman, L"Deutsch"},     {1032, L"Ελληνικά"},
    {1036, L"Français"},    {kJapanese, L"日本語"},     {kKorean, L"한국어"},
    {1045, L"Polski"},      {kPortugueseBrazil, L"Português"},
    {kRussian, L"Русский"}, {1055, L"Türkçe"},         {1058, L"Українська"},
    {kChineseSimplified, L"中文 (简体)"},                {3082, L"Español"}};

TEST(UILanguagesTest, AreEveryLanguageOfTheSettingsDialogByItsOwnNameFirstLetterRaised) {
    std::map<WORD, std::wstring> shown = BuildUILanguages(kSelf);
    if (shown[kChineseSimplified] == L"中文(简体)") shown[kChineseSimplified] = kLanguages.at(kChineseSimplified);
    EXPECT_EQ(shown, kLanguages);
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
        {1033, 34, L"Orvane - keyboard layout indicator"},  // English (US): the English resources
        {2073, 41, L"Orvane - индикатор клавиатурной раскладки"},  // Russian (Moldova)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        const std::wstring tip = LoadLangString(kSelf, c.lang, IDS_TRAY_TIP);
        EXPECT_EQ(tip.size(), c.length);
        EXPECT_EQ(tip, c.text);
    }
}

TEST(UILanguagesTest, EveryLanguageHasItsStringsAndOthersAreEmpty) {
    const std::wstring englishTip = LoadLangString(kSelf, 9, IDS_TRAY_TIP);
    for (const auto& [lang, name] : kLanguages) {
        SCOPED_TRACE(lang);
        const std::wstring tip = LoadLangString(kSelf, lang, IDS_TRAY_TIP);
        EXPECT_EQ(tip.rfind(L"Orvane - ", 0), 0u);
        EXPECT_TRUE(lang == 9 || tip != englishTip) << "untranslated";
        EXPECT_EQ(LoadLangString(kSelf, lang, IDS_WEB_PAGE).rfind(L"https://", 0), 0u);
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
    EXPECT_EQ(LoadLangResource(kSelf, kGerman, RT_DIALOG, IDD_MAINDLG), mainEn);
    EXPECT_EQ(LoadLangResource(kSelf, kDutch, RT_DIALOG, IDD_SETTINGS), settingsEn);

    EXPECT_EQ(LoadLangResource(kSelf, 9, RT_DIALOG, 999), nullptr);
}

TEST(UILanguagesTest, ARegionWithoutResourcesGetsItsLanguageFromAnotherRegionBeforeEnglish) {
    struct Case {
        WORD wanted, served;
    };
    const Case cases[] = {
        {3079, kGerman},             // German (Austria)
        {2055, kGerman},             // German (Switzerland)
        {2070, kPortugueseBrazil},   // Portuguese (Portugal)
        {2058, 3082},                // Spanish (Mexico)
        {2073, kRussian},            // Russian (Moldova)
        {3084, 1036},                // French (Canada)
        {1033, 9},                   // English (United States)
        {2057, 9},                   // English (United Kingdom)
        {kDutch, 9},                 // nothing of its own
        {kGerman, kGerman},
        {kJapanese, kJapanese},
        {kKorean, kKorean},
        {kChineseSimplified, kChineseSimplified},
        {4100, kChineseSimplified},  // Chinese (Singapore), also written in Simplified Chinese
        // Traditional Chinese: Taiwan, Hong Kong and Macao get Simplified Chinese rather than
        // English, by the same rule as every other region.
        {1028, kChineseSimplified},
        {3076, kChineseSimplified},
        {5124, kChineseSimplified},
    };
    const std::map<WORD, std::wstring> languages = BuildUILanguages(kSelf);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wanted);
        EXPECT_EQ(ResolveUILanguage(languages, c.wanted), c.served);
        for (const auto& [type, id] : {std::pair{RT_DIALOG, WORD{IDD_SETTINGS}}, std::pair{RT_MENU, WORD{IDR_TRAYMENU}}})
            EXPECT_EQ(LoadLangResource(kSelf, c.wanted, type, id), LoadLangResource(kSelf, c.served, type, id));
        EXPECT_EQ(LoadLangString(kSelf, c.wanted, IDS_TRAY_TIP), LoadLangString(kSelf, c.served, IDS_TRAY_TIP));
    }
}

// The items of the tray menu in `lang`, by command; empty when the menu is not as it should be.
std::vector<std::wstring> TrayMenuItems(WORD lang) {
    HMENU menu = LoadMenuIndirectW(
        static_cast<const MENUTEMPLATEW*>(LoadLangResource(kSelf, lang, RT_MENU, IDR_TRAYMENU)));
    if (!menu) return {};
    std::vector<std::wstring> items;
    HMENU popup = GetSubMenu(menu, 0);
    if (popup && GetMenuItemCount(popup) == 3 && GetMenuItemID(popup, 0) == ID_APP_EXIT &&
        GetMenuItemID(popup, 1) == ID_DIAGNOSE && GetMenuItemID(popup, 2) == ID_SETTINGS) {
        for (int i = 0; i < 3; ++i) {
            wchar_t text[64] = {};
            GetMenuStringW(popup, i, text, 64, MF_BYPOSITION);
            items.emplace_back(text);
        }
    }
    DestroyMenu(menu);
    return items;
}

TEST(UILanguagesTest, TrayMenuHasQuitDiagnoseThenSettingsInEachLanguage) {
    const std::vector<std::wstring> english{L"Quit", L"Diagnose the window in front...", L"Settings"};
    EXPECT_EQ(TrayMenuItems(9), english);
    EXPECT_EQ(TrayMenuItems(kRussian),
              (std::vector<std::wstring>{L"Выход", L"Диагностика активного окна...", L"Параметры"}));
    // Every language: the same commands in the same order, each with a text of its own; the item
    // that opens a step of its own ends in an ellipsis, as Windows' menus do.
    for (const auto& [lang, name] : kLanguages) {
        SCOPED_TRACE(lang);
        const std::vector<std::wstring> items = TrayMenuItems(lang);
        ASSERT_EQ(items.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_FALSE(items[i].empty()) << i;
            EXPECT_LT(items[i].size(), 40u) << i;
            EXPECT_TRUE(lang == 9 || items[i] != english[i]) << "untranslated item " << i;
        }
        EXPECT_TRUE(items[1].ends_with(L"...")) << "no ellipsis";
    }
}

// The texts of the diagnosis: the note while it waits names the seconds (%d), each message the
// report's path (%s), once, in every language.
TEST(UILanguagesTest, EveryLanguageHasTheDiagnosisTextsWithTheirPlaceholders) {
    struct Text {
        UINT id;
        const wchar_t* placeholder;
    };
    const Text texts[] = {{IDS_DIAGNOSIS_WAIT, L"%d"},      {IDS_DIAGNOSIS_SAVED, L"%s"},
                          {IDS_DIAGNOSIS_SAVED_ONLY, L"%s"}, {IDS_DIAGNOSIS_NOT_SAVED, L"%s"},
                          {IDS_DIAGNOSIS_FAILED, L"%s"}};
    for (const auto& [lang, name] : kLanguages) {
        SCOPED_TRACE(lang);
        for (const Text& t : texts) {
            const std::wstring text = LoadLangString(kSelf, lang, t.id);
            const size_t at = text.find(t.placeholder);
            ASSERT_NE(at, std::wstring::npos) << t.id;
            EXPECT_EQ(text.find(L'%', at + 1), std::wstring::npos) << t.id;
            EXPECT_EQ(lang == 9, text == LoadLangString(kSelf, 9, t.id)) << t.id;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The settings dialog template of every language against the English one

// One control of an extended dialog template, as the dialog manager reads it.
struct TemplateItem {
    DWORD helpId, exStyle, style, id;
    std::wstring cls, text;
};

struct DialogTemplateEx {
    DWORD style = 0, exStyle = 0;
    short cx = 0, cy = 0;  // in dialog units
    std::wstring caption, face;
    WORD pointSize = 0, weight = 0;
    BYTE italic = 0, charset = 0;
    std::vector<TemplateItem> items;
};

class TemplateReader {
public:
    explicit TemplateReader(const void* data) : m_p(static_cast<const BYTE*>(data)) {}
    template <typename T>
    T Read() {
        T value;
        std::memcpy(&value, m_p, sizeof value);
        m_p += sizeof value;
        return value;
    }
    std::wstring String() {
        std::wstring s;
        for (wchar_t c; (c = Read<wchar_t>()) != 0;) s += c;
        return s;
    }
    // A name or an ordinal; the predefined classes come as ordinals 0x80 to 0x85.
    std::wstring NameOrOrdinal() {
        if (Peek() == 0xFFFF) {
            Read<WORD>();
            const WORD ordinal = Read<WORD>();
            static const wchar_t* const kClasses[] = {L"Button", L"Edit", L"Static", L"ListBox", L"ScrollBar", L"ComboBox"};
            if (ordinal >= 0x80 && ordinal <= 0x85) return kClasses[ordinal - 0x80];
            return L"#" + std::to_wstring(ordinal);
        }
        return String();
    }
    WORD Peek() const {
        WORD w;
        std::memcpy(&w, m_p, sizeof w);
        return w;
    }
    void AlignDword(const void* base) {
        while ((m_p - static_cast<const BYTE*>(base)) % 4) ++m_p;
    }

private:
    const BYTE* m_p;
};

// The dialog template made for exactly this language; null when it has none of its own.
const void* OwnDialogTemplate(WORD id, LANGID lang) {
    HRSRC found = FindResourceExW(kSelf, RT_DIALOG, MAKEINTRESOURCEW(id), lang);
    return found ? LockResource(LoadResource(kSelf, found)) : nullptr;
}

DialogTemplateEx ReadDialogTemplateEx(const void* data) {
    TemplateReader r(data);
    DialogTemplateEx d;
    EXPECT_EQ(r.Read<WORD>(), 1);  // version
    EXPECT_EQ(r.Read<WORD>(), 0xFFFF);  // signature of the extended form
    r.Read<DWORD>();  // help id
    d.exStyle = r.Read<DWORD>();
    d.style = r.Read<DWORD>();
    const WORD count = r.Read<WORD>();
    r.Read<short>();  // x
    r.Read<short>();  // y
    d.cx = r.Read<short>();
    d.cy = r.Read<short>();
    r.NameOrOrdinal();  // menu
    r.NameOrOrdinal();  // class
    d.caption = r.String();
    if (d.style & DS_SETFONT) {
        d.pointSize = r.Read<WORD>();
        d.weight = r.Read<WORD>();
        d.italic = r.Read<BYTE>();
        d.charset = r.Read<BYTE>();
        d.face = r.String();
    }
    for (WORD i = 0; i < count; ++i) {
        r.AlignDword(data);
        TemplateItem item;
        item.helpId = r.Read<DWORD>();
        item.exStyle = r.Read<DWORD>();
        item.style = r.Read<DWORD>();
        for (int k = 0; k < 4; ++k) r.Read<short>();
        item.id = r.Read<DWORD>();
        item.cls = r.NameOrOrdinal();
        item.text = r.NameOrOrdinal();
        const WORD extra = r.Read<WORD>();
        for (WORD k = 0; k < extra; ++k) r.Read<BYTE>();
        d.items.push_back(item);
    }
    return d;
}

// A static's text may sit left, centred or right in another language (the Russian language label
// is left-aligned); what kind of control it is and how it takes part in tabbing may not differ.
DWORD ComparableStyle(const TemplateItem& item) {
    if (_wcsicmp(item.cls.c_str(), L"Static") != 0) return item.style;  // windres writes "STATIC"
    const DWORD type = item.style & SS_TYPEMASK;
    return type <= SS_RIGHT ? item.style & ~SS_TYPEMASK : item.style;
}

// A text a translation may leave as in English: in every language (`lang` 0) or in one.
struct SameAsEnglish {
    DWORD id;
    WORD lang;
};

// The settings dialog's texts that read the same in a translation: the web address and the
// e-mail address (and the "WWW:" and "E-mail:" before them, which several languages write so), the
// percentage the dialog writes over anyway, the two caret marks, and German's word for text.
const std::vector<SameAsEnglish> kSettingsSameAsEnglish{
    {IDC_LINK_WWW, 0},     {IDC_LINK_EMAIL, 0}, {IDC_STATIC_WWW, 0},           {IDC_STATIC_EMAIL, 0},
    {IDC_CARET_SAMPLE, 0}, {IDC_POS_CARET, 0},  {IDC_TRANSPARENCY_PERCENT, 0}, {IDC_VIEW_TEXT, kGerman}};
// The dialog of the excluded programs: "OK", which most languages keep.
const std::vector<SameAsEnglish> kExcludedSameAsEnglish{{IDOK, 0}};

// A dialog template of another language has the English one's controls in the same order, each
// of the same kind, and a text wherever the English one has one. In a translation (`lang` other
// than English) every static's and button's text reads otherwise than in English, but for those
// of `same`.
void ExpectTheEnglishControls(const DialogTemplateEx& d, const DialogTemplateEx& english, WORD lang,
                              const std::vector<SameAsEnglish>& same) {
    ASSERT_EQ(d.items.size(), english.items.size());
    for (size_t i = 0; i < d.items.size(); ++i) {
        const TemplateItem& a = d.items[i];
        const TemplateItem& e = english.items[i];
        SCOPED_TRACE(testing::Message() << "control " << i << ", id " << static_cast<int>(e.id));
        EXPECT_EQ(a.id, e.id);
        EXPECT_EQ(a.cls, e.cls);
        EXPECT_EQ(ComparableStyle(a), ComparableStyle(e));
        EXPECT_EQ(a.exStyle, e.exStyle);
        EXPECT_EQ(a.helpId, e.helpId);
        EXPECT_EQ(a.text.empty(), e.text.empty());
        const bool labelled = !e.text.empty() && (_wcsicmp(a.cls.c_str(), L"Static") == 0 ||
                                                  _wcsicmp(a.cls.c_str(), L"Button") == 0);
        const bool mayStay = std::any_of(same.begin(), same.end(), [&](const SameAsEnglish& s) {
            return s.id == e.id && (s.lang == 0 || s.lang == lang);
        });
        if (lang != 9 && labelled && !mayStay) {
            EXPECT_NE(a.text, e.text) << "untranslated";
        }
    }
}

TEST(UILanguagesTest, EveryLanguagesSettingsDialogHasTheEnglishControlsAndItsOwnTexts) {
    const DialogTemplateEx english = ReadDialogTemplateEx(LoadLangResource(kSelf, 9, RT_DIALOG, IDD_SETTINGS));
    ASSERT_EQ(english.items.size(), 56u);
    for (const auto& [lang, name] : kLanguages) {
        SCOPED_TRACE(lang);
        const void* data = OwnDialogTemplate(IDD_SETTINGS, lang);
        ASSERT_NE(data, nullptr) << "no template of its own";
        const DialogTemplateEx d = ReadDialogTemplateEx(data);
        EXPECT_EQ(d.style, english.style);
        EXPECT_EQ(d.exStyle, english.exStyle);
        // No language's dialog is larger: the English one is made to fit a scaled screen.
        EXPECT_EQ(d.cx, english.cx);
        EXPECT_EQ(d.cy, english.cy);
        EXPECT_EQ(d.face, english.face);
        EXPECT_EQ(d.pointSize, english.pointSize);
        EXPECT_EQ(d.weight, english.weight);
        EXPECT_EQ(d.charset, english.charset);
        EXPECT_FALSE(d.caption.empty());
        EXPECT_NE(d.caption.find(L"Orvane"), std::wstring::npos);
        EXPECT_EQ(lang == 9, d.caption == english.caption);
        ExpectTheEnglishControls(d, english, lang, kSettingsSameAsEnglish);
    }
}

}  // namespace

namespace {

// The dialog of the excluded programs: a template of its own in every language, with the English
// controls in the English order, every text translated, and the two messages it may show.
TEST(UILanguagesTest, EveryLanguagesExcludedProgramsDialogHasTheEnglishControlsAndItsOwnTexts) {
    const DialogTemplateEx english =
        ReadDialogTemplateEx(LoadLangResource(kSelf, 9, RT_DIALOG, IDD_EXCLUDED_PROGRAMS));
    ASSERT_EQ(english.items.size(), 11u);
    for (const auto& [lang, name] : kLanguages) {
        SCOPED_TRACE(lang);
        const void* data = OwnDialogTemplate(IDD_EXCLUDED_PROGRAMS, lang);
        ASSERT_NE(data, nullptr) << "no template of its own";
        const DialogTemplateEx d = ReadDialogTemplateEx(data);
        EXPECT_EQ(d.style, english.style);
        EXPECT_EQ(d.cx, english.cx);
        EXPECT_EQ(d.cy, english.cy);
        EXPECT_EQ(d.face, english.face);
        EXPECT_EQ(d.pointSize, english.pointSize);
        EXPECT_FALSE(d.caption.empty());
        EXPECT_EQ(lang == 9, d.caption == english.caption);
        ExpectTheEnglishControls(d, english, lang, kExcludedSameAsEnglish);
        for (UINT id : {IDS_EXCLUDED_TOO_LONG, IDS_EXCLUDED_INVALID}) {
            const std::wstring text = LoadLangString(kSelf, lang, id);
            EXPECT_FALSE(text.empty()) << id;
            EXPECT_EQ(lang == 9, text == LoadLangString(kSelf, 9, id)) << id;
        }
        // The limit the message names is the one the list keeps.
        EXPECT_NE(LoadLangString(kSelf, lang, IDS_EXCLUDED_TOO_LONG).find(std::to_wstring(kProgramListMaxLength)),
                  std::wstring::npos);
    }
}

}  // namespace
