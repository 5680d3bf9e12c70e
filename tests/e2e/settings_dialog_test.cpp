// The real program's settings dialog on the desktop with the shell, used as a user uses it:
// opened from the tray menu, its controls clicked, its preview watched, closed with Apply,
// Cancel, Esc or the close box; what it did is read back from the store and the
// start-with-Windows entry after the program has quit.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "res/resource.h"
#include "tests/e2e/e2e_dialog.h"
#include "tests/e2e/e2e_environment.h"
#include "tests/e2e/e2e_registry.h"
#include "tests/e2e/e2e_windows.h"
#include "tests/e2e/settings_dialog_fixture.h"
#include "tests/support/host_path.h"

namespace e2e {
namespace {

// A top-level window of the test itself that takes the foreground; destroyed with the object.
class ForegroundStandIn {
public:
    ForegroundStandIn()
        : m_window(CreateWindowExW(0, L"STATIC", L"Editor", WS_POPUP | WS_VISIBLE | WS_BORDER, 40,
                                   40, 200, 80, nullptr, nullptr, nullptr, nullptr)) {}
    ~ForegroundStandIn() {
        if (m_window) DestroyWindow(m_window);
    }
    ForegroundStandIn(const ForegroundStandIn&) = delete;
    ForegroundStandIn& operator=(const ForegroundStandIn&) = delete;

    bool TakeForeground() const {
        return m_window && SetForegroundWindow(m_window) &&
               WaitUntil([&] { return GetForegroundWindow() == m_window; });
    }

private:
    HWND m_window;
};

// ---------------------------------------------------------------------------------------------
// Opening

TEST_F(SettingsDialogTest, TheTrayMenuOpensOneDialogThatATrayClickBringsToTheFront) {
    auto probe = Probe::Install(ProbeDllPath());
    ASSERT_TRUE(probe);
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(WaitUntil(
        [&] { return TrayIconTips(*probe) == std::vector<std::wstring>{kEnglishTip}; }));

    ASSERT_TRUE(PostMessageW(m_main, TrayCallbackMessage(), 1, WM_RBUTTONUP));
    HWND menu = WaitForPopupMenu(m_program->Id());
    ASSERT_TRUE(menu);
    // "Settings" is the third item.
    for (int down = 0; down < 3; ++down) PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
    HWND dialog = WaitForSettings();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(WindowText(dialog), kEnglishCaption);
    EXPECT_EQ(VisiblePopupMenu(m_program->Id()), nullptr);

    // Another window takes the foreground, as a user switching to his editor. One of this
    // process: it handles no message while the test waits, so Wine's late focus events cannot
    // hand it the foreground back after the program has taken it (another program's window
    // would, now and then).
    ForegroundStandIn editor;
    ASSERT_TRUE(editor.TakeForeground());

    // The Settings command again, then a click on the icon: handled in this order, both before
    // the check box change posted behind them.
    ASSERT_TRUE(PostMessageW(m_main, WM_COMMAND, ID_SETTINGS, 0));
    ASSERT_TRUE(PostMessageW(m_main, TrayCallbackMessage(), 1, WM_LBUTTONUP));
    ASSERT_TRUE(DrainPostedMessages(dialog, IDC_AUTORUN));
    EXPECT_EQ(ShownDialogs(m_program->Id()), std::vector<HWND>{dialog});
    EXPECT_EQ(VisiblePopupMenu(m_program->Id()), nullptr);
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == dialog; }));

    ASSERT_TRUE(Close(dialog, IDCANCEL));
    EXPECT_EQ(QuitAndReadStore(), kUntouchedStore);
}

TEST_F(SettingsDialogTest, OpensInTheStoredInterfaceLanguage) {
    struct Case {
        const wchar_t* language;
        const wchar_t* caption;
        int selected;
        const wchar_t* textView;
        const wchar_t* autorun;
    };
    for (const Case& c :
         {Case{L"9", kEnglishCaption, 0, L"Text", L"To run after Windows is started"},
          Case{L"1049", kRussianCaption, kRussianItem, L"Текстовый", L"Запускаться вместе с Windows"}}) {
        SCOPED_TRACE(testing_support::Utf8(c.language));
        ASSERT_NO_FATAL_FAILURE(Start({{L"m_wLanguageID", c.language}}));
        HWND dialog = OpenSettings();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(WindowText(dialog), c.caption);
        HWND list = GetDlgItem(dialog, IDC_LANGUAGE);
        // English first: the list follows the language identifiers, 9 before 1031 and so on;
        // each language named in itself.
        std::vector<std::wstring> names;
        for (const InterfaceLanguage& language : kInterfaceLanguages) names.push_back(language.name);
        EXPECT_EQ(ComboItems(list), names);
        EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), c.selected);
        EXPECT_EQ(ItemText(dialog, IDC_VIEW_TEXT), c.textView);
        EXPECT_EQ(ItemText(dialog, IDC_AUTORUN), c.autorun);
        ASSERT_TRUE(Close(dialog, IDCANCEL));
        EXPECT_EQ(QuitAndReadStore()[L"m_wLanguageID"], c.language);
    }
}

// ---------------------------------------------------------------------------------------------
// What the dialog shows of the stored values, and what Apply makes of them

TEST_F(SettingsDialogTest, ShowsTheStoredValuesAndApplyBringsOddOnesIntoRange) {
    constexpr DWORD kClearBackground = 0x00123456;  // alpha 0: no background drawn
    struct Case {
        const char* name;
        Values stored;
        bool textView, large, transparentBackground, inputMode;
        int showAtRadio;
        int showForItem;     // -1: none
        int position;        // of the trackbar
        const wchar_t* percent;
        int checkedRadio;    // 0: none
        Values applied;      // the store after Apply and Quit
    };
    const Case cases[] = {
        {"defaults", {}, false, false, false, true, IDC_SHOW_AT_CARET, 0, 100, L"60%", IDC_POS_BOTTOM_RIGHT, kUntouchedStore},
        {"odd values",
         {{L"m_bTransparent", L"10"}, {L"m_eIconPosition", L"7"},
          {L"m_crBKIconAcronym", Decimal(kClearBackground)}, {L"m_bViewFlag", L"FALSE"},
          {L"m_bViewLarge", L"TRUE"}, {L"m_crIconAcronym", L"6636321"}, {L"m_bShowInputMode", L"FALSE"},
          {L"m_nShowAt", L"7"}, {L"m_nShowForMs", L"2000"}},
         // A time the list does not offer selects no item and is kept.
         true, true, true, false, IDC_SHOW_AT_CARET, -1, 25, L"90%", 0,
         With(kUntouchedStore,
              {{L"m_bTransparent", L"25"}, {L"m_eIconPosition", L"2"},
               {L"m_crBKIconAcronym", Decimal(kClearBackground)}, {L"m_bViewFlag", L"FALSE"},
               {L"m_bViewLarge", L"TRUE"}, {L"m_crIconAcronym", L"6636321"}, {L"m_bShowInputMode", L"FALSE"},
               {L"m_nShowForMs", L"2000"}})},
        {"position 0, opaque coloured background",
         {{L"m_eIconPosition", L"0"}, {L"m_crBKIconAcronym", Decimal(0xFF00FF00)},
          {L"m_bTransparent", L"255"}, {L"m_nShowAt", L"1"}, {L"m_nShowForMs", L"1500"}},
         false, false, false, true, IDC_SHOW_AT_CARET_ELSE_POINTER, 2, 255, L"0%", IDC_POS_RIGHT,
         With(kUntouchedStore, {{L"m_eIconPosition", L"0"},
                                {L"m_crBKIconAcronym", Decimal(0xFF00FF00)},
                                {L"m_bTransparent", L"255"}, {L"m_nShowAt", L"1"}, {L"m_nShowForMs", L"1500"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_store.emplace(kStoreKey);
        ASSERT_NO_FATAL_FAILURE(Start(c.stored));
        HWND dialog = OpenSettings();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(IsChecked(dialog, IDC_VIEW_TEXT), c.textView);
        EXPECT_EQ(IsChecked(dialog, IDC_VIEW_FLAG), !c.textView);
        EXPECT_EQ(IsChecked(dialog, IDC_SIZE_SMALL), !c.large);
        EXPECT_EQ(IsChecked(dialog, IDC_SIZE_LARGE), c.large);
        EXPECT_EQ(IsChecked(dialog, IDC_TRANSPARENT_BG), c.transparentBackground);
        EXPECT_EQ(IsChecked(dialog, IDC_SHOW_INPUT_MODE), c.inputMode);
        for (int radio : {IDC_SHOW_AT_CARET, IDC_SHOW_AT_CARET_ELSE_POINTER, IDC_SHOW_AT_POINTER})
            EXPECT_EQ(IsChecked(dialog, radio), radio == c.showAtRadio) << "radio " << radio;
        EXPECT_EQ(SendMessageW(GetDlgItem(dialog, IDC_SHOW_FOR), CB_GETCURSEL, 0, 0), c.showForItem);
        EXPECT_EQ(TransparencyPosition(dialog), c.position);
        EXPECT_EQ(ItemText(dialog, IDC_TRANSPARENCY_PERCENT), c.percent);
        EXPECT_FALSE(IsChecked(dialog, IDC_AUTORUN));
        for (int radio : kPositionRadios)
            EXPECT_EQ(IsChecked(dialog, radio), radio == c.checkedRadio) << "radio " << radio;

        if (c.checkedRadio == 0) {
            // No radio: the preview sits at the sample caret's top-left corner.
            HWND preview = WaitForPreview(dialog);
            ASSERT_TRUE(preview);
            const RECT caret = ScreenRect(GetDlgItem(dialog, IDC_CARET_SAMPLE));
            const POINT expected{caret.left, caret.top};
            EXPECT_TRUE(ShownAt(preview, expected))
                << "preview at " << Describe(TopLeft(preview)) << ", expected "
                << Describe(expected);
        }

        ASSERT_TRUE(Close(dialog, IDOK));
        EXPECT_EQ(QuitAndReadStore(), c.applied);
    }
}

// ---------------------------------------------------------------------------------------------
// Controls

TEST_F(SettingsDialogTest, TheViewDecidesWhichColourControlsAreEnabled) {
    ASSERT_NO_FATAL_FAILURE(Start({{L"m_bViewFlag", L"FALSE"}}));
    HWND dialog = OpenSettings();
    ASSERT_TRUE(dialog);
    struct Step {
        const char* name;
        int click;  // 0: just opened
        bool checked;
        bool box, text, background;  // enabled
    };
    const Step steps[] = {
        {"text view", 0, true, true, true, true},
        {"flag", IDC_VIEW_FLAG, true, false, false, false},
        {"text again", IDC_VIEW_TEXT, true, true, true, true},
        {"transparent background", IDC_TRANSPARENT_BG, true, true, true, false},
        {"flag with the box checked", IDC_VIEW_FLAG, true, false, false, false},
        {"text with the box checked", IDC_VIEW_TEXT, true, true, true, false},
        {"opaque background", IDC_TRANSPARENT_BG, false, true, true, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.click) {
            ASSERT_TRUE(ClickTo(dialog, s.click, s.checked));
        }
        EXPECT_TRUE(WaitUntil([&] {
            return IsItemEnabled(dialog, IDC_TRANSPARENT_BG) == s.box &&
                   IsItemEnabled(dialog, IDC_TEXT_COLOR) == s.text &&
                   IsItemEnabled(dialog, IDC_BK_COLOR) == s.background;
        })) << "box " << IsItemEnabled(dialog, IDC_TRANSPARENT_BG) << ", text colour "
            << IsItemEnabled(dialog, IDC_TEXT_COLOR) << ", background "
            << IsItemEnabled(dialog, IDC_BK_COLOR);
    }
    ASSERT_TRUE(Close(dialog, IDCANCEL));
    QuitAndReadStore();
}

TEST_F(SettingsDialogTest, TheLabelAndThePreviewsOpacityFollowTheTrackbar) {
    // Text on an opaque white background: the preview's white reads as grey in proportion to
    // the opacity (without a compositor Wine blends a layered window against black).
    ASSERT_NO_FATAL_FAILURE(Start(
        {{L"m_bViewFlag", L"FALSE"}, {L"m_bViewLarge", L"TRUE"}, {L"m_bTransparent", L"100"}}));
    HWND dialog = OpenSettings();
    ASSERT_TRUE(dialog);
    HWND preview = WaitForPreview(dialog);
    ASSERT_TRUE(preview);
    struct Case {
        int position;
        const wchar_t* percent;
    };
    for (const Case& c : {Case{255, L"0%"}, Case{25, L"90%"}, Case{100, L"60%"}, Case{26, L"89%"},
                          Case{128, L"49%"}}) {
        SCOPED_TRACE(c.position);
        ASSERT_TRUE(SetTransparency(dialog, c.position));
        EXPECT_TRUE(ShowsPercent(dialog, c.percent))
            << testing_support::Utf8(ItemText(dialog, IDC_TRANSPARENCY_PERCENT).value_or(L"?"));
        const BYTE grey = static_cast<BYTE>(c.position);
        int seen = 0;
        EXPECT_TRUE(PreviewShows(preview, RGB(grey, grey, grey), 24 * 24 / 3, &seen))
            << seen << " pixels of the white background at this opacity";
    }
    ASSERT_TRUE(Close(dialog, IDOK));
    EXPECT_EQ(QuitAndReadStore()[L"m_bTransparent"], L"128");
}

TEST_F(SettingsDialogTest, EachPositionRadioPutsThePreviewInItsPlaceAroundTheSampleCaret) {
    ASSERT_NO_FATAL_FAILURE(Start());
    HWND dialog = OpenSettings();
    ASSERT_TRUE(dialog);
    HWND preview = WaitForPreview(dialog);
    ASSERT_TRUE(preview);
    // Layered, click-through, never activated, no taskbar button, and unlike the real indicator
    // not above every other window.
    EXPECT_EQ(GetWindowLongPtrW(preview, GWL_EXSTYLE) &
                  (WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW |
                   WS_EX_TOPMOST | WS_EX_APPWINDOW),
              WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW);
    EXPECT_TRUE(GetWindowLongPtrW(preview, GWL_STYLE) & WS_POPUP);
    // The preview's top-left corner for an indicator of size s; centring truncates toward zero.
    struct Place {
        int radio;
        int value;
        POINT (*at)(const RECT& c, int s);
    };
    const Place places[] = {
        {IDC_POS_BOTTOM_RIGHT, 2, [](const RECT& c, int) { return POINT{c.right, c.bottom}; }},
        {IDC_POS_RIGHT, 0,
         [](const RECT& c, int s) { return POINT{c.right, c.top - (c.top - c.bottom + s) / 2}; }},
        {IDC_POS_TOP_RIGHT, 1, [](const RECT& c, int s) { return POINT{c.right, c.top - s}; }},
        {IDC_POS_BOTTOM_LEFT, 5, [](const RECT& c, int s) { return POINT{c.left - s, c.bottom}; }},
        {IDC_POS_LEFT, 3,
         [](const RECT& c, int s) {
             return POINT{c.left - s, c.top - (c.top - c.bottom + s) / 2};
         }},
        {IDC_POS_TOP_LEFT, 4, [](const RECT& c, int s) { return POINT{c.left - s, c.top - s}; }},
    };
    for (const auto& [sizeRadio, size] :
         {std::pair{IDC_SIZE_SMALL, 16}, std::pair{IDC_SIZE_LARGE, 24}}) {
        ASSERT_TRUE(ClickTo(dialog, sizeRadio, true));
        for (const Place& p : places) {
            SCOPED_TRACE(testing::Message() << "radio " << p.radio << ", size " << size);
            ASSERT_TRUE(ClickTo(dialog, p.radio, true));
            for (int other : kPositionRadios)
                EXPECT_EQ(IsChecked(dialog, other), other == p.radio) << other;
            // The sample caret moves up or down inside its group where the preview would cover
            // another control; the preview keeps its place beside it.
            const POINT expected = p.at(ScreenRect(GetDlgItem(dialog, IDC_CARET_SAMPLE)), size);
            EXPECT_TRUE(ShownAt(preview, expected))
                << "preview at " << Describe(TopLeft(preview)) << ", expected "
                << Describe(expected);
            const RECT rc = ScreenRect(preview);
            EXPECT_EQ(rc.right - rc.left, 24);
            EXPECT_EQ(rc.bottom - rc.top, 24);
        }
    }
    ASSERT_TRUE(Close(dialog, IDOK));
    const Values stored = QuitAndReadStore();
    EXPECT_EQ(stored.at(L"m_eIconPosition"), L"4");
    EXPECT_EQ(stored.at(L"m_bViewLarge"), L"TRUE");
}

TEST_F(SettingsDialogTest, TheSampleCaretsBlink) {
    ASSERT_NO_FATAL_FAILURE(Start());
    HWND dialog = OpenSettings();
    ASSERT_TRUE(dialog);
    for (int caret : {IDC_CARET_SAMPLE, IDC_POS_CARET}) {
        SCOPED_TRACE(caret);
        EXPECT_TRUE(WaitUntil([&] { return !IsItemShown(dialog, caret); }));
        EXPECT_TRUE(WaitUntil([&] { return IsItemShown(dialog, caret); }));
        EXPECT_TRUE(WaitUntil([&] { return !IsItemShown(dialog, caret); }));
    }
    ASSERT_TRUE(Close(dialog, IDCANCEL));
    QuitAndReadStore();
}

// ---------------------------------------------------------------------------------------------
// Apply, Cancel and the language

// The system-wide screen-reader flag, as the user's profile holds it.
bool ScreenReaderStoredOn() {
    return ReadStringValue(L"Control Panel\\Accessibility\\Blind Access", L"On") == L"1";
}

TEST_F(SettingsDialogTest, TheScreenReaderModeSwitchedOffGivesTheFlagBackAtOnceAndOnTakesItAgain) {
    SystemParametersInfoW(SPI_SETSCREENREADER, FALSE, nullptr, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(WaitUntil(ScreenReaderStoredOn));
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "switched on again" : "switched off");
        HWND dialog = OpenSettings();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(IsChecked(dialog, IDC_SCREEN_READER_MODE), !on);
        ASSERT_TRUE(ClickTo(dialog, IDC_SCREEN_READER_MODE, on));
        ASSERT_TRUE(Close(dialog, IDOK));
        EXPECT_TRUE(WaitUntil([&] { return ScreenReaderStoredOn() == on; }));
    }
    EXPECT_EQ(QuitAndReadStore().at(L"m_bScreenReaderMode"), L"TRUE");
    EXPECT_FALSE(ScreenReaderStoredOn());
}

TEST_F(SettingsDialogTest, ApplyStoresEveryChoice) {
    ASSERT_NO_FATAL_FAILURE(Start());
    HWND dialog = OpenSettings();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(ClickTo(dialog, IDC_VIEW_TEXT, true));
    ASSERT_TRUE(ClickTo(dialog, IDC_SIZE_LARGE, true));
    ASSERT_TRUE(ClickTo(dialog, IDC_POS_LEFT, true));
    ASSERT_TRUE(WaitUntil([&] { return IsItemEnabled(dialog, IDC_TRANSPARENT_BG); }));
    ASSERT_TRUE(ClickTo(dialog, IDC_TRANSPARENT_BG, true));
    ASSERT_TRUE(ClickTo(dialog, IDC_AUTORUN, true));
    // The store holds none of these yet, as one written by an older version: each shows as on.
    for (const int id : {IDC_SHOW_CAPS_LOCK, IDC_SHOW_INPUT_MODE, IDC_HIDE_FULL_SCREEN, IDC_SCREEN_READER_MODE}) {
        EXPECT_TRUE(IsChecked(dialog, id)) << "control " << id;
        ASSERT_TRUE(ClickTo(dialog, id, false));
    }
    ASSERT_TRUE(ClickTo(dialog, IDC_SHOW_AT_POINTER, true));
    ASSERT_TRUE(ChooseShowFor(dialog, 3));
    ASSERT_TRUE(SetTransparency(dialog, 200));
    ASSERT_TRUE(ShowsPercent(dialog, L"21%"));
    ASSERT_TRUE(Close(dialog, IDOK));
    // Written at Apply, not at the end.
    EXPECT_EQ(ReadStringValue(kRunKey, L"Orvane"), OwnRunValue());
    EXPECT_EQ(QuitAndReadStore(),
              With(kUntouchedStore, {{L"m_bViewFlag", L"FALSE"},
                                     {L"m_bViewLarge", L"TRUE"},
                                     {L"m_eIconPosition", L"3"},
                                     {L"m_crBKIconAcronym", Decimal(0x00FFFFFF)},
                                     {L"m_bTransparent", L"200"},
                                     {L"m_bShowCapsLock", L"FALSE"},
                                     {L"m_bShowInputMode", L"FALSE"},
                                     {L"m_bHideFullScreen", L"FALSE"},
                                     {L"m_bScreenReaderMode", L"FALSE"},
                                     {L"m_nShowAt", L"2"},
                                     {L"m_nShowForMs", L"3000"}}));
}

// The preview shows the choice: by the pointer, the system's arrow stands in for the sample caret
// with the preview beside it; a time makes the preview go after it and come back.
TEST_F(SettingsDialogTest, ThePreviewShowsWhereAndWhenTheIndicatorShows) {
    ASSERT_NO_FATAL_FAILURE(Start());
    HWND dialog = OpenSettings();
    ASSERT_TRUE(dialog);
    HWND preview = WaitForPreview(dialog);
    ASSERT_TRUE(preview);
    HWND caret = GetDlgItem(dialog, IDC_CARET_SAMPLE);
    const auto pointerSample = [&]() -> HWND {
        for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON && GetDlgCtrlID(child) == 0) return child;
        return nullptr;
    };
    ASSERT_TRUE(pointerSample());
    EXPECT_FALSE(IsWindowVisible(pointerSample()));

    ASSERT_TRUE(ClickTo(dialog, IDC_SHOW_AT_POINTER, true));
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(pointerSample()) != FALSE; }));
    const RECT arrow = ScreenRect(pointerSample());
    // Bottom right (the default position) of the arrow's picture, inside the cursor's cell.
    EXPECT_TRUE(WaitUntil([&] {
        const POINT at = TopLeft(preview);
        return IsWindowVisible(preview) && at.x > arrow.left && at.x < arrow.right && at.y > arrow.top &&
               at.y < arrow.bottom;
    })) << "preview at " << Describe(TopLeft(preview));
    // The caret does not come back with the blinking.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(IsWindowVisible(caret));
        Sleep(GetCaretBlinkTime());
    }

    ASSERT_TRUE(ChooseShowFor(dialog, 1));  // one second
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(preview); })) << "the preview never went";
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(preview) != FALSE; })) << "the preview never came back";

    ASSERT_TRUE(ClickTo(dialog, IDC_SHOW_AT_CARET_ELSE_POINTER, true));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(pointerSample()); }));
    ASSERT_TRUE(Close(dialog, IDCANCEL));
    EXPECT_EQ(QuitAndReadStore(), kUntouchedStore);
}

// The system ends a program at log-off soon after WM_ENDSESSION, without its orderly teardown:
// what the run applied is saved and the screen-reader flag is off by then.
TEST_F(SettingsDialogTest, TheEndOfTheSessionKeepsWhatWasAppliedAndSwitchesTheFlagOff) {
    auto screenReaderOn = [] {
        wchar_t text[8] = {};
        DWORD bytes = sizeof(text);
        return RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\Accessibility\\Blind Access", L"On",
                            RRF_RT_REG_SZ, nullptr, text, &bytes) == ERROR_SUCCESS &&
               std::wstring(text) == L"1";
    };
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(WaitUntil(screenReaderOn));
    HWND dialog = OpenSettings();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(ClickTo(dialog, IDC_SIZE_LARGE, true));
    ASSERT_TRUE(Close(dialog, IDOK));

    DWORD_PTR answer = 0;
    // A session end that is called off changes nothing.
    ASSERT_TRUE(SendMessageTimeoutW(m_main, WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF,
                                    SMTO_ABORTIFHUNG, kDeadlineMs, &answer));
    EXPECT_EQ(ReadStringValue(kStoreKey, L"m_bViewLarge"), std::nullopt);  // nothing saved yet
    EXPECT_TRUE(screenReaderOn());

    ASSERT_TRUE(SendMessageTimeoutW(m_main, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF,
                                    SMTO_ABORTIFHUNG, kDeadlineMs, &answer));
    EXPECT_TRUE(answer) << "the program must not hold up the end of the session";
    ASSERT_TRUE(SendMessageTimeoutW(m_main, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF,
                                    SMTO_ABORTIFHUNG, kDeadlineMs, &answer));
    m_program->Terminate();  // as the system does
    EXPECT_EQ(ReadStringValue(kStoreKey, L"m_bViewLarge"), L"TRUE");
    EXPECT_EQ(ReadStringValue(kStoreKey, L"First"), L"FALSE");
    EXPECT_FALSE(screenReaderOn());
}

// The installer quits a running copy through the tray menu's Quit, whatever the user has open:
// with the settings dialog up (and the dialog of the excluded programs over it), the program
// still ends at once, the open dialogs' edits dropped and what was applied before saved, and the
// screen-reader flag given back.
TEST_F(SettingsDialogTest, QuitWhileTheDialogIsOpenEndsTheProgramAndSavesWhatWasApplied) {
    for (const bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "with the excluded programs open" : "settings only");
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_TRUE(WaitUntil(ScreenReaderStoredOn));
        HWND dialog = OpenSettings();
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(ClickTo(dialog, IDC_SIZE_LARGE, true));
        ASSERT_TRUE(Close(dialog, IDOK));
        dialog = OpenSettings();
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(ClickTo(dialog, IDC_VIEW_TEXT, true));
        HWND top = dialog;
        if (nested) {
            ASSERT_TRUE(Click(dialog, IDC_EXCLUDED_PROGRAMS));
            top = WaitForShownDialog(m_program->Id(), dialog);
            ASSERT_TRUE(top);
        }

        EXPECT_EQ(QuitAndReadStore(), With(kUntouchedStore, {{L"m_bViewLarge", L"TRUE"}}));
        EXPECT_FALSE(IsWindow(dialog));
        EXPECT_FALSE(IsWindow(top));
        EXPECT_FALSE(ScreenReaderStoredOn());
    }
}

TEST_F(SettingsDialogTest, EveryApplyWritesOrRemovesTheStartWithWindowsEntry) {
    const std::wstring foreign = L"\"C:\\Other copy\\Orvane.exe\"";
    struct Case {
        const char* name;
        std::optional<std::wstring> before;
        bool shownChecked;
        bool click;
        std::optional<std::wstring> after;
    };
    const Case cases[] = {
        {"off, left off", std::nullopt, false, false, std::nullopt},
        {"off, ticked", std::nullopt, false, true, OwnRunValue()},
        {"another copy's, left on", foreign, true, false, OwnRunValue()},
        {"own, left on", OwnRunValue(), true, false, OwnRunValue()},
        {"another copy's, unticked", foreign, true, true, std::nullopt},
    };
    ASSERT_NO_FATAL_FAILURE(Start());
    // One run: each case opens the dialog again and it reads the entry anew.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before) {
            ASSERT_TRUE(SetStringValue(kRunKey, L"Orvane", *c.before));
        } else {
            DeleteValue(kRunKey, L"Orvane");
        }
        HWND dialog = OpenSettings();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(IsChecked(dialog, IDC_AUTORUN), c.shownChecked);
        if (c.click) {
            ASSERT_TRUE(ClickTo(dialog, IDC_AUTORUN, !c.shownChecked));
        }
        ASSERT_TRUE(Close(dialog, IDOK));
        EXPECT_EQ(ReadStringValue(kRunKey, L"Orvane"), c.after);
    }
    QuitAndReadStore();
}

TEST_F(SettingsDialogTest, CancelEscAndTheCloseBoxChangeNothing) {
    const Values stored{{L"m_bViewFlag", L"FALSE"}, {L"m_bTransparent", L"180"},
                        {L"m_eIconPosition", L"5"}, {L"m_crIconAcronym", L"255"}};
    const std::wstring foreign = L"\"C:\\Other copy\\Orvane.exe\"";
    ASSERT_TRUE(SetStringValue(kRunKey, L"Orvane", foreign));
    ASSERT_NO_FATAL_FAILURE(Start(stored));
    struct Way {
        const char* name;
        UINT message;
        WPARAM wParam;
    };
    for (const Way& way : {Way{"Cancel", WM_COMMAND, IDCANCEL}, Way{"Esc", WM_KEYDOWN, VK_ESCAPE},
                           Way{"close box", WM_SYSCOMMAND, SC_CLOSE}}) {
        SCOPED_TRACE(way.name);
        HWND dialog = OpenSettings();
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(ClickTo(dialog, IDC_VIEW_FLAG, true));
        ASSERT_TRUE(ClickTo(dialog, IDC_SIZE_LARGE, true));
        ASSERT_TRUE(ClickTo(dialog, IDC_POS_TOP_RIGHT, true));
        ASSERT_TRUE(ClickTo(dialog, IDC_AUTORUN, false));
        ASSERT_TRUE(SetTransparency(dialog, 60));
        ASSERT_TRUE(ShowsPercent(dialog, L"76%"));
        if (way.message == WM_COMMAND) {
            ASSERT_TRUE(Click(dialog, IDCANCEL));
        } else {
            ASSERT_TRUE(PostMessageW(dialog, way.message, way.wParam, 0));
        }
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));
        EXPECT_EQ(ReadStringValue(kRunKey, L"Orvane"), foreign);
    }
    EXPECT_EQ(QuitAndReadStore(), With(kUntouchedStore, stored));
}

TEST_F(SettingsDialogTest, ChoosingRussianReopensTheDialogInRussianWithTheStoredValues) {
    auto probe = Probe::Install(ProbeDllPath());
    ASSERT_TRUE(probe);
    ASSERT_NO_FATAL_FAILURE(Start({{L"m_bViewLarge", L"TRUE"}, {L"m_eIconPosition", L"1"}}));
    HWND dialog = OpenSettings();
    ASSERT_TRUE(dialog);
    // Edits that the language change drops.
    ASSERT_TRUE(ClickTo(dialog, IDC_SIZE_SMALL, true));
    ASSERT_TRUE(ClickTo(dialog, IDC_POS_LEFT, true));
    ASSERT_TRUE(ClickTo(dialog, IDC_VIEW_TEXT, true));

    // As a user's pick in the list: the selection changes, then the list tells the dialog.
    HWND list = GetDlgItem(dialog, IDC_LANGUAGE);
    ASSERT_EQ(SendMessageW(list, CB_SETCURSEL, kRussianItem, 0), kRussianItem);
    ASSERT_TRUE(PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_LANGUAGE, CBN_SELCHANGE),
                             reinterpret_cast<LPARAM>(list)));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));
    const HWND oldMain = m_main;
    m_main = WaitForHiddenDialog(m_program->Id(), oldMain);
    ASSERT_TRUE(m_main);
    EXPECT_FALSE(IsWindow(oldMain));
    // The old iteration saved the language with the values it had.
    EXPECT_EQ(ReadStringValue(kStoreKey, L"m_wLanguageID"), L"1049");

    HWND reopened = WaitForSettings();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(WindowText(reopened), kRussianCaption);
    EXPECT_EQ(SendMessageW(GetDlgItem(reopened, IDC_LANGUAGE), CB_GETCURSEL, 0, 0), kRussianItem);
    EXPECT_TRUE(IsChecked(reopened, IDC_SIZE_LARGE));
    EXPECT_TRUE(IsChecked(reopened, IDC_POS_TOP_RIGHT));
    EXPECT_TRUE(IsChecked(reopened, IDC_VIEW_FLAG));
    // The rebuilt iteration's tray icon speaks Russian too.
    EXPECT_TRUE(WaitUntil(
        [&] { return TrayIconTips(*probe) == std::vector<std::wstring>{kRussianTip}; }));
    ASSERT_TRUE(Close(reopened, IDCANCEL));
    EXPECT_TRUE(m_program->IsRunning());
    EXPECT_EQ(QuitAndReadStore(),
              With(kUntouchedStore, {{L"m_wLanguageID", L"1049"},
                                     {L"m_bViewLarge", L"TRUE"},
                                     {L"m_eIconPosition", L"1"}}));
}

// Through every language in turn, from one reopened dialog to the next, and back to English.
TEST_F(SettingsDialogTest, ChoosingEachLanguageRestartsIntoIt) {
    auto probe = Probe::Install(ProbeDllPath());
    ASSERT_TRUE(probe);
    ASSERT_NO_FATAL_FAILURE(Start());
    HWND dialog = OpenSettings();
    ASSERT_TRUE(dialog);
    std::vector<int> order;
    for (int i = 1; i < static_cast<int>(kInterfaceLanguages.size()); ++i) order.push_back(i);
    order.push_back(0);
    for (int item : order) {
        const InterfaceLanguage& language = kInterfaceLanguages[item];
        SCOPED_TRACE(testing_support::Utf8(language.name));
        HWND list = GetDlgItem(dialog, IDC_LANGUAGE);
        ASSERT_EQ(SendMessageW(list, CB_SETCURSEL, item, 0), item);
        ASSERT_TRUE(PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_LANGUAGE, CBN_SELCHANGE),
                                 reinterpret_cast<LPARAM>(list)));
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));
        m_main = WaitForHiddenDialog(m_program->Id(), m_main);
        ASSERT_TRUE(m_main);
        EXPECT_EQ(ReadStringValue(kStoreKey, L"m_wLanguageID"), language.stored);
        dialog = WaitForSettings();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(WindowText(dialog), language.caption);
        EXPECT_EQ(SendMessageW(GetDlgItem(dialog, IDC_LANGUAGE), CB_GETCURSEL, 0, 0), item);
        EXPECT_TRUE(WaitUntil(
            [&] { return TrayIconTips(*probe) == std::vector<std::wstring>{language.tip}; }));
    }
    ASSERT_TRUE(Close(dialog, IDCANCEL));
    EXPECT_EQ(QuitAndReadStore(), kUntouchedStore);
}

}  // namespace
}  // namespace e2e
