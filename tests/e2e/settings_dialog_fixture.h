#pragma once
// The settings dialog of the real program as the end-to-end tests start it: the program on
// prepared stored values, the dialog opened through the main dialog's Settings command, the
// store read back after Quit, and the preview found and read.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/unique_handle.h"
#include "res/resource.h"
#include "tests/e2e/e2e_dialog.h"
#include "tests/e2e/e2e_environment.h"
#include "tests/e2e/e2e_program_scenario.h"
#include "tests/e2e/e2e_registry.h"
#include "tests/e2e/e2e_windows.h"
#include "tests/win/win_test_support.h"

namespace e2e {

constexpr wchar_t kEnglishCaption[] = L"Orvane settings v" ORVANE_VERSION;
constexpr wchar_t kRussianCaption[] = L"Параметры Orvane v" ORVANE_VERSION;
constexpr wchar_t kEnglishTip[] = L"Orvane - keyboard layout indicator";
constexpr wchar_t kRussianTip[] = L"Orvane - индикатор клавиатурной раскладки";

// Every interface language in the order of the dialog's list (by identifier): the identifier as
// stored, the name in the list, the dialog's caption and the tray icon's tooltip.
struct InterfaceLanguage {
    const wchar_t* stored;
    const wchar_t* name;
    const wchar_t* caption;
    const wchar_t* tip;
};
inline const std::vector<InterfaceLanguage> kInterfaceLanguages{
    {L"9", L"English", kEnglishCaption, kEnglishTip},
    {L"1031", L"Deutsch", L"Orvane-Einstellungen v" ORVANE_VERSION, L"Orvane - Tastaturlayout-Anzeige"},
    {L"1032", L"Ελληνικά", L"Ρυθμίσεις του Orvane v" ORVANE_VERSION, L"Orvane - ένδειξη διάταξης πληκτρολογίου"},
    {L"1036", L"Français", L"Paramètres d’Orvane v" ORVANE_VERSION, L"Orvane - indicateur de disposition de clavier"},
    {L"1041", L"日本語", L"Orvane の設定 v" ORVANE_VERSION, L"Orvane - キーボード レイアウト インジケーター"},
    {L"1042", L"한국어", L"Orvane 설정 v" ORVANE_VERSION, L"Orvane - 키보드 레이아웃 표시기"},
    {L"1045", L"Polski", L"Ustawienia programu Orvane v" ORVANE_VERSION, L"Orvane - wskaźnik układu klawiatury"},
    {L"1046", L"Português", L"Configurações do Orvane v" ORVANE_VERSION, L"Orvane - indicador de layout de teclado"},
    {L"1049", L"Русский", kRussianCaption, kRussianTip},
    {L"1055", L"Türkçe", L"Orvane ayarları v" ORVANE_VERSION, L"Orvane - klavye düzeni göstergesi"},
    {L"1058", L"Українська", L"Параметри Orvane v" ORVANE_VERSION, L"Orvane - індикатор розкладки клавіатури"},
    // Windows writes this name without the space.
    {L"2052", L"中文 (简体)", L"Orvane 设置 v" ORVANE_VERSION, L"Orvane - 键盘布局指示器"},
    {L"3082", L"Español", L"Configuración de Orvane v" ORVANE_VERSION, L"Orvane - indicador de distribución de teclado"},
};
inline constexpr int kRussianItem = 8;  // its place in the list

using Values = std::map<std::wstring, std::wstring>;

// The store as a user who started the program once and changed nothing leaves it.
inline const Values kUntouchedStore{
    {L"First", L"FALSE"},           {L"m_bTransparent", L"100"},   {L"m_bViewFlag", L"TRUE"},
    {L"m_bViewLarge", L"FALSE"},    {L"m_bViewTrayLang", L"TRUE"}, {L"m_crBKIconAcronym", L"-1"},
    {L"m_crIconAcronym", L"0"},     {L"m_eIconPosition", L"2"},    {L"m_wLanguageID", L"9"},
    {L"m_bShowCapsLock", L"TRUE"},  {L"m_bHideFullScreen", L"TRUE"}, {L"m_bScreenReaderMode", L"TRUE"},
    {L"m_strExcludedPrograms", L""}, {L"m_bShowInputMode", L"TRUE"},
    {L"m_nShowAt", L"0"},           {L"m_nShowForMs", L"0"},
};

inline Values With(Values values, const Values& changes) {
    for (const auto& [name, text] : changes) values[name] = text;
    return values;
}

inline std::wstring Decimal(DWORD colour) { return std::to_wstring(static_cast<LONG>(colour)); }

inline constexpr int kPositionRadios[] = {IDC_POS_TOP_LEFT,    IDC_POS_TOP_RIGHT,
                                          IDC_POS_LEFT,        IDC_POS_RIGHT,
                                          IDC_POS_BOTTOM_LEFT, IDC_POS_BOTTOM_RIGHT};

// Waits until the window is shown with its top-left corner at `at`.
inline bool ShownAt(HWND window, POINT at) {
    return WaitUntil([&] { return IsShownAt(window, at); });
}

inline std::wstring OwnRunValue() { return L'"' + ProgramPath() + L'"'; }

class SettingsDialogTest : public ProgramScenario {
protected:
    // Starts the program on these stored values (not a first start, so the start-with-Windows
    // entry stays as the test left it) and waits for its hidden main dialog.
    void Start(const Values& stored = {}) {
        for (const auto& [name, text] : With({{L"First", L"FALSE"}}, stored))
            m_store->SetString(name, text);
        m_program = ChildProcess::Start(ProgramPath());
        ASSERT_TRUE(m_program);
        m_main = WaitForHiddenDialog(m_program->Id());
        ASSERT_TRUE(m_main);
    }

    // The settings dialog: the only shown dialog that the main dialog owns.
    HWND WaitForSettings(HWND exclude = nullptr) {
        return WaitForShownDialog(m_program->Id(), m_main, exclude);
    }
    HWND OpenSettings() {
        if (!PostMessageW(m_main, WM_COMMAND, ID_SETTINGS, 0)) return nullptr;
        return WaitForSettings();
    }

    // Closes the settings dialog by a click on Apply or Cancel and waits until it is gone.
    bool Close(HWND dialog, int button) {
        return Click(dialog, button) && WaitUntil([&] { return !IsWindow(dialog); });
    }

    // Quits through the main dialog's Quit command; the store as the program left it.
    Values QuitAndReadStore() {
        Values values;
        if (!PostMessageW(m_main, WM_COMMAND, ID_APP_EXIT, 0)) return values;
        const auto code = m_program->WaitForExit(kDeadlineMs);
        EXPECT_EQ(code, 0u);
        if (!code) return values;
        for (const auto& [name, value] : m_store->Values())
            values[name] = value.type == REG_SZ ? value.text : L"<other type>";
        return values;
    }

    // The preview: the indicator window that the settings dialog owns.
    HWND WaitForPreview(HWND dialog) {
        HWND found = nullptr;
        WaitUntil([&] {
            found = nullptr;
            for (HWND window : TopLevelWindows(kIndicatorClass, m_program->Id()))
                if (GetWindow(window, GW_OWNER) == dialog) found = window;
            return found != nullptr;
        });
        return found;
    }

    // The preview's pixels. Read from its own window: a screenshot does not show Wine's layered
    // windows reliably (sometimes the dialog below shows through).
    testing_support::Picture PreviewPixels(HWND preview) { return WindowPixels(preview); }

    // Waits until the preview shows at least `minimum` pixels of `colour` (or, with `minimum`
    // 0, none at all).
    bool PreviewShows(HWND preview, COLORREF colour, int minimum, int* seen) {
        return WaitUntil([&] {
            *seen = CountNear(PreviewPixels(preview), colour, kTolerance);
            return minimum == 0 ? *seen == 0 : *seen >= minimum;
        });
    }

    bool SetTransparency(HWND dialog, int position) {
        DWORD_PTR ignored = 0;
        // With redraw: the trackbar's repaint sends the custom-draw notifications that the
        // dialog follows, as it does while the thumb is dragged.
        return SendMessageTimeoutW(GetDlgItem(dialog, IDC_TRANSPARENCY), TBM_SETPOS, TRUE,
                                   position, SMTO_ABORTIFHUNG, 5000, &ignored) != 0;
    }
    // Picks an item of the "when" list as the user does.
    static bool ChooseShowFor(HWND dialog, int item) {
        HWND list = GetDlgItem(dialog, IDC_SHOW_FOR);
        return SendMessageW(list, CB_SETCURSEL, item, 0) == item &&
               PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_SHOW_FOR, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    }
    static bool ShowsPercent(HWND dialog, const std::wstring& percent) {
        return WaitUntil([&] { return ItemText(dialog, IDC_TRANSPARENCY_PERCENT) == percent; });
    }
    static int TransparencyPosition(HWND dialog) {
        DWORD_PTR position = 0;
        SendMessageTimeoutW(GetDlgItem(dialog, IDC_TRANSPARENCY), TBM_GETPOS, 0, 0,
                            SMTO_ABORTIFHUNG, 5000, &position);
        return static_cast<int>(position);
    }

    // Anti-aliasing and the layered window's blending leave colours a little off.
    static constexpr int kTolerance = 24;

    HWND m_main = nullptr;
};

}  // namespace e2e
