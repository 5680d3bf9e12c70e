// The real program on a desktop with the shell: started, clicked through its tray icon, switched
// to another language and stopped the ways a user and the system do, checked by what a user sees
// (tray icon, tooltip, menu) and what the program leaves behind (store, start-with-Windows entry).
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "framework/unique_handle.h"
#include "tests/e2e/e2e_environment.h"
#include "tests/e2e/e2e_fake_shell.h"
#include "tests/e2e/e2e_program_scenario.h"
#include "tests/e2e/e2e_registry.h"
#include "tests/e2e/e2e_windows.h"
#include "tests/win/win_test_support.h"

namespace e2e {
namespace {

constexpr UINT kSettings = 32785;
constexpr UINT kSetUiLanguage = 0x0C01;
constexpr wchar_t kEnglishTip[] = L"Orvane - keyboard layout indicator";
constexpr wchar_t kRussianTip[] = L"Orvane - индикатор клавиатурной раскладки";

const std::vector<MenuItem> kEnglishMenu{{kQuit, L"Quit", false}, {kSettings, L"Settings", true}};
const std::vector<MenuItem> kRussianMenu{{kQuit, L"Выход", false},
                                         {kSettings, L"Параметры", true}};

// What a first start of an English-speaking user leaves in the store.
const std::map<std::wstring, std::wstring> kFirstRunStore{
    {L"First", L"FALSE"},
    {L"m_bTransparent", L"100"},
    {L"m_bViewFlag", L"TRUE"},
    {L"m_bViewLarge", L"FALSE"},
    {L"m_bViewTrayLang", L"TRUE"},
    {L"m_crBKIconAcronym", L"-1"},
    {L"m_crIconAcronym", L"0"},
    {L"m_eIconPosition", L"2"},
    {L"m_wLanguageID", L"9"},
};

class ProgramTest : public ProgramScenario {
protected:
    void SetUp() override {
        ProgramScenario::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // An INI file beside the program would take the registry's place as the store.
        std::wstring ini = ProgramPath();
        ini.replace(ini.size() - 3, 3, L"ini");
        ASSERT_EQ(GetFileAttributesW(ini.c_str()), INVALID_FILE_ATTRIBUTES)
            << "remove " << testing::PrintToString(ini);
        auto probe = Probe::Install(ProbeDllPath());
        ASSERT_TRUE(probe) << "cannot install the probe hook";
        m_probe.emplace(std::move(*probe));
    }

    // Starts the program and waits for its hidden main dialog.
    HWND Start(const std::wstring& desktop = L"", HDESK desktopHandle = nullptr,
               const std::wstring& arguments = L"") {
        m_program = ChildProcess::Start(ProgramPath(), arguments, desktop);
        if (!m_program) return nullptr;
        return WaitForHiddenDialog(m_program->Id(), nullptr, desktopHandle);
    }

    // Sends the program a message that should end it; its exit code, or nothing if it runs on.
    std::optional<DWORD> StopWith(HWND dialog, UINT message, WPARAM wParam = 0) {
        if (!PostMessageW(dialog, message, wParam, 0)) return std::nullopt;
        return m_program->WaitForExit(kDeadlineMs);
    }
    std::optional<DWORD> Quit(HWND dialog) { return StopWith(dialog, WM_COMMAND, kQuit); }

    void ResetStore() { RegDeleteTreeW(HKEY_CURRENT_USER, kStoreKey); }

    // The store's values as text; a value of another type than REG_SZ shows as "<type N>".
    std::map<std::wstring, std::wstring> StoredValues() const {
        std::map<std::wstring, std::wstring> values;
        for (const auto& [name, value] : m_store->Values())
            values[name] = value.type == REG_SZ ? value.text
                                                : L"<type " + std::to_wstring(value.type) + L">";
        return values;
    }

    // Only the program's icon is in the notification area, with this tooltip.
    bool TrayShows(const std::wstring& tip) const {
        return TrayIconTips(*m_probe) == std::vector<std::wstring>{tip};
    }
    bool TrayShowsNoIcon() const {
        const auto tips = TrayIconTips(*m_probe);
        return tips && tips->empty();
    }

    // Clicks the tray icon and reads the menu that opens (left open; CloseMenu closes it).
    std::optional<std::vector<MenuItem>> ClickTrayIcon(HWND dialog, LPARAM click) {
        if (!PostMessageW(dialog, TrayCallbackMessage(), 1, click)) return std::nullopt;
        m_menu = WaitForPopupMenu(m_program->Id());
        if (!m_menu) return std::nullopt;
        return m_probe->MenuItems(m_menu);
    }
    bool CloseMenu() {
        PostMessageW(m_menu, WM_KEYDOWN, VK_ESCAPE, 0);
        return WaitUntil([&] { return !IsWindow(m_menu) || !IsShown(m_menu); });
    }

    std::optional<Probe> m_probe;
    HWND m_menu = nullptr;
};

TEST_F(ProgramTest, ASecondCopyEndsAtOnceWithZeroAndTheFirstRunsOn) {
    HWND dialog = Start();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(WaitUntil([&] { return TrayShows(kEnglishTip); }));

    auto second = ChildProcess::Start(ProgramPath());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->WaitForExit(kDeadlineMs), 0u);

    EXPECT_TRUE(m_program->IsRunning());
    EXPECT_TRUE(IsWindow(dialog));
    EXPECT_TRUE(TrayShows(kEnglishTip));
    EXPECT_EQ(Quit(dialog), 0u);
}

TEST_F(ProgramTest, QuitAndCloseEndWithZeroAndLeaveTheNineValues) {
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
    };
    for (const Case& c : {Case{"Quit", WM_COMMAND, kQuit}, Case{"WM_CLOSE", WM_CLOSE, 0}}) {
        SCOPED_TRACE(c.name);
        ResetStore();
        HWND dialog = Start();
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(WaitUntil([&] { return TrayShows(kEnglishTip); }));
        EXPECT_EQ(StopWith(dialog, c.message, c.wParam), 0u);
        EXPECT_EQ(StoredValues(), kFirstRunStore);
        EXPECT_TRUE(WaitUntil([&] { return TrayShowsNoIcon(); }));
    }
}

TEST_F(ProgramTest, OnlyAFirstStartRegistersStartWithWindows) {
    struct Case {
        const wchar_t* storedFirst;  // null: nothing stored yet
        bool registers;
    };
    for (const Case& c : {Case{nullptr, true}, Case{L"TRUE", true}, Case{L"FALSE", false},
                          Case{L"true", false}}) {
        SCOPED_TRACE(testing::PrintToString(c.storedFirst ? c.storedFirst : L"(none)"));
        ResetStore();
        DeleteValue(kRunKey, L"Orvane");
        if (c.storedFirst) {
            ASSERT_TRUE(SetStringValue(kStoreKey, L"First", c.storedFirst));
        }
        HWND dialog = Start();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(Quit(dialog), 0u);
        if (c.registers)
            EXPECT_EQ(ReadStringValue(kRunKey, L"Orvane"), L'"' + ProgramPath() + L'"');
        else
            EXPECT_EQ(ReadStringValue(kRunKey, L"Orvane"), std::nullopt);
        EXPECT_EQ(ReadStringValue(kStoreKey, L"First"), L"FALSE");
    }
}

TEST_F(ProgramTest, ALaterStartLeavesStartWithWindowsAsTheUserLeftIt) {
    HWND dialog = Start();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(ReadStringValue(kRunKey, L"Orvane"), L'"' + ProgramPath() + L'"');
    ASSERT_EQ(Quit(dialog), 0u);

    DeleteValue(kRunKey, L"Orvane");  // as unticking the box does
    dialog = Start();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(Quit(dialog), 0u);
    EXPECT_EQ(ReadStringValue(kRunKey, L"Orvane"), std::nullopt);
}

TEST_F(ProgramTest, ALeftOrRightClickOnTheIconOpensTheMenu) {
    HWND dialog = Start();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(WaitUntil([&] { return TrayShows(kEnglishTip); }));
    for (LPARAM click : {WM_RBUTTONUP, WM_LBUTTONUP}) {
        SCOPED_TRACE(click == WM_RBUTTONUP ? "right" : "left");
        EXPECT_EQ(ClickTrayIcon(dialog, click), kEnglishMenu);
        ASSERT_TRUE(CloseMenu());
    }
    EXPECT_EQ(Quit(dialog), 0u);
}

TEST_F(ProgramTest, OtherMouseMessagesOverTheIconOpenNoMenu) {
    HWND dialog = Start();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(WaitUntil([&] { return TrayShows(kEnglishTip); }));
    struct Case {
        WPARAM id;
        LPARAM mouse;
    };
    for (const Case& c : {Case{1, WM_MOUSEMOVE}, Case{1, WM_LBUTTONDOWN}, Case{1, WM_RBUTTONDOWN},
                          Case{1, WM_LBUTTONDBLCLK}, Case{1, WM_MBUTTONUP}, Case{2, WM_RBUTTONUP},
                          Case{0, WM_LBUTTONUP}})
        ASSERT_TRUE(PostMessageW(dialog, TrayCallbackMessage(), c.id, c.mouse));
    // OK minimises the dialog, and the tray icon's handling hides it again. Handled after the
    // clicks: a menu that one of them opened would still be open, waiting for the user.
    ASSERT_TRUE(PostMessageW(dialog, WM_COMMAND, IDOK, 0));
    ASSERT_TRUE(WaitUntil([&] { return IsIconic(dialog) && !IsShown(dialog); }));
    EXPECT_EQ(VisiblePopupMenu(m_program->Id()), nullptr);
    EXPECT_EQ(Quit(dialog), 0u);
}

TEST_F(ProgramTest, CommandLineArgumentsChangeNothing) {
    HWND dialog = Start(L"", nullptr, L"/settings --language=1049 Orvane.ini");
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(WaitUntil([&] { return TrayShows(kEnglishTip); }));
    EXPECT_EQ(Quit(dialog), 0u);
    EXPECT_EQ(StoredValues(), kFirstRunStore);
}

TEST_F(ProgramTest, ChoosingQuitInTheMenuEndsTheProgramAndTakesTheIcon) {
    HWND dialog = Start();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(WaitUntil([&] { return TrayShows(kEnglishTip); }));
    ASSERT_EQ(ClickTrayIcon(dialog, WM_RBUTTONUP), kEnglishMenu);
    // "Quit" is the first item: the first Down key selects it.
    PostMessageW(m_menu, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(m_menu, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(m_program->WaitForExit(kDeadlineMs), 0u);
    EXPECT_TRUE(WaitUntil([&] { return TrayShowsNoIcon(); }));
    EXPECT_EQ(ReadStringValue(kStoreKey, L"First"), L"FALSE");
}

TEST_F(ProgramTest, ChoosingRussianRebuildsTheMainDialogInTheSameProcess) {
    HWND first = Start();
    ASSERT_TRUE(first);
    ASSERT_TRUE(WaitUntil([&] { return TrayShows(kEnglishTip); }));

    // Only the low word carries the language.
    ASSERT_TRUE(PostMessageW(first, kSetUiLanguage, MAKEWPARAM(1049, 0x1234), 0));
    HWND second = WaitForHiddenDialog(m_program->Id(), first);
    ASSERT_TRUE(second);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_TRUE(m_program->IsRunning());
    // The first iteration saved the settings with the new language before the second began.
    EXPECT_EQ(ReadStringValue(kStoreKey, L"m_wLanguageID"), L"1049");
    EXPECT_TRUE(WaitUntil([&] { return TrayShows(kRussianTip); }));

    EXPECT_EQ(Quit(second), 0u);
    EXPECT_EQ(ReadStringValue(kStoreKey, L"m_wLanguageID"), L"1049");
}

TEST_F(ProgramTest, ALanguageWithoutResourcesIsIgnored) {
    HWND dialog = Start();
    ASSERT_TRUE(dialog);
    for (WPARAM language : {1031u, 1033u, 0u, 0x10409u})
        ASSERT_TRUE(PostMessageW(dialog, kSetUiLanguage, language, 0));
    // Handled in order: a rebuild would have destroyed the window this WM_CLOSE goes to and left
    // a new iteration running.
    EXPECT_EQ(StopWith(dialog, WM_CLOSE), 0u);
    EXPECT_EQ(ReadStringValue(kStoreKey, L"m_wLanguageID"), L"9");
}

TEST_F(ProgramTest, TheIconComesBackWhenTheShellRestarts) {
    HWND dialog = Start();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(WaitUntil([&] { return TrayShows(kEnglishTip); }));

    ASSERT_TRUE(RemoveTrayIcon(dialog, 1));
    ASSERT_TRUE(WaitUntil([&] { return TrayShowsNoIcon(); }));
    ASSERT_TRUE(PostMessageW(dialog, TaskbarCreatedMessage(), 0, 0));
    EXPECT_TRUE(WaitUntil([&] { return TrayShows(kEnglishTip); }));

    EXPECT_EQ(ClickTrayIcon(dialog, WM_RBUTTONUP), kEnglishMenu);
    ASSERT_TRUE(CloseMenu());
    EXPECT_EQ(Quit(dialog), 0u);
    EXPECT_TRUE(WaitUntil([&] { return TrayShowsNoIcon(); }));
}

TEST_F(ProgramTest, TheShellGetsIconOneWithTheTooltipAndLosesItAtQuit) {
    auto shell = FakeShell::Start(0);
    ASSERT_TRUE(shell);
    HWND dialog = Start(FakeShell::kDesktopName, shell->Desktop());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(Quit(dialog), 0u);

    const auto requests = shell->Requests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests.front().message, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(requests.back().message, static_cast<DWORD>(NIM_DELETE));
    EXPECT_EQ(requests.front().callbackMessage, TrayCallbackMessage());
    for (const auto& request : requests) {
        EXPECT_EQ(request.owner, dialog);
        EXPECT_EQ(request.id, 1u);
    }
    EXPECT_TRUE(std::none_of(requests.begin(), requests.end() - 1, [](const auto& request) {
        return request.message == NIM_DELETE;
    }));
    const bool tipSent = std::any_of(requests.begin(), requests.end(), [](const auto& request) {
        return request.message != NIM_DELETE && request.tip == kEnglishTip;
    });
    EXPECT_TRUE(tipSent);
}

TEST_F(ProgramTest, AShellThatRefusesTheFirstAddNeverGetsTheIcon) {
    auto shell = FakeShell::Start(1);
    ASSERT_TRUE(shell);
    HWND dialog = Start(FakeShell::kDesktopName, shell->Desktop());
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(WaitUntil([&] { return !shell->Requests().empty(); }));

    // The shell is back (it would accept now), and the user clicks where the icon would be.
    ASSERT_TRUE(PostMessageW(dialog, TaskbarCreatedMessage(), 0, 0));
    ASSERT_TRUE(PostMessageW(dialog, TrayCallbackMessage(), 1, WM_RBUTTONUP));
    // Handled after those: OK minimises the dialog, which nothing hides again without an icon.
    ASSERT_TRUE(PostMessageW(dialog, WM_COMMAND, IDOK, 0));
    // Wine sets the minimised state before the visible one: wait for both.
    ASSERT_TRUE(WaitUntil([&] { return IsIconic(dialog) != FALSE; }));
    EXPECT_TRUE(WaitUntil([&] { return IsShown(dialog); }));
    EXPECT_EQ(VisiblePopupMenu(m_program->Id(), shell->Desktop()), nullptr);
    EXPECT_EQ(StopWith(dialog, WM_CLOSE), 0u);

    const auto requests = shell->Requests();
    const auto adds = std::count_if(requests.begin(), requests.end(),
                                    [](const auto& request) { return request.message == NIM_ADD; });
    EXPECT_EQ(adds, 1);
    EXPECT_FALSE(requests.front().accepted);
    EXPECT_TRUE(std::none_of(requests.begin(), requests.end(), [](const auto& request) {
        return request.message == NIM_DELETE;
    }));
    EXPECT_EQ(StoredValues(), kFirstRunStore);
}

// Run once per user locale (see CMakeLists.txt): the program inherits the test's locale.
class UserLocaleFirstStart : public ProgramTest {};

TEST_F(UserLocaleFirstStart, SpeaksRussianOnlyToARussianUser) {
    const auto language = LocaleUserLanguage();
    ASSERT_TRUE(language) << "run by ctest with ORVANE_E2E_LOCALE";
    const bool russian = *language == 1049;

    HWND dialog = Start();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(WaitUntil([&] { return TrayShows(russian ? kRussianTip : kEnglishTip); }));
    EXPECT_EQ(ClickTrayIcon(dialog, WM_RBUTTONUP), russian ? kRussianMenu : kEnglishMenu);
    ASSERT_TRUE(CloseMenu());
    EXPECT_EQ(Quit(dialog), 0u);
    EXPECT_EQ(ReadStringValue(kStoreKey, L"m_wLanguageID"), russian ? L"1049" : L"9");
}

}  // namespace
}  // namespace e2e
