// The indicator window of the real program: there from the start of each iteration, hidden until
// a caret is reported, never in the way of the user (layered, click-through, no activation, no
// taskbar button, above everything), and gone with the iteration.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>

#include "tests/e2e/e2e_environment.h"
#include "tests/e2e/e2e_program_scenario.h"
#include "tests/e2e/e2e_registry.h"
#include "tests/e2e/e2e_windows.h"
#include "tests/win/win_test_support.h"

namespace e2e {
namespace {

constexpr LONG_PTR kIndicatorExStyle =
    WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT | WS_EX_TOPMOST;

class IndicatorTest : public ProgramScenario {
protected:
    // The program's only indicator window other than `exclude`, waiting for it.
    HWND WaitForIndicator(HWND exclude = nullptr) {
        return WaitForWindow(kIndicatorClass, m_program->Id(), exclude);
    }
};

void ExpectOutOfTheUsersWay(HWND indicator) {
    // Made visible and hidden at once in the start-up: the start-up may still be running.
    EXPECT_TRUE(WaitUntil([&] { return !IsShown(indicator); }));
    EXPECT_EQ(GetWindowLongPtrW(indicator, GWL_EXSTYLE) & kIndicatorExStyle, kIndicatorExStyle);
    EXPECT_TRUE(GetWindowLongPtrW(indicator, GWL_STYLE) & WS_POPUP);
    EXPECT_EQ(GetWindow(indicator, GW_OWNER), nullptr);
    // Whether it takes the foreground is checked where another window has it (the tracking
    // tests): with nothing in front, Wine activates any window created visible, even one that
    // asks not to be activated.
    RECT rc{};
    GetWindowRect(indicator, &rc);
    EXPECT_EQ(rc.right - rc.left, 24);
    EXPECT_EQ(rc.bottom - rc.top, 24);
}

TEST_F(IndicatorTest, EachIterationHasOneHiddenIndicatorThatGoesWithIt) {
    m_program = ChildProcess::Start(ProgramPath());
    ASSERT_TRUE(m_program);
    HWND dialog = WaitForHiddenDialog(m_program->Id());
    ASSERT_TRUE(dialog);
    HWND indicator = WaitForIndicator();
    ASSERT_TRUE(indicator);
    ExpectOutOfTheUsersWay(indicator);

    // A language switch rebuilds the iteration, indicator included.
    ASSERT_TRUE(PostMessageW(dialog, kSetUiLanguage, 1049, 0));
    HWND rebuilt = WaitForIndicator(indicator);
    ASSERT_TRUE(rebuilt);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(indicator); }));
    EXPECT_EQ(TopLevelWindows(kIndicatorClass, m_program->Id()).size(), 1u);
    ExpectOutOfTheUsersWay(rebuilt);

    HWND newDialog = WaitForHiddenDialog(m_program->Id(), dialog);
    ASSERT_TRUE(newDialog);
    ASSERT_TRUE(PostMessageW(newDialog, WM_COMMAND, kQuit, 0));
    EXPECT_EQ(m_program->WaitForExit(kDeadlineMs), 0u);
    EXPECT_FALSE(IsWindow(rebuilt));
}

}  // namespace
}  // namespace e2e
