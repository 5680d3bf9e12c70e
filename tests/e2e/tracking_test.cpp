// The real program following carets: a fixture text window in front reports its caret the way an
// accessible editor does, and the indicator window has to appear next to it, follow it and go
// away with it; the screen-reader flag that makes applications report carets stays on while the
// program runs.
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/e2e_dialog.h"
#include "tests/e2e/e2e_environment.h"
#include "tests/e2e/e2e_program_scenario.h"
#include "tests/e2e/e2e_registry.h"
#include "tests/e2e/e2e_windows.h"
#include "framework/unique_handle.h"
#include "tests/fixtures/fixture_protocol.h"
#include "tests/win/win_test_support.h"
#include "tests/support/host_path.h"

namespace e2e {
namespace {


std::wstring CaretWindowPath() { return testing_support::HostPath(ORVANE_E2E_FIXTURE_CARET_WINDOW); }

// The flag as the user profile holds it. SPI_GETSCREENREADER would not do here: Wine reads each
// system parameter once per process and answers later queries from that copy, so this process
// would never see another process switch the flag.
bool ScreenReaderOn() {
    wchar_t text[8] = {};
    DWORD bytes = sizeof(text);
    if (RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\Accessibility\\Blind Access", L"On",
                     RRF_RT_REG_SZ, nullptr, text, &bytes) != ERROR_SUCCESS)
        return false;
    return std::wstring(text) == L"1";
}

void SwitchScreenReader(BOOL on) {
    SystemParametersInfoW(SPI_SETSCREENREADER, on, nullptr, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
}

bool RunningUnderWine() {
    return GetProcAddress(GetModuleHandleW(L"ntdll"), "wine_get_version") != nullptr;
}

class TrackingTest : public ProgramScenario {
protected:
    void SetUp() override {
        ProgramScenario::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_NE(GetFileAttributesW(CaretWindowPath().c_str()), INVALID_FILE_ATTRIBUTES);
        m_foregroundBefore = GetForegroundWindow();
    }
    void TearDown() override {
        for (auto& fixture : m_fixtures)
            if (fixture) fixture->Terminate();
        ProgramScenario::TearDown();
        // With the fixtures gone nothing would be in front, and without a window manager Wine
        // then activates the next window that shows, even one that must not take activation.
        if (m_foregroundBefore && IsWindow(m_foregroundBefore)) SetForegroundWindow(m_foregroundBefore);
    }

    // A right click on the tray icon opens the menu (the main dialog handles what is posted to
    // it), and Esc closes it again.
    void ExpectTheTrayMenuOpensAndCloses() {
        ASSERT_TRUE(PostMessageW(m_dialog, TrayCallbackMessage(), 1, WM_RBUTTONUP));
        const HWND menu = WaitForPopupMenu(m_program->Id());
        EXPECT_TRUE(menu);
        if (!menu) return;
        PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(menu) || !IsShown(menu); }));
    }

    // Starts the program with these placement settings; the dialog and indicator are found.
    void StartProgram(int position, bool large) {
        m_store->SetString(L"m_eIconPosition", std::to_wstring(position));
        m_store->SetString(L"m_bViewLarge", large ? L"TRUE" : L"FALSE");
        StartProgramAndFindItsWindows();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(WaitUntil([&] { return !IsShown(m_indicator); }));
    }

    void QuitProgram() {
        ASSERT_TRUE(PostMessageW(m_dialog, WM_COMMAND, kQuit, 0));
        EXPECT_EQ(m_program->WaitForExit(kDeadlineMs), 0u);
        m_program.reset();
    }

    // Starts a caret fixture, which takes the foreground; returns its top-level window.
    HWND StartCaretWindow(int x, int y, size_t slot = 0) {
        m_fixtures[slot] = ChildProcess::Start(CaretWindowPath(), std::to_wstring(x) + L" " +
                                                                      std::to_wstring(y));
        if (!m_fixtures[slot]) return nullptr;
        HWND window = WaitForWindow(fixture::kCaretWindowClass, m_fixtures[slot]->Id());
        if (!window || !WaitUntil([&] { return GetForegroundWindow() == window; })) return nullptr;
        return window;
    }

    // Shows or moves the caret; returns its rectangle on the screen.
    static RECT ShowCaret(HWND window, int x, int y, int width, int height, bool inField) {
        SendMessageW(window, fixture::kCaretShow, fixture::CaretShowWParam(x, y),
                     fixture::CaretShowLParam(width, height, inField));
        HWND holder = reinterpret_cast<HWND>(SendMessageW(window, fixture::kCaretHolder, 0, 0));
        POINT pos{x, y};
        ClientToScreen(holder, &pos);
        return {pos.x, pos.y, pos.x + width, pos.y + height};
    }

    HWND StartHangingCaretWindow(DWORD ms);

    std::optional<ChildProcess> m_fixtures[2];
    HWND m_foregroundBefore = nullptr;
};

// Where the indicator's top-left corner goes, as offsets from the caret's top-left corner, for a
// caret 2 pixels wide and 19 high: the odd height shows the centring truncating toward zero
// ((16 - 19) / 2 = -1, (24 - 19) / 2 = 2).
struct PlacementCase {
    int position;
    bool large;
    int dx;
    int dy;
};
constexpr int kCaretWidth = 2;
constexpr int kCaretHeight = 19;
constexpr PlacementCase kPlacements[] = {
    {0, false, 2, 1},    {1, false, 2, -16},   {2, false, 2, 19},    {3, false, -16, 1},
    {4, false, -16, -16}, {5, false, -16, 19}, {6, false, 0, 0},     {-1, false, 0, 0},
    {0, true, 2, -2},    {1, true, 2, -24},    {2, true, 2, 19},     {3, true, -24, -2},
    {4, true, -24, -24}, {5, true, -24, 19},   {6, true, 0, 0},
};

TEST_F(TrackingTest, IndicatorAppearsAtTheChosenPlaceNextToTheCaret) {
    for (const PlacementCase& c : kPlacements) {
        SCOPED_TRACE(testing::Message() << "position " << c.position << (c.large ? " large" : " small"));
        StartProgram(c.position, c.large);
        HWND window = StartCaretWindow(300, 200);
        ASSERT_TRUE(window);
        const RECT caret = ShowCaret(window, 40, 50, kCaretWidth, kCaretHeight, true);
        const POINT expected{caret.left + c.dx, caret.top + c.dy};
        EXPECT_TRUE(WaitUntil([&] { return IsShownAt(m_indicator, expected); }))
            << "indicator at " << TopLeft(m_indicator).x << "," << TopLeft(m_indicator).y
            << (IsShown(m_indicator) ? " shown" : " hidden") << ", expected " << expected.x << ","
            << expected.y;
        // Placing never takes the foreground from the window being typed in.
        EXPECT_EQ(GetForegroundWindow(), window);
        m_fixtures[0]->Terminate();
        m_fixtures[0].reset();
        QuitProgram();
        if (HasFatalFailure()) return;
    }
}

TEST_F(TrackingTest, IndicatorFollowsTheCaretAndGoesWithIt) {
    StartProgram(2, false);
    HWND window = StartCaretWindow(300, 200);
    ASSERT_TRUE(window);

    // In the top-level window, then moved within it, then into its text field.
    struct Move {
        int x, y;
        bool inField;
    };
    for (const Move& move : {Move{10, 10, false}, Move{120, 90, false}, Move{5, 8, true}}) {
        const RECT caret = ShowCaret(window, move.x, move.y, 1, 16, move.inField);
        const POINT expected{caret.right, caret.bottom};
        EXPECT_TRUE(WaitUntil([&] { return IsShownAt(m_indicator, expected); }))
            << "move to " << move.x << "," << move.y << (move.inField ? " in the field" : "");
    }

    // Hiding the caret is not losing it.
    SendMessageW(window, fixture::kCaretHide, 0, 0);
    const RECT again = ShowCaret(window, 30, 12, 1, 16, true);
    EXPECT_TRUE(WaitUntil([&] { return IsShownAt(m_indicator, {again.right, again.bottom}); }));

    SendMessageW(window, fixture::kCaretDestroy, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsShown(m_indicator); }));

    // A new caret shows it again.
    const RECT back = ShowCaret(window, 60, 20, 1, 16, false);
    EXPECT_TRUE(WaitUntil([&] { return IsShownAt(m_indicator, {back.right, back.bottom}); }));
    QuitProgram();
}

// The editor window that `make run` puts beside the program: typing moves its caret after the
// text and a click puts it on the clicked place, and the indicator follows (right of the caret,
// so its left edge is the caret's right edge).
TEST_F(TrackingTest, TypingAndClickingInTheRunEditorMoveTheIndicator) {
    StartProgram(2, false);
    HWND window = StartCaretWindow(300, 200);
    ASSERT_TRUE(window);
    // The window is shown, and may be in front, before its field exists.
    HWND field = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        return (field = FindWindowExW(window, nullptr, fixture::kCaretFieldClass, nullptr)) != nullptr;
    }));
    auto indicatorRightOf = [&](int fieldX) {
        POINT at{fieldX, fixture::kCaretTextTop};
        ClientToScreen(field, &at);
        return WaitUntil([&] { return IsShown(m_indicator) && TopLeft(m_indicator).x == at.x + 2; });
    };

    for (wchar_t typed : std::wstring(L"Hello")) SendMessageW(field, WM_CHAR, typed, 1);
    const int end = LOWORD(SendMessageW(window, fixture::kCaretTextEnd, 0, 0));
    ASSERT_GT(end, fixture::kCaretTextLeft);
    EXPECT_TRUE(indicatorRightOf(end)) << "indicator at " << TopLeft(m_indicator).x;

    SendMessageW(field, WM_CHAR, L'\b', 1);
    const int shorter = LOWORD(SendMessageW(window, fixture::kCaretTextEnd, 0, 0));
    ASSERT_LT(shorter, end);
    EXPECT_TRUE(indicatorRightOf(shorter)) << "indicator at " << TopLeft(m_indicator).x;

    // A click before the text puts the caret at its start.
    SendMessageW(field, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 10));
    EXPECT_TRUE(indicatorRightOf(fixture::kCaretTextLeft)) << "indicator at " << TopLeft(m_indicator).x;
    QuitProgram();
}

TEST_F(TrackingTest, CaretDestroyedAndShownAgainAtOnceKeepsTheIndicatorVisible) {
    StartProgram(2, false);
    HWND window = StartCaretWindow(300, 200);
    ASSERT_TRUE(window);
    RECT caret = ShowCaret(window, 10, 10, 1, 16, false);
    ASSERT_TRUE(WaitUntil([&] { return IsShownAt(m_indicator, {caret.right, caret.bottom}); }));

    // Moving the caret between the window and its field destroys it and creates it again in one
    // go, as focus moving between two edit fields does: the destroy event's hide, 50 ms later,
    // finds a caret reported again and does nothing.
    for (int i = 0; i < 6; ++i) {
        const bool inField = i % 2 == 0;
        SCOPED_TRACE(testing::Message() << "switch " << i
                                        << (inField ? " into the field" : " out of it"));
        auto holder = [&] {
            return reinterpret_cast<HWND>(SendMessageW(window, fixture::kCaretHolder, 0, 0));
        };
        HWND before = holder();
        caret = ShowCaret(window, 15 + i, 5 + i, 1, 16, inField);
        ASSERT_NE(holder(), before);
        const POINT expected{caret.right, caret.bottom};
        bool hidden = false;
        // Watched well past the hide's 50 ms, and until the indicator stands at the new caret.
        const ULONGLONG start = GetTickCount64();
        auto elapsed = [&] { return GetTickCount64() - start; };
        bool arrived = false;
        while (elapsed() < 300 || (!arrived && elapsed() < kDeadlineMs)) {
            hidden = hidden || !IsShown(m_indicator);
            arrived = arrived || IsShownAt(m_indicator, expected);
            Sleep(1);
        }
        EXPECT_FALSE(hidden);
        EXPECT_TRUE(IsShownAt(m_indicator, expected))
            << "indicator at " << TopLeft(m_indicator).x << "," << TopLeft(m_indicator).y
            << ", expected " << expected.x << "," << expected.y;
    }
    QuitProgram();
}

TEST_F(TrackingTest, CaretsOfWindowsInTheBackgroundAreIgnored) {
    StartProgram(2, false);
    HWND background = StartCaretWindow(100, 100);
    ASSERT_TRUE(background);
    HWND front = StartCaretWindow(500, 400, 1);
    ASSERT_TRUE(front);
    const RECT caret = ShowCaret(front, 10, 10, 1, 16, true);
    const POINT expected{caret.right, caret.bottom};
    ASSERT_TRUE(WaitUntil([&] { return IsShownAt(m_indicator, expected); }));

    // The background window's caret appears, then moves, in the window and in its field.
    ShowCaret(background, 30, 30, 1, 16, false);
    ShowCaret(background, 60, 40, 1, 16, false);
    ShowCaret(background, 5, 5, 1, 16, true);
    ASSERT_NE(GetForegroundWindow(), background);

    // Window events reach the program in order: once the front caret's destroy has hidden the
    // indicator, the background events before it have been dealt with, and the hidden window
    // still stands where it was placed last.
    SendMessageW(front, fixture::kCaretDestroy, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsShown(m_indicator); }));
    EXPECT_EQ(TopLeft(m_indicator).x, expected.x);
    EXPECT_EQ(TopLeft(m_indicator).y, expected.y);
    QuitProgram();
}

TEST_F(TrackingTest, SwitchingToAWindowWithoutCaretHidesTheIndicator) {
    StartProgram(2, false);
    HWND first = StartCaretWindow(300, 200);
    ASSERT_TRUE(first);
    const RECT caret = ShowCaret(first, 10, 10, 1, 16, true);
    ASSERT_TRUE(WaitUntil([&] { return IsShownAt(m_indicator, {caret.right, caret.bottom}); }));

    // The second window takes the foreground and never reports a caret: the next tick counts the
    // caret as lost.
    HWND second = StartCaretWindow(500, 400, 1);
    ASSERT_TRUE(second);
    EXPECT_TRUE(WaitUntil([&] { return !IsShown(m_indicator); }));

    // Its caret brings the indicator back, at its place.
    const RECT secondCaret = ShowCaret(second, 50, 5, 1, 16, false);
    EXPECT_TRUE(WaitUntil(
        [&] { return IsShownAt(m_indicator, {secondCaret.right, secondCaret.bottom}); }));
    QuitProgram();
}

TEST_F(TrackingTest, SystemCaretIsFollowedWithoutAskingTheApplication) {
    StartProgram(2, false);
    HWND window = StartCaretWindow(300, 200);
    ASSERT_TRUE(window);
    ASSERT_EQ(SendMessageW(window, fixture::kCaretServeSystemCaret, 1, 0), 1);
    struct Move {
        int x, y;
        bool inField;
    };
    for (const Move& move : {Move{10, 10, false}, Move{120, 90, false}, Move{5, 8, true},
                             Move{150, 4, true}}) {
        const RECT caret = ShowCaret(window, move.x, move.y, 1, 16, move.inField);
        EXPECT_TRUE(WaitUntil([&] { return IsShownAt(m_indicator, {caret.right, caret.bottom}); }))
            << "move to " << move.x << "," << move.y << (move.inField ? " in the field" : "");
    }
    EXPECT_EQ(SendMessageW(window, fixture::kCaretObjectRequests, 0, 0), 0)
        << "the application was asked for its caret object";
    SendMessageW(window, fixture::kCaretDestroy, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsShown(m_indicator); }));
    QuitProgram();
}

TEST_F(TrackingTest, ACaretMovedAndDestroyedWhileItsPlaceIsAskedForHidesTheIndicator) {
    StartProgram(2, false);
    HWND window = StartCaretWindow(300, 200);
    ASSERT_TRUE(window);
    const RECT caret = ShowCaret(window, 10, 10, 1, 16, false);
    ASSERT_TRUE(WaitUntil([&] { return IsShownAt(m_indicator, {caret.right, caret.bottom}); }));
    // The move's location query sees the caret move again and go before it is answered.
    ASSERT_EQ(SendMessageW(window, fixture::kCaretGoWhileAsked, 0, 0), 1);
    SendMessageW(window, fixture::kCaretShow, fixture::CaretShowWParam(40, 10),
                 fixture::CaretShowLParam(1, 16, false));
    EXPECT_TRUE(WaitUntil([&] { return !IsShown(m_indicator); }))
        << "the indicator stays next to a caret that is gone";
    EXPECT_EQ(SendMessageW(window, fixture::kCaretHolder, 0, 0), 0);
    QuitProgram();
}

bool Hangs(HWND window) {
    DWORD_PTR ignored = 0;
    return !SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 200, &ignored);
}

// A caret window in front, followed, which then hangs for `ms` in the location query of its
// caret's next move; null when that did not come about.
HWND TrackingTest::StartHangingCaretWindow(DWORD ms) {
    HWND window = StartCaretWindow(300, 200);
    if (!window) return nullptr;
    const RECT caret = ShowCaret(window, 10, 10, 1, 16, false);
    if (!WaitUntil([&] { return IsShownAt(m_indicator, {caret.right, caret.bottom}); }))
        return nullptr;
    SendMessageW(window, fixture::kCaretSlowAnswers, ms, fixture::kSlowLocation);
    PostMessageW(window, fixture::kCaretShow, fixture::CaretShowWParam(40, 10),
                 fixture::CaretShowLParam(1, 16, false));
    return WaitUntil([&] { return Hangs(window); }) ? window : nullptr;
}

TEST_F(TrackingTest, AHangingApplicationFreezesNothing) {
    StartProgram(2, false);
    HWND first = StartHangingCaretWindow(15000);
    ASSERT_TRUE(first);

    // A posted message is handled while the other application still hangs (one sent would be
    // answered even by a thread blocked in SendMessage).
    PostMessageW(m_dialog, 0x0C03 /* UM_CARET_RECT */, MAKEWPARAM(600, 500), MAKELPARAM(2, 16));
    EXPECT_TRUE(WaitUntil([&] { return IsShownAt(m_indicator, {602, 516}); }));
    // The tray menu opens, and so does the settings dialog.
    ASSERT_NO_FATAL_FAILURE(ExpectTheTrayMenuOpensAndCloses());
    ASSERT_TRUE(PostMessageW(m_dialog, WM_COMMAND, 32785 /* ID_SETTINGS */, 0));
    const HWND settings = WaitForShownDialog(m_program->Id(), m_dialog);
    EXPECT_TRUE(settings);
    if (settings) {
        EXPECT_TRUE(Click(settings, IDCANCEL));
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(settings); }));
    }
    // A healthy window brought to the front is followed.
    HWND second = StartCaretWindow(500, 400, 1);
    ASSERT_TRUE(second);
    const RECT secondCaret = ShowCaret(second, 30, 5, 1, 16, false);
    EXPECT_TRUE(WaitUntil(
        [&] { return IsShownAt(m_indicator, {secondCaret.right, secondCaret.bottom}); }));
    EXPECT_TRUE(Hangs(first)) << "the hang ended before everything was seen; make it longer";

    // Once it answers again, the first window is followed again.
    SendMessageW(first, fixture::kCaretSlowAnswers, 0, fixture::kSlowLocation);
    SetForegroundWindow(first);
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == first; }));
    const RECT back = ShowCaret(first, 80, 30, 1, 16, false);
    EXPECT_TRUE(WaitUntil([&] { return IsShownAt(m_indicator, {back.right, back.bottom}); }));
    QuitProgram();
}

TEST_F(TrackingTest, AWindowThatStallsWhenAskedHidesTheIndicatorInsteadOfKeepingItAtTheOldCaret) {
    StartProgram(2, false);
    HWND first = StartCaretWindow(300, 200);
    ASSERT_TRUE(first);
    const RECT caret = ShowCaret(first, 10, 10, 1, 16, false);
    const POINT old{caret.right, caret.bottom};
    ASSERT_TRUE(WaitUntil([&] { return IsShownAt(m_indicator, old); }));

    // Another window comes to the front with its caret shown, and takes three seconds to say
    // where that caret is.
    m_fixtures[1] = ChildProcess::Start(CaretWindowPath(), L"500 400 30 5 1 16 stall:3000");
    ASSERT_TRUE(m_fixtures[1]);
    const HWND second = WaitForWindow(fixture::kCaretWindowClass, m_fixtures[1]->Id());
    ASSERT_TRUE(second);
    const ULONGLONG start = GetTickCount64();
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == second; }));
    // Watched through the stall: the indicator goes soon, never shows anywhere but at the old
    // caret before that, and does not come back.
    ULONGLONG hiddenAfter = 0;
    bool elsewhere = false, back = false;
    std::string seen;  // where it showed otherwise, and when
    while (GetTickCount64() - start < 3500) {
        if (!IsShown(m_indicator)) {
            if (!hiddenAfter) hiddenAfter = GetTickCount64() - start;
        } else {
            // One reading of the place: the indicator may be hidden between two, which would
            // count as showing elsewhere.
            const POINT at = TopLeft(m_indicator);
            const bool atOld = at.x == old.x && at.y == old.y;
            if (!atOld && !elsewhere)
                seen += " at " + std::to_string(at.x) + "," + std::to_string(at.y) + " after " +
                        std::to_string(GetTickCount64() - start) + " ms";
            if (hiddenAfter && !back)
                seen += " back after " + std::to_string(GetTickCount64() - start) + " ms";
            elsewhere = elsewhere || !atOld;
            back = back || hiddenAfter != 0;
        }
        Sleep(2);
    }
    const RECT second_caret = [&] {
        POINT p{30, 5};
        ClientToScreen(second, &p);
        return RECT{p.x, p.y, p.x + 1, p.y + 16};
    }();
    seen += " (the other window's caret ends at " + std::to_string(second_caret.right) + "," +
            std::to_string(second_caret.bottom) + ")";
    EXPECT_NE(hiddenAfter, 0u) << "the indicator stayed at the other window's caret";
    // The loss is seen at a tick (300 ms) and hidden 50 ms later: a bound a few times that.
    EXPECT_LT(hiddenAfter, 1500u);
    EXPECT_FALSE(elsewhere) << "the indicator showed at a place no caret reported:" << seen;
    EXPECT_FALSE(back) << "the stalled answer brought the indicator back:" << seen;

    // Answering in time again, the window's next caret is followed as usual.
    SendMessageW(second, fixture::kCaretSlowAnswers, 0, fixture::kSlowLocation);
    const RECT now = ShowCaret(second, 60, 5, 1, 16, true);
    EXPECT_TRUE(WaitUntil([&] { return IsShownAt(m_indicator, {now.right, now.bottom}); }));
    QuitProgram();
}

TEST_F(TrackingTest, WhileAThreadIsLeftBehindEachCaretMoveIsAskedOnce) {
    StartProgram(2, false);
    HWND first = StartHangingCaretWindow(8000);
    ASSERT_TRUE(first);
    HWND second = StartCaretWindow(500, 400, 1);
    ASSERT_TRUE(second);
    RECT caret = ShowCaret(second, 20, 5, 1, 16, false);
    ASSERT_TRUE(WaitUntil([&] { return IsShownAt(m_indicator, {caret.right, caret.bottom}); }));
    const LRESULT before = SendMessageW(second, fixture::kCaretObjectRequests, 0, 0);
    constexpr int kMoves = 5;
    for (int i = 1; i <= kMoves; ++i) {
        caret = ShowCaret(second, 20 + 15 * i, 5, 1, 16, false);
        ASSERT_TRUE(WaitUntil([&] { return IsShownAt(m_indicator, {caret.right, caret.bottom}); }))
            << "move " << i;
    }
    // Let through the program's message queue: a second question for a move would be on its way.
    PostMessageW(m_dialog, WM_NULL, 0, 0);
    Sleep(300);
    const LRESULT asked = SendMessageW(second, fixture::kCaretObjectRequests, 0, 0);
    EXPECT_EQ(asked - before, kMoves) << "moves asked more than once";
    EXPECT_TRUE(Hangs(first)) << "the hang ended before everything was seen; make it longer";

    // The hung window recovers (the command waits for that). The thread it held up asks nothing
    // about the moves it heard meanwhile.
    SendMessageW(first, fixture::kCaretSlowAnswers, 0, fixture::kSlowLocation);
    Sleep(1000);
    EXPECT_EQ(SendMessageW(second, fixture::kCaretObjectRequests, 0, 0), asked)
        << "the thread let go of asked its backlog";
    QuitProgram();
}

TEST_F(TrackingTest, QuittingDuringAHangEndsAtOnceWithTheSettingsSavedAndTheFlagOff) {
    m_store->SetString(L"First", L"TRUE");
    StartProgram(2, false);
    ASSERT_TRUE(WaitUntil(ScreenReaderOn));
    HWND window = StartHangingCaretWindow(10000);
    ASSERT_TRUE(window);

    const ULONGLONG start = GetTickCount64();
    ASSERT_TRUE(PostMessageW(m_dialog, WM_COMMAND, kQuit, 0));
    EXPECT_EQ(m_program->WaitForExit(kDeadlineMs), 0u);
    std::printf("quit during a hang: the process ended after %llu ms\n", GetTickCount64() - start);
    m_program.reset();
    EXPECT_TRUE(Hangs(window)) << "the hang ended before the program did; make it longer";
    EXPECT_EQ(m_store->Values()[L"First"].text, L"FALSE") << "the settings were not saved";
    EXPECT_FALSE(ScreenReaderOn());
}

TEST_F(TrackingTest, ScreenReaderFlagIsOnWhileTheProgramRunsAndOffAfterIt) {
    SwitchScreenReader(FALSE);
    ASSERT_FALSE(ScreenReaderOn());
    StartProgram(2, false);
    EXPECT_TRUE(WaitUntil(ScreenReaderOn));
    QuitProgram();
    EXPECT_FALSE(ScreenReaderOn());
}

TEST_F(TrackingTest, ScreenReaderFlagComesBackWhenAnotherProgramSwitchesItOff) {
    // The program asks the system whether the flag is off before switching it on again, and
    // Wine answers that from the program's own copy of the flag, which another process's switch
    // does not update; the decision itself is tested in tests/tracking.
    if (RunningUnderWine()) GTEST_SKIP() << "Wine keeps a per-process copy of the flag";
    StartProgram(2, false);
    ASSERT_TRUE(WaitUntil(ScreenReaderOn));
    SwitchScreenReader(FALSE);
    EXPECT_TRUE(WaitUntil(ScreenReaderOn));
    QuitProgram();
    EXPECT_FALSE(ScreenReaderOn());
}

std::wstring ConsoleWindowPath() {
    return testing_support::HostPath(ORVANE_E2E_FIXTURE_CONSOLE_WINDOW);
}

// The process that hosts a console program's console (conhost.exe, which under Wine the program
// starts itself), with every thread stopped: a console that answers nothing, as a hung host.
class SuspendedConsoleHost {
public:
    explicit SuspendedConsoleHost(DWORD consoleProgramId) {
        DWORD host = 0;
        UniqueKernelHandle processes(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
        PROCESSENTRY32W process{sizeof(process)};
        for (BOOL more = Process32FirstW(processes.get(), &process); more;
             more = Process32NextW(processes.get(), &process)) {
            if (process.th32ParentProcessID == consoleProgramId &&
                _wcsicmp(process.szExeFile, L"conhost.exe") == 0)
                host = process.th32ProcessID;
        }
        if (!host) return;
        UniqueKernelHandle threads(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
        THREADENTRY32 thread{sizeof(thread)};
        for (BOOL more = Thread32First(threads.get(), &thread); more;
             more = Thread32Next(threads.get(), &thread)) {
            if (thread.th32OwnerProcessID != host) continue;
            UniqueKernelHandle handle(OpenThread(THREAD_SUSPEND_RESUME, FALSE, thread.th32ThreadID));
            if (handle && SuspendThread(handle.get()) != static_cast<DWORD>(-1))
                m_threads.push_back(std::move(handle));
        }
    }
    ~SuspendedConsoleHost() { Resume(); }
    SuspendedConsoleHost(const SuspendedConsoleHost&) = delete;
    SuspendedConsoleHost& operator=(const SuspendedConsoleHost&) = delete;

    bool Suspended() const { return !m_threads.empty(); }
    void Resume() {
        for (const UniqueKernelHandle& thread : m_threads) ResumeThread(thread.get());
        m_threads.clear();
    }

private:
    std::vector<UniqueKernelHandle> m_threads;
};

class ConsoleTrackingTest : public TrackingTest {
protected:
    // Starts the program and, in front of it, a console program whose client area is 645 by 300
    // at (100, 80) showing 80 by 25 cells: cells of 8 (truncated) by 12 pixels; the console font
    // is 8 by 16.
    void StartWithConsole() {
        m_store->SetString(L"m_eIconPosition", L"2");
        m_store->SetString(L"m_bViewLarge", L"FALSE");
        // Detached: under Wine a program started from the test's console shares it and cannot
        // attach to another; on Windows a program without console window never has one.
        ASSERT_NO_FATAL_FAILURE(StartProgramAndFindItsWindows(DETACHED_PROCESS));
        m_console = ChildProcess::Start(ConsoleWindowPath(), L"100 80 645 300 80 25", L"",
                                        CREATE_NEW_CONSOLE);
        ASSERT_TRUE(m_console);
        m_window = WaitForWindow(fixture::kConsoleWindowClass, m_console->Id());
        ASSERT_TRUE(m_window);
        ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == m_window; }));
    }

    // Moves the console's cursor; true when the indicator then stands right below the cell.
    bool CursorFollowed(SHORT column, SHORT row, POINT indicator) {
        if (SendMessageW(m_window, fixture::kConsoleSetCursor, column, row) != 1) return false;
        const bool followed = WaitUntil([&] { return IsShownAt(m_indicator, indicator); });
        if (!followed)
            ADD_FAILURE() << "indicator at " << TopLeft(m_indicator).x << ","
                          << TopLeft(m_indicator).y << (IsShown(m_indicator) ? " shown" : " hidden");
        return followed;
    }

    std::optional<ChildProcess> m_console;
    HWND m_window = nullptr;
};

TEST_F(ConsoleTrackingTest, IndicatorFollowsTheCursorOfAConsoleInFront) {
    StartWithConsole();
    struct CursorCase {
        SHORT column, row;
        POINT indicator;  // right below the cell's font-sized rectangle
    };
    for (const CursorCase& c : {CursorCase{10, 5, {188, 156}}, CursorCase{20, 10, {268, 216}},
                                CursorCase{79, 24, {740, 384}}}) {
        SCOPED_TRACE(testing::Message() << "cell " << c.column << "," << c.row);
        EXPECT_TRUE(CursorFollowed(c.column, c.row, c.indicator));
    }

    // The ticks place the indicator at the cursor again and again but never hide it.
    EXPECT_TRUE(IsShown(m_indicator));
    QuitProgram();
}

// The user's input makes the next ticks read the console (a console whose host answers nothing
// still lets them attach, and the reads wait); a few ticks go by.
bool LetTheTicksReadTheConsole() {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = MOUSEEVENTF_MOVE;
    if (SendInput(1, &input, sizeof(input)) != 1) return false;
    Sleep(1000);
    return true;
}

TEST_F(ConsoleTrackingTest, AConsoleWhoseHostHangsFreezesNothing) {
    StartWithConsole();
    ASSERT_TRUE(CursorFollowed(10, 5, {188, 156}));
    SuspendedConsoleHost host(m_console->Id());
    ASSERT_TRUE(host.Suspended());
    // The next ticks read the console, whose host now answers nothing.
    ASSERT_TRUE(LetTheTicksReadTheConsole());
    // Posted messages are handled meanwhile: the tray menu opens.
    ASSERT_NO_FATAL_FAILURE(ExpectTheTrayMenuOpensAndCloses());
    // Once the host answers again, the cursor is followed again.
    host.Resume();
    EXPECT_TRUE(CursorFollowed(20, 10, {268, 216}));
    QuitProgram();
}

TEST_F(ConsoleTrackingTest, ARestartWhileAReaderHangsInAConsoleRecoversOnceTheConsoleAnswers) {
    StartWithConsole();
    ASSERT_TRUE(CursorFollowed(10, 5, {188, 156}));
    SuspendedConsoleHost host(m_console->Id());
    ASSERT_TRUE(host.Suspended());
    ASSERT_TRUE(LetTheTicksReadTheConsole());
    // A restart in another interface language while the reader waits on the console, attached
    // to it: the new main dialog's reader cannot attach until the old one lets go.
    const HWND first = m_dialog;
    ASSERT_TRUE(PostMessageW(first, kSetUiLanguage, 1031, 0));
    m_dialog = WaitForHiddenDialog(m_program->Id(), first);
    ASSERT_TRUE(m_dialog);
    m_indicator = WaitForWindow(kIndicatorClass, m_program->Id());
    ASSERT_TRUE(m_indicator);
    // The restart brings the settings dialog back, in front; it goes, and the console comes back.
    const HWND settings = WaitForShownDialog(m_program->Id(), m_dialog);
    ASSERT_TRUE(settings);
    EXPECT_TRUE(Click(settings, IDCANCEL));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(settings); }));
    SetForegroundWindow(m_window);
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == m_window; }));
    // The console answers again; the old reader lets go, and the new one follows the cursor.
    host.Resume();
    EXPECT_TRUE(CursorFollowed(20, 10, {268, 216}));
    QuitProgram();
}

}  // namespace
}  // namespace e2e
