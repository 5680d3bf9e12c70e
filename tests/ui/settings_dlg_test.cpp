// The settings dialog run by a real main dialog, as the Settings command runs it: what it shows
// of the main dialog's values, where its preview goes, and what Apply and Cancel leave behind.
// Settings go to the real vendor key and the Run value is put back afterwards.
#include "ui/settings_dlg.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/main_dlg.h"
#include "res/resource.h"
#include "tests/app/main_dlg_probe.h"
#include "tests/win/win_test_support.h"


namespace {

// The scenario runs inside the dialog's own modal loop, from a thread timer that fires once the
// dialog is up; a scenario that does not end the dialog is ended after a generous deadline.
std::function<void(HWND)> g_scenario;
CMainDlg* g_main = nullptr;
int g_ticks = 0;
bool g_ran = false;

void CALLBACK RunScenario(HWND, UINT, UINT_PTR, DWORD) {
    if (!g_main || !g_main->m_pSettingsDlg) return;
    HWND dialog = g_main->m_pSettingsDlg->Hwnd();
    if (++g_ticks > 400 && dialog) EndDialog(dialog, IDCANCEL);
    if (g_ran || !dialog || !IsWindowVisible(dialog)) return;
    g_ran = true;
    g_scenario(dialog);
}

HWND FindPreview(HWND dialog) {
    struct Search {
        HWND owner, found;
    } search{dialog, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM lParam) {
            auto* s = reinterpret_cast<Search*>(lParam);
            wchar_t cls[64]{};
            GetClassNameW(hwnd, cls, 64);
            if (std::wstring(cls) != L"OrvaneIndicator" || GetWindow(hwnd, GW_OWNER) != s->owner) return TRUE;
            s->found = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

std::wstring Text(HWND hwnd) {
    wchar_t text[256]{};
    GetWindowTextW(hwnd, text, 256);
    return text;
}

class SettingsDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        main = std::make_unique<CMainDlg>();
        ASSERT_NE(main->Create(nullptr, 0), nullptr);
        g_main = main.get();
        g_ticks = 0;
        g_ran = false;
    }
    void TearDown() override {
        g_main = nullptr;
        if (main && main->Hwnd()) DestroyWindow(main->Hwnd());
        main.reset();
        MSG msg;
        while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
    // The Settings command, with `scenario` run while the dialog is up.
    void OpenSettings(std::function<void(HWND)> scenario) {
        g_scenario = std::move(scenario);
        const UINT_PTR timer = SetTimer(nullptr, 0, 50, RunScenario);
        SendMessageW(main->Hwnd(), WM_COMMAND, ID_SETTINGS, 0);
        KillTimer(nullptr, timer);
        EXPECT_TRUE(g_ran) << "the dialog never came up";
        EXPECT_EQ(main->m_pSettingsDlg, nullptr);
    }

    ScratchProgramStore store;
    std::unique_ptr<CMainDlg> main;
};

TEST_F(SettingsDlgTest, ShowsTheMainDialogsValuesAndApplyCopiesTheChoicesBack) {
    main->m_bViewFlag = 0;
    main->m_bViewLarge = 1;
    main->m_crIconAcronym = RGB(1, 2, 3);
    main->m_crBKIconAcronym = 0x00112233;  // transparent background
    main->m_bTransparent = 10;             // below what the trackbar offers
    main->m_eIconPosition = 7;             // no such position

    OpenSettings([&](HWND dialog) {
        const std::wstring caption = Text(dialog);
        EXPECT_TRUE(caption.ends_with(L" v" ORVANE_VERSION)) << testing::PrintToString(caption);
        EXPECT_TRUE(Checked(dialog, IDC_VIEW_TEXT));
        EXPECT_TRUE(Checked(dialog, IDC_SIZE_LARGE));
        EXPECT_TRUE(Checked(dialog, IDC_TRANSPARENT_BG));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_TEXT_COLOR)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_BK_COLOR)));
        EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_TRANSPARENCY, TBM_GETPOS, 0, 0), 25);
        EXPECT_EQ(Text(GetDlgItem(dialog, IDC_TRANSPARENCY_PERCENT)), L"90%");
        for (int id : {IDC_POS_TOP_LEFT, IDC_POS_TOP_RIGHT, IDC_POS_LEFT, IDC_POS_RIGHT, IDC_POS_BOTTOM_LEFT,
                       IDC_POS_BOTTOM_RIGHT})
            EXPECT_FALSE(Checked(dialog, id)) << id;
        EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_LANGUAGE, CB_GETCOUNT, 0, 0),
                  static_cast<LRESULT>(main->m_mapUILanguages.size()));

        // The preview: the indicator's window without WS_EX_TOPMOST, owned by the dialog.
        HWND preview = FindPreview(dialog);
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrW(preview, GWL_EXSTYLE)), 0x080800A0u);
        EXPECT_TRUE(IsWindowVisible(preview));
        RECT rc{}, caret{};
        GetWindowRect(preview, &rc);
        GetWindowRect(GetDlgItem(dialog, IDC_CARET_SAMPLE), &caret);
        EXPECT_EQ(rc.right - rc.left, 24);
        EXPECT_EQ(rc.bottom - rc.top, 24);
        // No position chosen: on the sample caret's own corner.
        EXPECT_EQ(rc.left, caret.left);
        EXPECT_EQ(rc.top, caret.top);

        SendDlgItemMessageW(dialog, IDC_AUTORUN, BM_SETCHECK, BST_UNCHECKED, 0);
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    });

    EXPECT_EQ(main->m_bViewFlag, 0);
    EXPECT_EQ(main->m_bViewLarge, 1);
    EXPECT_EQ(main->m_crIconAcronym, RGB(1, 2, 3));
    EXPECT_EQ(main->m_crBKIconAcronym, 0x00112233u);
    EXPECT_EQ(main->m_bTransparent, 25);
    EXPECT_EQ(main->m_eIconPosition, 2);
    EXPECT_FALSE(main->IsAutorunRegistered());
}

TEST_F(SettingsDlgTest, PreviewGoesWhereTheCheckedPositionPutsItNextToTheSampleCaret) {
    main->m_bViewFlag = 1;
    main->m_bViewLarge = 0;
    main->m_eIconPosition = 1;
    OpenSettings([&](HWND dialog) {
        EXPECT_TRUE(Checked(dialog, IDC_POS_TOP_RIGHT));
        HWND preview = FindPreview(dialog);
        ASSERT_NE(preview, nullptr);
        RECT caret{};
        GetWindowRect(GetDlgItem(dialog, IDC_CARET_SAMPLE), &caret);
        const LONG L = caret.left, T = caret.top, R = caret.right, B = caret.bottom;
        struct Case {
            int radio;
            bool large;
            POINT expected;
        };
        const auto at = [&](int S, int radio) -> POINT {
            switch (radio) {
            case IDC_POS_TOP_LEFT: return {L - S, T - S};
            case IDC_POS_LEFT: return {L - S, T - (T - B + S) / 2};
            case IDC_POS_BOTTOM_LEFT: return {L - S, B};
            case IDC_POS_TOP_RIGHT: return {R, T - S};
            case IDC_POS_RIGHT: return {R, T - (T - B + S) / 2};
            case IDC_POS_BOTTOM_RIGHT: return {R, B};
            }
            return {L, T};
        };
        for (bool large : {false, true}) {
            SendDlgItemMessageW(dialog, large ? IDC_SIZE_LARGE : IDC_SIZE_SMALL, BM_CLICK, 0, 0);
            for (int radio : {IDC_POS_TOP_LEFT, IDC_POS_LEFT, IDC_POS_BOTTOM_LEFT, IDC_POS_TOP_RIGHT, IDC_POS_RIGHT,
                              IDC_POS_BOTTOM_RIGHT}) {
                SendDlgItemMessageW(dialog, radio, BM_CLICK, 0, 0);
                RECT rc{};
                GetWindowRect(preview, &rc);
                const POINT expected = at(large ? 24 : 16, radio);
                EXPECT_EQ(rc.left, expected.x) << radio << (large ? " large" : " small");
                EXPECT_EQ(rc.top, expected.y) << radio << (large ? " large" : " small");
                EXPECT_EQ(rc.right - rc.left, 24);
            }
        }
        // Flag view: the colours do not apply.
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_TRANSPARENT_BG)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_TEXT_COLOR)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_BK_COLOR)));

        // A second Settings command while the dialog is up opens nothing and returns at once.
        SendMessageW(g_main->Hwnd(), WM_COMMAND, ID_SETTINGS, 0);
        EXPECT_EQ(g_main->m_pSettingsDlg->Hwnd(), dialog);
        SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    // Cancel leaves every value alone.
    EXPECT_EQ(main->m_bViewLarge, 0);
    EXPECT_EQ(main->m_eIconPosition, 1);
}

}  // namespace
