// The test driver proved on a tray program of our own, so that a failure of the program's
// scenarios points at the program and not at the driver or the desktop.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_environment.h"
#include "tests/e2e/e2e_fake_shell.h"
#include "tests/e2e/e2e_windows.h"

namespace e2e {
namespace {

// Command ids the fixture's menu is expected to carry; kQuit is also posted as WM_COMMAND to end
// the fixture.
constexpr UINT kQuit = 57665;
constexpr UINT kSettings = 32785;

class DriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        E2E_REQUIRE_DESKTOP();
        auto probe = Probe::Install(ProbeDllPath());
        ASSERT_TRUE(probe) << "cannot install the probe hook";
        m_probe.emplace(std::move(*probe));
    }

    // Starts the fixture and waits for its hidden dialog.
    HWND StartFixture(const std::wstring& tip, const std::wstring& desktop = L"",
                      HDESK desktopHandle = nullptr) {
        // The quotes keep a tip with spaces together as one argument, so "Fixture tip" does not
        // arrive as two. The tip itself must contain no quotes. A later call replaces m_app, so
        // one test can run several fixtures in turn.
        m_app = ChildProcess::Start(FixtureTrayAppPath(), L'"' + tip + L'"', desktop);
        if (!m_app) return nullptr;
        return WaitForWindow(L"#32770", m_app->Id(), nullptr, desktopHandle);
    }

    // Only the fixture's icon is in the notification area, with this tooltip.
    bool TrayShows(const std::wstring& tip) {
        // A failed probe read is an empty optional, which equals no list, so a polling caller
        // keeps waiting.
        return TrayIconTips(*m_probe) == std::vector<std::wstring>{tip};
    }

    // Declared before m_app and therefore destroyed after it.
    std::optional<Probe> m_probe;
    std::optional<ChildProcess> m_app;
};

TEST_F(DriverTest, FindsTheHiddenDialogAndItsTrayIcon) {
    HWND dialog = StartFixture(L"Fixture tip");
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(IsShown(dialog));
    EXPECT_TRUE(WaitUntil([&] { return TrayShows(L"Fixture tip"); }));
    ASSERT_TRUE(PostMessageW(dialog, WM_CLOSE, 0, 0));
    EXPECT_EQ(m_app->WaitForExit(kDeadlineMs), 0u);
    // Compared with an explicit empty list: a tray that could not be read must not pass for one
    // without icons.
    EXPECT_TRUE(WaitUntil([&] { return TrayIconTips(*m_probe) == std::vector<std::wstring>{}; }));
}

TEST_F(DriverTest, ReadsTheMenuThatATrayClickOpens) {
    // Each pass ends its fixture and starts a new one, so the second click meets no state left by
    // the first.
    for (LPARAM click : {WM_RBUTTONUP, WM_LBUTTONUP}) {
        SCOPED_TRACE(click);
        HWND dialog = StartFixture(L"Fixture tip");
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(WaitUntil([&] { return TrayShows(L"Fixture tip"); }));
        // Stands in for the shell's notification: wParam carries the icon id, 1, and lParam the
        // mouse message.
        ASSERT_TRUE(PostMessageW(dialog, TrayCallbackMessage(), 1, click));
        HWND menu = WaitForPopupMenu(m_app->Id());
        ASSERT_TRUE(menu);
        const auto items = m_probe->MenuItems(menu);
        ASSERT_TRUE(items);
        const std::vector<MenuItem> expected{{kQuit, L"Quit", false},
                                             {kSettings, L"Settings", true}};
        EXPECT_EQ(*items, expected);
        // Escape dismisses the menu first; the quit command then goes straight to the dialog,
        // without a menu choice.
        PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
        PostMessageW(dialog, WM_COMMAND, kQuit, 0);
        EXPECT_EQ(m_app->WaitForExit(kDeadlineMs), 0u);
    }
}

TEST_F(DriverTest, SeesTheTrayIconGoAndComeBack) {
    HWND dialog = StartFixture(L"Comes back");
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(WaitUntil([&] { return TrayShows(L"Comes back"); }));
    // Deleted from outside, so the fixture is not told and keeps running without its icon.
    ASSERT_TRUE(RemoveTrayIcon(dialog, 1));
    EXPECT_TRUE(WaitUntil([&] { return TrayIconTips(*m_probe) == std::vector<std::wstring>{}; }));
    ASSERT_TRUE(PostMessageW(dialog, TaskbarCreatedMessage(), 0, 0));
    EXPECT_TRUE(WaitUntil([&] { return TrayShows(L"Comes back"); }));
}

TEST_F(DriverTest, AFakeShellRecordsAndRefusesRequests) {
    auto shell = FakeShell::Start(1);
    ASSERT_TRUE(shell);
    // The name puts the fixture on the fake shell's desktop; the handle lets the window search
    // look there too.
    HWND dialog = StartFixture(L"Refused", FakeShell::kDesktopName, shell->Desktop());
    ASSERT_TRUE(dialog);
    // The first request must be recorded before "TaskbarCreated" is posted, or the count below
    // would not show what the program does after a refusal.
    ASSERT_TRUE(WaitUntil([&] { return !shell->Requests().empty(); }));
    // Handled in order: when the program has ended, it has seen "TaskbarCreated".
    ASSERT_TRUE(PostMessageW(dialog, TaskbarCreatedMessage(), 0, 0));
    ASSERT_TRUE(PostMessageW(dialog, WM_CLOSE, 0, 0));
    EXPECT_EQ(m_app->WaitForExit(kDeadlineMs), 0u);
    const auto requests = shell->Requests();
    // Still one request: "TaskbarCreated" brought no second NIM_ADD after the refused one.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].message, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(requests[0].owner, dialog);
    EXPECT_EQ(requests[0].id, 1u);
    EXPECT_EQ(requests[0].tip, L"Refused");
    EXPECT_FALSE(requests[0].accepted);
}

// Run once per user locale (see CMakeLists.txt): the programs started inherit it.
TEST(UserLocale, ChildrenInheritTheUserLanguageOfTheTestProcess) {
    E2E_REQUIRE_DESKTOP();
    const auto language = LocaleUserLanguage();
    ASSERT_TRUE(language) << "run by ctest with ORVANE_E2E_LOCALE";
    // Checks this process first, so that a mismatch in the child below is about inheritance and
    // not about the locale setup.
    ASSERT_EQ(GetUserDefaultLangID(), *language);
    auto child = ChildProcess::Start(FixtureTrayAppPath(), L"--language");
    ASSERT_TRUE(child);
    // The fixture hands its language back as its exit code: for "ru_RU.UTF-8" both sides are
    // 0x0419, that is 1049.
    EXPECT_EQ(child->WaitForExit(kDeadlineMs), *language);
}

}  // namespace
}  // namespace e2e
