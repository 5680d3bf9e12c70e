// The main dialog as the entry point drives it: built, created, run in this thread's message
// loop, quit or switched to another language, deleted. Settings go to the real vendor key and the
// Run value is put back afterwards.
#include "app/main_dlg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/autorun.h"
#include "app/messages.h"
#include "framework/app_module.h"
#include "render/layout_table.h"
#include "res/resource.h"
#include "tests/app/main_dlg_probe.h"
#include "tracking/screen_reader.h"
#include "tests/win/win_test_support.h"
#include "tracking/screen_rect_win32.h"


namespace {

class MainDlgTest : public ::testing::Test {
protected:
    void SetUp() override { g_appModule.AddMessageLoop(&loop); }
    void TearDown() override {
        if (dlg && dlg->Hwnd()) DestroyWindow(dlg->Hwnd());
        dlg.reset();
        g_appModule.RemoveMessageLoop();
        // A quit the test did not run the loop for must not end the next test's loop.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
    HWND Start() {
        dlg = std::make_unique<ProbeMainDlg>();
        return dlg->Create(nullptr, 0);
    }
    // Posts the messages to the dialog and runs the loop until its quit; a loop that is never
    // told to quit ends after a generous deadline with kNoQuit instead of hanging the test.
    static constexpr int kNoQuit = -1;
    int PostAndRun(std::initializer_list<MSG> messages) {
        for (const MSG& m : messages) PostMessageW(dlg->Hwnd(), m.message, m.wParam, m.lParam);
        const UINT_PTR backstop =
            SetTimer(nullptr, 0, 20000, [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(kNoQuit); });
        const int code = loop.Run();
        KillTimer(nullptr, backstop);
        return code;
    }

    ScratchProgramStore store;
    CMessageLoop loop;
    std::unique_ptr<ProbeMainDlg> dlg;
};

MSG Msg(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return MSG{nullptr, message, wParam, lParam, 0, {}};
}

TEST_F(MainDlgTest, StartsAsAHiddenNonActivatingDialogWithTheTrayTipInItsLanguage) {
    HWND hwnd = Start();
    ASSERT_NE(hwnd, nullptr);
    EXPECT_FALSE(IsWindowVisible(hwnd));
    EXPECT_TRUE(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_NOACTIVATE);
    EXPECT_NE(dlg->m_pfnGetConsoleKeyboardLayoutNameW, nullptr);
    EXPECT_TRUE(dlg->m_hStopEvent);
    EXPECT_TRUE(dlg->m_hCaretEvent);
    EXPECT_EQ(std::wstring(dlg->m_szTip), dlg->LoadLangString(IDS_TRAY_TIP));
    EXPECT_FALSE(std::wstring(dlg->m_szTip).empty());
}

TEST_F(MainDlgTest, QuitCommandsAndClosingEndTheLoopWithZeroAndReleaseEverything) {
    struct Case {
        const char* what;
        MSG msg;
    };
    const Case cases[] = {
        {"Quit", Msg(WM_COMMAND, ID_APP_EXIT)},
        {"IDCANCEL", Msg(WM_COMMAND, IDCANCEL)},
        {"WM_CLOSE", Msg(WM_CLOSE)},
        // The dialog's filter in the loop turns Escape into IDCANCEL.
        {"Escape through the loop's filter", Msg(WM_KEYDOWN, VK_ESCAPE)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND hwnd = Start();
        ASSERT_NE(hwnd, nullptr);
        EXPECT_EQ(PostAndRun({Msg(WM_NULL), c.msg}), 0);
        EXPECT_FALSE(IsWindow(hwnd));
        EXPECT_EQ(dlg->Hwnd(), nullptr);
        EXPECT_FALSE(dlg->m_hStopEvent);
        EXPECT_FALSE(dlg->m_hCaretEvent);
        EXPECT_FALSE(dlg->m_hKernel32);
        EXPECT_EQ(dlg->m_pfnGetConsoleKeyboardLayoutNameW, nullptr);
        dlg.reset();
    }
}

TEST_F(MainDlgTest, OnlyAnInterfaceLanguageRestartsAndIsKept) {
    ASSERT_NE(Start(), nullptr);
    // 2073 (Russian, Moldova) is not an interface language of its own: ignored, the loop goes on
    // to 1049.
    EXPECT_EQ(PostAndRun({Msg(UM_SET_UI_LANGUAGE, 2073), Msg(UM_SET_UI_LANGUAGE, 1049)}),
              RESTART_EXIT_CODE);
    EXPECT_EQ(dlg->m_wLanguageID, 1049);
    EXPECT_EQ(dlg->Hwnd(), nullptr);
    dlg.reset();
    EXPECT_EQ(store.product.Values().at(L"m_wLanguageID").text, L"1049");
}

TEST_F(MainDlgTest, CaretRectangleFieldsAreSignedSixteenBitValues) {
    ASSERT_NE(Start(), nullptr);
    struct Case {
        int left, top, width, height;
    };
    const Case cases[] = {{100, 200, 2, 18}, {-1200, 300, 2, 16}, {5, -40, 1, 20}};
    for (const Case& c : cases) {
        SendMessageW(dlg->Hwnd(), UM_CARET_RECT,
                     MAKEWPARAM(static_cast<WORD>(c.left), static_cast<WORD>(c.top)),
                     MAKELPARAM(static_cast<WORD>(c.width), static_cast<WORD>(c.height)));
        const RECT expected{c.left, c.top, c.left + c.width, c.top + c.height};
        const RECT rect = ToRect(dlg->m_caret.Rect());
        EXPECT_TRUE(EqualRect(&rect, &expected)) << c.left << "," << c.top;
    }
}

TEST_F(MainDlgTest, FirstStartRegistersAutorunOnceAndEveryEndSavesEveryValue) {
    ASSERT_NE(Start(), nullptr);
    EXPECT_TRUE(IsAutorunRegistered());
    EXPECT_EQ(PostAndRun({Msg(WM_COMMAND, ID_APP_EXIT)}), 0);
    dlg.reset();
    EXPECT_EQ(store.product.Values().size(), 16u);
    EXPECT_EQ(store.product.Values().at(L"First").text, L"FALSE");

    // The user switched it off: a later start leaves it off.
    RegisterAutorun(FALSE);
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(PostAndRun({Msg(WM_COMMAND, ID_APP_EXIT)}), 0);
    dlg.reset();
    EXPECT_FALSE(IsAutorunRegistered());
}

TEST_F(MainDlgTest, StoredLanguageWithoutResourcesBecomesItsLanguagesOtherRegionElseEnglish) {
    struct Case {
        const wchar_t* stored;
        WORD used;
    };
    const Case cases[] = {
        {L"1049", 1049}, {L"9", 9}, {L"1031", 1031},
        {L"1033", 9},     // English (United States)
        {L"2073", 1049},  // Russian (Moldova)
        {L"3079", 1031},  // German (Austria)
        {L"2070", 1046},  // Portuguese (Portugal): the Brazilian resources
        {L"1043", 9},     // Dutch: no Dutch at all
        {L"1028", 2052},  // Chinese (Taiwan): the Simplified Chinese resources
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.stored)));
        store.product.SetString(L"m_wLanguageID", c.stored);
        ProbeMainDlg probe;
        EXPECT_EQ(probe.m_wLanguageID, c.used);
        EXPECT_EQ(probe.m_mapUILanguages.size(), 13u);
    }
}

// Another program switches the screen-reader flag off, and the system tells every top-level
// window (WM_SETTINGCHANGE with the flag's id): the running dialog switches it on again, but not
// in a run with the screen-reader mode off, nor once tracking stops (teardown) or the session
// ends. Wine keeps a copy of the flag per process, which this process's own switches update: the
// test switches it the way the other program would and hands the dialog the announcement.
TEST_F(MainDlgTest, TheFlagSwitchedOffByAnotherProgramComesBackOnlyWhileTrackingInScreenReaderMode) {
    enum Stage { kRunning, kTrackingStopped, kSessionEnded };
    struct Case {
        const char* what;
        bool modeOn;
        Stage stage;
        bool onAgain;
    };
    const Case cases[] = {
        {"running", true, kRunning, true},
        {"screen-reader mode off", false, kRunning, false},
        {"tracking stopped (the teardown)", true, kTrackingStopped, false},
        {"the session ended", true, kSessionEnded, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SwitchScreenReader(FALSE);
        store.product.SetString(L"m_bScreenReaderMode", c.modeOn ? L"TRUE" : L"FALSE");
        HWND hwnd = Start();
        ASSERT_NE(hwnd, nullptr);
        EXPECT_EQ(IsScreenReaderOn(), c.modeOn);
        if (c.stage == kTrackingStopped) SetEvent(dlg->m_hStopEvent.get());
        if (c.stage == kSessionEnded) SendMessageW(hwnd, WM_ENDSESSION, TRUE, 0);

        SystemParametersInfoW(SPI_SETSCREENREADER, FALSE, nullptr, SPIF_UPDATEINIFILE);
        // Another setting first: the flag is only the flag's business.
        SendMessageW(hwnd, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
        EXPECT_FALSE(IsScreenReaderOn());
        SendMessageW(hwnd, WM_SETTINGCHANGE, SPI_SETSCREENREADER, 0);
        EXPECT_EQ(IsScreenReaderOn(), c.onAgain);

        DestroyWindow(hwnd);
        dlg.reset();
        g_screenReader.Release();
    }
    SwitchScreenReader(FALSE);
    WaitForScreenReaderAnnouncements(INFINITE);
}

// A display's scale changed or displays came or went while the program runs: the tray, which
// follows the layout, gets the picture of the last layout for the primary display's small-icon
// size again; a tray that shows the program's own icon keeps it.
TEST_F(MainDlgTest, DisplayChangesWhileRunningGiveTheTrayTheLayoutsPictureForThePrimaryDisplay) {
    const LayoutNames layouts = LoadedLayoutTable();
    ASSERT_FALSE(layouts.empty());
    const LayoutKey first = layouts.begin()->first;
    struct Case {
        const char* what;
        UINT message;
        WPARAM wParam;
    };
    const Case cases[] = {
        {"WM_DISPLAYCHANGE", WM_DISPLAYCHANGE, 32},
        {"WM_DPICHANGED", WM_DPICHANGED, MAKEWPARAM(96, 96)},
        {"WM_SETTINGCHANGE for the work area (a new scale)", WM_SETTINGCHANGE, SPI_SETWORKAREA},
    };
    HWND hwnd = Start();
    ASSERT_NE(hwnd, nullptr);
    const HICON stranger = LoadIconW(nullptr, IDI_APPLICATION);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (BOOL flag : {TRUE, FALSE}) {
            dlg->m_bViewFlag = flag;
            const HICON expected = FindLayoutIcon(flag ? dlg->m_mapFlagIconsSmall : dlg->m_mapTextIconsSmall, first);
            ASSERT_NE(expected, nullptr);
            dlg->m_hklLast = reinterpret_cast<HKL>(static_cast<UINT_PTR>(first));
            dlg->m_bViewTrayLang = 1;
            dlg->m_hIcon = stranger;
            RECT whole{0, 0, 1024, 768};
            SendMessageW(hwnd, c.message, c.wParam, c.message == WM_DPICHANGED ? reinterpret_cast<LPARAM>(&whole) : 0);
            EXPECT_EQ(dlg->m_hIcon, expected) << (flag ? "flag view" : "text view");

            dlg->m_bViewTrayLang = 0;
            dlg->m_hIcon = stranger;
            SendMessageW(hwnd, c.message, c.wParam, c.message == WM_DPICHANGED ? reinterpret_cast<LPARAM>(&whole) : 0);
            EXPECT_EQ(dlg->m_hIcon, stranger) << "a tray that does not follow the layout was changed";
        }
    }
}

}  // namespace
