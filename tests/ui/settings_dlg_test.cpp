// The settings dialog run by a real main dialog, as the Settings command runs it: what it shows
// of the main dialog's values, where its preview goes, and what Apply and Cancel leave behind.
// Settings go to the real vendor key and the Run value is put back afterwards.
#include "ui/settings_dlg.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/main_dlg.h"
#include "app/messages.h"
#include "framework/scoped_select.h"
#include "framework/window_dc.h"
#include "res/resource.h"
#include "tests/app/main_dlg_probe.h"
#include "tests/support/host_path.h"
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

// What the preview must leave in view: every control but the group boxes and the sample carets,
// and the titles of the group boxes, each as a screen rectangle.
std::vector<std::pair<std::wstring, RECT>> Obstacles(HWND dialog) {
    std::vector<std::pair<std::wstring, RECT>> found;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(child);
        if (!IsWindowVisible(child) && id != IDC_POS_CARET) continue;
        if (id == IDC_CARET_SAMPLE || id == IDC_POS_CARET) continue;
        RECT rc{};
        GetWindowRect(child, &rc);
        wchar_t cls[32]{};
        GetClassNameW(child, cls, 32);
        const auto style = GetWindowLongPtrW(child, GWL_STYLE);
        const bool groupBox = _wcsicmp(cls, L"Button") == 0 && (style & BS_TYPEMASK) == BS_GROUPBOX;
        std::wstring text = Text(child);
        if (groupBox) {
            if (text.empty()) continue;
            // Its title: the text in the box's font, a little in from its left edge.
            ScopedWindowDC dc(child);
            ScopedSelect font(dc.get(), reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)));
            SIZE extent{};
            GetTextExtentPoint32W(dc.get(), text.c_str(), int(text.size()), &extent);
            rc = {rc.left, rc.top, rc.left + 10 + extent.cx, rc.top + extent.cy};
            text = L"the title " + text;
        }
        found.emplace_back(text.empty() ? std::to_wstring(id) : text, rc);
    }
    return found;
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
        LONG L = caret.left, T = caret.top, R = caret.right, B = caret.bottom;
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
                GetWindowRect(GetDlgItem(dialog, IDC_CARET_SAMPLE), &caret);
                L = caret.left, T = caret.top, R = caret.right, B = caret.bottom;
                const POINT expected = at(large ? 24 : 16, radio);
                // The picture (the icon's size from the corner) covers no other control.
                const RECT picture{rc.left, rc.top, rc.left + (large ? 24 : 16), rc.top + (large ? 24 : 16)};
                for (const auto& [name, area] : Obstacles(dialog)) {
                    RECT overlap{};
                    EXPECT_FALSE(IntersectRect(&overlap, &picture, &area))
                        << name << " covered at " << radio << (large ? " large" : " small");
                }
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

// Every place the preview was shown at, as its window was moved or shown.
std::vector<POINT> g_previewShownAt;

LRESULT CALLBACK RecordPreviewPlaces(int code, WPARAM wParam, LPARAM lParam) {
    const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && call->message == WM_WINDOWPOSCHANGED && GetWindow(call->hwnd, GW_OWNER)) {
        wchar_t cls[64]{};
        GetClassNameW(call->hwnd, cls, 64);
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(call->lParam);
        if (std::wstring(cls) == L"OrvaneIndicator" && IsWindowVisible(call->hwnd))
            g_previewShownAt.push_back({pos->x, pos->y});
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(SettingsDlgTest, ThePreviewIsFirstSeenBesideTheSampleCaret) {
    main->m_bViewFlag = 0;
    main->m_eIconPosition = 2;
    g_previewShownAt.clear();
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROCRET, RecordPreviewPlaces, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(hook);
    POINT expected{};
    OpenSettings([&](HWND dialog) {
        // Placed once the dialog runs.
        HWND preview = FindPreview(dialog);
        ASSERT_NE(preview, nullptr);
        MSG msg;
        while (PeekMessageW(&msg, dialog, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        RECT caret{};
        GetWindowRect(GetDlgItem(dialog, IDC_CARET_SAMPLE), &caret);
        expected = {caret.right, caret.bottom};
        SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    UnhookWindowsHookEx(hook);
    ASSERT_FALSE(g_previewShownAt.empty());
    for (const POINT& at : g_previewShownAt) {
        EXPECT_EQ(at.x, expected.x);
        EXPECT_EQ(at.y, expected.y);
    }
}

TEST_F(SettingsDlgTest, TheLanguageAlreadyShownRestartsNothingAndKeepsTheChoices) {
    main->m_bViewLarge = 0;
    OpenSettings([&](HWND dialog) {
        HWND combo = GetDlgItem(dialog, IDC_LANGUAGE);
        const auto current = SendMessageW(combo, CB_GETCURSEL, 0, 0);
        ASSERT_GE(current, 0);
        SendDlgItemMessageW(dialog, IDC_SIZE_LARGE, BM_CLICK, 0, 0);
        // Chosen again from the list, as the list reports it.
        SendMessageW(combo, CB_SETCURSEL, current, 0);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_LANGUAGE, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
        MSG msg;
        EXPECT_FALSE(PeekMessageW(&msg, g_main->Hwnd(), UM_SET_UI_LANGUAGE, UM_SET_UI_LANGUAGE, PM_NOREMOVE));
        EXPECT_TRUE(IsWindowVisible(dialog));
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(main->m_bViewLarge, 1);
    EXPECT_TRUE(IsWindow(main->Hwnd()));
}

// ---------------------------------------------------------------------------------------------
// Every interface language's texts fit their controls

// The width a control leaves for its text, as the controls draw themselves at 96 DPI: a check box
// or radio button draws its 13-pixel box and half a digit of space first, a group box sets its
// title 7 pixels in from either edge, a push button keeps its edges and focus frame clear.
int TextRoom(HWND control, HDC dc, int width) {
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(control, GWL_STYLE));
    switch (style & BS_TYPEMASK) {
    case BS_GROUPBOX: return width - 2 * 7;
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON: return width - 2 * 4;
    default: {
        INT digit = 0;
        GetCharWidth32W(dc, L'0', L'0', &digit);
        return width - 13 - digit / 2;
    }
    }
}

// What of a control's text does not fit: "" when all of it does.
std::wstring Overflow(HWND control) {
    wchar_t cls[32]{};
    GetClassNameW(control, cls, 32);
    RECT client{};
    GetClientRect(control, &client);
    HDC dc = GetDC(control);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    std::wstring overflow;
    const auto measure = [&](const std::wstring& text, UINT format, int room, int height) {
        RECT rc{0, 0, room, 0};
        DrawTextW(dc, text.c_str(), -1, &rc, DT_CALCRECT | format);
        if (rc.right > room || rc.bottom > height)
            overflow += L"\"" + text + L"\" needs " + std::to_wstring(rc.right) + L"x" + std::to_wstring(rc.bottom) +
                        L", has " + std::to_wstring(room) + L"x" + std::to_wstring(height) + L"; ";
    };
    const std::wstring text = Text(control);
    if (std::wstring(cls) == L"Static" && !text.empty()) {
        // Statics wrap at word breaks: a one-line label that wraps is too tall for its control.
        measure(text, DT_WORDBREAK | DT_EXPANDTABS, client.right, client.bottom);
    } else if (std::wstring(cls) == L"Button" && !text.empty()) {
        // A multi-line check box wraps its text at word breaks within its height.
        const bool multiLine = (GetWindowLongPtrW(control, GWL_STYLE) & BS_MULTILINE) != 0;
        measure(text, multiLine ? DT_WORDBREAK : DT_SINGLELINE, TextRoom(control, dc, client.right), client.bottom);
    } else if (std::wstring(cls) == L"ComboBox") {
        // Every language's name, beside the drop-down button.
        const int room = client.right - GetSystemMetrics(SM_CXVSCROLL) - 4;
        for (LRESULT i = 0, n = SendMessageW(control, CB_GETCOUNT, 0, 0); i < n; ++i) {
            wchar_t item[128]{};
            SendMessageW(control, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
            measure(item, DT_SINGLELINE, room, client.bottom);
        }
    }
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return overflow;
}

TEST_F(SettingsDlgTest, EveryLanguagesTextsFitTheirControlsAt96Dpi) {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    ASSERT_EQ(dpi, 96);
    const std::map<WORD, std::wstring> languages = main->m_mapUILanguages;
    ASSERT_GT(languages.size(), 2u);
    for (const auto& [lang, name] : languages) {
        main->m_wLanguageID = lang;
        g_ran = false;
        g_ticks = 0;
        OpenSettings([&](HWND dialog) {
            // With the fonts the dialog gives them: the labels and group titles are bold.
            for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
                EXPECT_EQ(testing_support::Utf8(Overflow(child)), "")
                    << "language " << lang << ", control " << GetDlgCtrlID(child);
            }
            SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        });
    }
}

}  // namespace
