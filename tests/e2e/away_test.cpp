// The real program keeping its indicator away: over a program that fills its monitor (while the
// user wants that) and over the programs on the user's list, where a caret moves without it
// while the carets of other programs are still followed.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "tests/e2e/e2e_environment.h"
#include "tests/e2e/e2e_program_scenario.h"
#include "tests/e2e/e2e_windows.h"
#include "tests/fixtures/fixture_protocol.h"
#include "tests/support/host_path.h"
#include "tests/win/win_test_support.h"

namespace e2e {
namespace {

std::wstring CaretWindowPath() { return testing_support::HostPath(ORVANE_E2E_FIXTURE_CARET_WINDOW); }

// Never shown during `ms`: what stays away can only be watched for a while. The tracking tick
// runs every 300 ms, so this spans several ticks.
bool StaysHidden(HWND indicator, DWORD ms = 1200) {
    return !WaitUntil([&] { return IsShown(indicator); }, ms);
}

class AwayTest : public ProgramScenario {
protected:
    void SetUp() override {
        ProgramScenario::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        m_foregroundBefore = GetForegroundWindow();
    }
    void TearDown() override {
        for (auto& fixture : m_fixtures)
            if (fixture) fixture->Terminate();
        if (!m_copy.empty()) DeleteFileW(m_copy.c_str());
        ProgramScenario::TearDown();
        if (m_foregroundBefore && IsWindow(m_foregroundBefore)) SetForegroundWindow(m_foregroundBefore);
    }

    // The program on these stored values, the indicator right below the caret's right end.
    void StartProgram(const std::map<std::wstring, std::wstring>& stored) {
        m_store->SetString(L"First", L"FALSE");
        m_store->SetString(L"m_eIconPosition", L"2");
        for (const auto& [name, text] : stored) m_store->SetString(name, text);
        StartProgramAndFindItsWindows();
    }

    HWND StartCaretWindow(const std::wstring& exe, int x, int y, size_t slot) {
        m_fixtures[slot] = ChildProcess::Start(exe, std::to_wstring(x) + L" " + std::to_wstring(y));
        if (!m_fixtures[slot]) return nullptr;
        HWND window = WaitForWindow(fixture::kCaretWindowClass, m_fixtures[slot]->Id());
        if (!window || !WaitUntil([&] { return GetForegroundWindow() == window; })) return nullptr;
        return window;
    }

    // Shows or moves the caret in the text field; the place the indicator goes to.
    static POINT ShowCaret(HWND window, int x, int y) {
        SendMessageW(window, fixture::kCaretShow, fixture::CaretShowWParam(x, y), fixture::CaretShowLParam(1, 16, true));
        HWND holder = reinterpret_cast<HWND>(SendMessageW(window, fixture::kCaretHolder, 0, 0));
        POINT pos{x + 1, y + 16};
        ClientToScreen(holder, &pos);
        return pos;
    }

    std::optional<ChildProcess> m_fixtures[2];
    std::wstring m_copy;
    HWND m_foregroundBefore = nullptr;
};

TEST_F(AwayTest, TheIndicatorGoesWhileTheProgramInFrontFillsItsMonitorAndComesBackAfter) {
    ASSERT_NO_FATAL_FAILURE(StartProgram({}));  // hiding over full-screen programs is the default
    HWND window = StartCaretWindow(CaretWindowPath(), 300, 200, 0);
    ASSERT_TRUE(window);
    POINT at = ShowCaret(window, 40, 20);
    ASSERT_TRUE(WaitUntil([&] { return IsShownAt(m_indicator, at); }));

    ASSERT_EQ(SendMessageW(window, fixture::kCaretFullScreen, 1, 0), 1);
    EXPECT_TRUE(WaitUntil([&] { return !IsShown(m_indicator); })) << "still shown over the full screen";
    // The caret moves and is reported; the indicator stays away.
    ShowCaret(window, 60, 20);
    EXPECT_TRUE(StaysHidden(m_indicator));

    // Back in its frame: the indicator is next to the caret again.
    ASSERT_EQ(SendMessageW(window, fixture::kCaretFullScreen, 0, 0), 1);
    // The caret's place on the screen changed with the window: a move reports it.
    at = ShowCaret(window, 61, 20);
    EXPECT_TRUE(WaitUntil([&] { return IsShownAt(m_indicator, at); }))
        << "at " << TopLeft(m_indicator).x << "," << TopLeft(m_indicator).y;
}

TEST_F(AwayTest, TheIndicatorComesBackWithoutACaretEventWhenFullScreenEnds) {
    ASSERT_NO_FATAL_FAILURE(StartProgram({}));
    HWND window = StartCaretWindow(CaretWindowPath(), 300, 200, 0);
    ASSERT_TRUE(window);
    ASSERT_EQ(SendMessageW(window, fixture::kCaretFullScreen, 1, 0), 1);
    // A caret that shows while the window fills the monitor leaves the indicator away.
    ShowCaret(window, 40, 20);
    EXPECT_TRUE(StaysHidden(m_indicator));
    ASSERT_EQ(SendMessageW(window, fixture::kCaretFullScreen, 0, 0), 1);
    // The tick brings it back at the last reported caret.
    EXPECT_TRUE(WaitUntil([&] { return IsShown(m_indicator); })) << "never came back";
}

TEST_F(AwayTest, WithTheSettingOffTheIndicatorStaysOverAFullScreenProgram) {
    ASSERT_NO_FATAL_FAILURE(StartProgram({{L"m_bHideFullScreen", L"FALSE"}}));
    HWND window = StartCaretWindow(CaretWindowPath(), 300, 200, 0);
    ASSERT_TRUE(window);
    ASSERT_EQ(SendMessageW(window, fixture::kCaretFullScreen, 1, 0), 1);
    const POINT at = ShowCaret(window, 40, 20);
    EXPECT_TRUE(WaitUntil([&] { return IsShownAt(m_indicator, at); }));
}

TEST_F(AwayTest, AnExcludedProgramsCaretMovesWithoutTheIndicatorWhileOthersAreFollowed) {
    // Another program: the same editor under another file name.
    const std::wstring original = CaretWindowPath();
    m_copy = original.substr(0, original.find_last_of(L"\\/") + 1) + L"fixture_other_editor.exe";
    ASSERT_TRUE(CopyFileW(original.c_str(), m_copy.c_str(), FALSE));
    // The list as a user may have left it by hand: blanks, empty items, another case.
    ASSERT_NO_FATAL_FAILURE(StartProgram({{L"m_strExcludedPrograms", L" mstsc.exe||FIXTURE_Caret_Window.EXE |"}}));

    HWND excluded = StartCaretWindow(original, 300, 200, 0);
    ASSERT_TRUE(excluded);
    ShowCaret(excluded, 40, 20);
    EXPECT_TRUE(StaysHidden(m_indicator)) << "shown over an excluded program";
    ShowCaret(excluded, 80, 20);
    EXPECT_TRUE(StaysHidden(m_indicator, 600));

    HWND other = StartCaretWindow(m_copy, 100, 400, 1);
    ASSERT_TRUE(other);
    const POINT at = ShowCaret(other, 40, 20);
    EXPECT_TRUE(WaitUntil([&] { return IsShownAt(m_indicator, at); })) << "the other program's caret is not followed";

    // Back to the excluded program: the indicator goes with its first caret report.
    ASSERT_TRUE(SetForegroundWindow(excluded));
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == excluded; }));
    ShowCaret(excluded, 100, 20);
    EXPECT_TRUE(WaitUntil([&] { return !IsShown(m_indicator); }));
    EXPECT_TRUE(StaysHidden(m_indicator, 600));

    // The program is still there for the tray: its icon and menu answer as before.
    ASSERT_TRUE(PostMessageW(m_dialog, WM_COMMAND, kQuit, 0));
    EXPECT_EQ(m_program->WaitForExit(kDeadlineMs), 0u);
    m_program.reset();
}

}  // namespace
}  // namespace e2e
