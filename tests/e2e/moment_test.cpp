// When the real program shows its indicator with "for a moment" chosen: after a change (the
// start's first layout, the keyboard focus going to another window, Caps Lock while its mark is
// wanted) at full opacity for the chosen time, then fading out, and hidden until the next
// change: a caret moving in the same window or the pointer moving does not bring it back.
//
// The layout itself cannot change under Wine (one layout per process, and no program can switch
// another's): the start's first layout is the only layout change here, and the main dialog's
// tests drive later ones through a console (tests/app/layout_tick_test.cpp).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/e2e_dialog.h"
#include "tests/e2e/show_scenario.h"
#include "tests/render/screen_picture.h"
#include "tests/fixtures/fixture_protocol.h"

namespace e2e {
namespace {

constexpr int kShowForMs = 1000;
// The promise is the time plus a fade of about 200 ms; a bound several times that, counted from
// the change.
constexpr DWORD kHiddenBoundMs = 4 * kShowForMs + 1000;
// The opacity the indicator is shown at (of 255); the acronym's white background shows it.
constexpr int kOpacity = 200;
constexpr wchar_t kOpacityText[] = L"200";
// How far a reading may stray from the level it shows.
constexpr int kLevelTolerance = 8;

constexpr POINT kPointer{120, 140};

// The indicator's level: its brightest pixel on the screen, the white background at the
// window's opacity (without a compositor Wine blends a layered window against black). Read from
// the screen, not from the window's own drawable: that one goes as the window is hidden, and
// reading it then is an error that ends this process.
int Level(HWND indicator) {
    const testing_support::Picture picture = testing_support::ReadScreen(ScreenRect(indicator));
    int level = 0;
    for (const auto& p : picture.pixels) level = std::max(level, (p.r + p.g + p.b) / 3);
    return level;
}

// One moment as it was watched.
struct Moment {
    bool shown = false;         // shown at its place
    bool hidden = false;        // hidden again within the bound
    std::vector<int> levels;    // each reading while shown
    std::string Levels() const {
        std::string text;
        for (size_t i = 0; i < levels.size(); ++i)
            if (i == 0 || levels[i] != levels[i - 1]) text += " " + std::to_string(levels[i]);
        return text;
    }
};

class MomentTest : public ShowScenario {
protected:
    void TearDown() override {
        ShowScenario::TearDown();
        // The X server keeps Caps Lock between tests.
        if (m_capsLockBefore) {
            EXPECT_TRUE(SetCapsLock(*m_capsLockBefore)) << "Caps Lock not given back as it was";
        }
    }

    void StartProgramForAMoment(const wchar_t* showAt, std::map<std::wstring, std::wstring> more = {}) {
        more[L"m_nShowAt"] = showAt;
        more[L"m_nShowForMs"] = std::to_wstring(kShowForMs);
        more[L"m_bTransparent"] = kOpacityText;
        StartProgram(more);
    }

    // Watches the moment of a change made at `since` (GetTickCount64): the indicator shows, and
    // its level is read over and over, as fast as the machine reads it, until it is hidden or the
    // bound has passed. `placed` tells whether a shown indicator stands where it should; the
    // readings begin once it does.
    Moment Watch(ULONGLONG since, const std::function<bool()>& placed) {
        Moment moment;
        // At its place: the start-up shows the window for an instant where it was made.
        moment.shown = WaitUntil([&] { return IsShown(m_indicator) && placed(); }, kHiddenBoundMs);
        while (moment.shown && GetTickCount64() - since < kHiddenBoundMs) {
            if (!IsShown(m_indicator)) {
                moment.hidden = true;
                break;
            }
            const int level = Level(m_indicator);
            // Hidden while it was read: that reading shows nothing of it.
            if (!IsShown(m_indicator)) continue;
            moment.levels.push_back(level);
            Sleep(1);
        }
        return moment;
    }

    // A whole moment: shown at its place at full opacity, then fading through levels that only
    // fall, at least one of them between full and none, and hidden within the bound.
    static void ExpectMoment(const Moment& moment, const std::string& place) {
        ASSERT_TRUE(moment.shown) << "never shown at its place; last " << place;
        EXPECT_TRUE(moment.hidden) << "not hidden within " << kHiddenBoundMs << " ms; levels" << moment.Levels();
        size_t full = 0;
        while (full < moment.levels.size() && std::abs(moment.levels[full] - kOpacity) > kLevelTolerance) ++full;
        ASSERT_LT(full, moment.levels.size()) << "never at full opacity " << kOpacity << "; levels"
                                               << moment.Levels();
        bool between = false, falling = true;
        for (size_t i = full + 1; i < moment.levels.size(); ++i) {
            const int level = moment.levels[i];
            between = between || (level > kLevelTolerance && level < kOpacity - kLevelTolerance);
            falling = falling && level <= moment.levels[i - 1] + kLevelTolerance / 2;
        }
        EXPECT_TRUE(between) << "no level between full and none while fading; levels" << moment.Levels();
        EXPECT_TRUE(falling) << "the fade went up again; levels" << moment.Levels();
    }

    // Reports the caret at `x`, `y` in the window over and over until the starting program shows
    // the indicator beside it (`caret`), within the moment of its start: one reported before its
    // first tick has found the window in front is not taken up, and an editor the user types in
    // reports its caret again and again.
    bool ReportCaretUntilShown(HWND window, int x, int y, RECT* caret) {
        return WaitUntil([&] {
            *caret = ShowCaret(window, x, y);
            return IsShownAt(m_indicator, {caret->right, caret->bottom});
        }, kHiddenBoundMs);
    }

    // Where the indicator stands, for messages about a placement check.
    std::string Place(const std::string& why) const { return why.empty() ? Where() : why; }

    std::optional<bool> m_capsLockBefore;  // set by a test that presses Caps Lock
};

TEST_F(MomentTest, ItShowsAfterTheStartFadesOutAndStaysHiddenWhenThePointerOrTheCaretMoves) {
    ASSERT_TRUE(MovePointer(kPointer));
    HWND fixture = StartCaretWindow(300, 200, 0);
    ASSERT_TRUE(fixture);
    const ULONGLONG start = GetTickCount64();
    // By the pointer: shown from the start whatever is in front.
    ASSERT_NO_FATAL_FAILURE(StartProgramForAMoment(L"2"));
    std::string why;
    const Moment moment = Watch(start, [&] { return BesidePointer(PointerNow(), &why); });
    ASSERT_NO_FATAL_FAILURE(ExpectMoment(moment, Place(why)));

    // Hidden: neither the pointer's moves nor a caret in the same window bring it back.
    ASSERT_TRUE(MovePointerAndTell(fixture, {500, 500}));
    EXPECT_TRUE(StaysHidden()) << "back after a pointer move: " << Where();
    ShowCaret(fixture, 40, 10);
    ShowCaret(fixture, 60, 10);
    EXPECT_TRUE(StaysHidden()) << "back after a caret move: " << Where();
}

// The keyboard focus goes to another window and back, each time without a caret: by the
// pointer, where no caret is needed. The second window comes once the start's moment is over:
// a window the start-up of the program leaves in front may be another than the one that was.
TEST_F(MomentTest, ItShowsAgainEachTimeAnotherWindowComesToTheFront) {
    ASSERT_TRUE(MovePointer(kPointer));
    HWND first = StartCaretWindow(300, 100, 0);
    ASSERT_TRUE(first);
    ULONGLONG since = GetTickCount64();
    ASSERT_NO_FATAL_FAILURE(StartProgramForAMoment(L"2"));
    std::string why;
    const auto besidePointer = [&] { return BesidePointer(PointerNow(), &why); };
    ASSERT_NO_FATAL_FAILURE(ExpectMoment(Watch(since, besidePointer), Place(why))) << "the start";

    since = GetTickCount64();
    HWND second = StartCaretWindow(300, 420, 1);
    ASSERT_TRUE(second);
    ASSERT_NO_FATAL_FAILURE(ExpectMoment(Watch(since, besidePointer), Place(why))) << "a new window in front";
    for (HWND front : {first, second}) {
        SCOPED_TRACE(front == first ? "back to the first window" : "back to the second window");
        EXPECT_TRUE(StaysHidden(600)) << Where();
        since = GetTickCount64();
        ASSERT_TRUE(BringToFront(front));
        ASSERT_NO_FATAL_FAILURE(ExpectMoment(Watch(since, besidePointer), Place(why)));
    }
}

// The same beside the caret: a caret in another window than the last one is a change, a caret
// moving in the same window is none.
TEST_F(MomentTest, BesideTheCaretItShowsForACaretInAnotherWindowButNotForOneMovingInTheSame) {
    HWND first = StartCaretWindow(300, 100, 0);
    ASSERT_TRUE(first);
    ULONGLONG since = GetTickCount64();
    ASSERT_NO_FATAL_FAILURE(StartProgramForAMoment(L"0"));
    RECT caret{};
    const auto besideCaret = [&] { return IsShownAt(m_indicator, {caret.right, caret.bottom}); };
    ASSERT_TRUE(ReportCaretUntilShown(first, 40, 10, &caret)) << Where();
    ASSERT_NO_FATAL_FAILURE(ExpectMoment(Watch(since, besideCaret), Where())) << "the start";
    caret = ShowCaret(first, 80, 10);
    EXPECT_TRUE(StaysHidden()) << "back after a caret move in the same window: " << Where();

    since = GetTickCount64();
    HWND second = StartCaretWindow(300, 420, 1);
    ASSERT_TRUE(second);
    for (HWND front : {second, first}) {
        SCOPED_TRACE(front == first ? "back to the first window" : "to the second window");
        if (front == first) {
            since = GetTickCount64();
            ASSERT_TRUE(BringToFront(front));
        }
        caret = ShowCaret(front, 50, 20);
        ASSERT_NO_FATAL_FAILURE(ExpectMoment(Watch(since, besideCaret), Where()));
        caret = ShowCaret(front, 70, 20);
        EXPECT_TRUE(StaysHidden()) << "back after a caret move in the same window: " << Where();
    }
}

// Caps Lock toggled on the keyboard (through the X server) while the indicator is hidden: a
// change while the indicator shows its mark, none while it does not.
TEST_F(MomentTest, CapsLockShowsItOnlyWhileItsMarkIsShown) {
    m_capsLockBefore = CapsLockOn();
    for (bool markShown : {true, false}) {
        SCOPED_TRACE(markShown ? "with the Caps Lock mark" : "without the Caps Lock mark");
        HWND fixture = StartCaretWindow(300, 200, 0);
        ASSERT_TRUE(fixture);
        const ULONGLONG start = GetTickCount64();
        ASSERT_NO_FATAL_FAILURE(
            StartProgramForAMoment(L"0", {{L"m_bShowCapsLock", markShown ? L"TRUE" : L"FALSE"}}));
        RECT caret{};
        const auto besideCaret = [&] { return IsShownAt(m_indicator, {caret.right, caret.bottom}); };
        ASSERT_TRUE(ReportCaretUntilShown(fixture, 40, 10, &caret)) << Where();
        ASSERT_NO_FATAL_FAILURE(ExpectMoment(Watch(start, besideCaret), Where())) << "the start";

        for (int press = 0; press < 2; ++press) {
            SCOPED_TRACE(testing::Message() << "press " << press + 1);
            const bool on = CapsLockOn();
            const ULONGLONG since = GetTickCount64();
            ASSERT_TRUE(PressCapsLock());
            ASSERT_TRUE(WaitUntil([&] { return CapsLockOn() != on; }));
            if (markShown) {
                ASSERT_NO_FATAL_FAILURE(ExpectMoment(Watch(since, besideCaret), Where()));
            } else {
                EXPECT_TRUE(StaysHidden()) << Where();
            }
        }
        m_fixtures[0]->Terminate();
        m_fixtures[0].reset();
        ASSERT_TRUE(PostMessageW(m_dialog, WM_COMMAND, kQuit, 0));
        EXPECT_EQ(m_program->WaitForExit(kDeadlineMs), 0u);
        m_program.reset();
    }
}

}  // namespace
}  // namespace e2e
