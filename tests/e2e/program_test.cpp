// The real program on a desktop with the shell: started, clicked through its tray icon, switched
// to another language and stopped the ways a user and the system do, checked by what a user sees
// (tray icon, tooltip, menu) and what the program leaves behind (store, start-with-Windows entry).
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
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
constexpr UINT kDiagnose = 32786;
constexpr wchar_t kEnglishTip[] = L"Orvane - keyboard layout indicator";
constexpr wchar_t kRussianTip[] = L"Orvane - индикатор клавиатурной раскладки";

const std::vector<MenuItem> kEnglishMenu{{kQuit, L"Quit", false},
                                         {kDiagnose, L"Diagnose the window in front...", false},
                                         {kSettings, L"Settings", true}};
const std::vector<MenuItem> kRussianMenu{{kQuit, L"Выход", false},
                                         {kDiagnose, L"Диагностика активного окна...", false},
                                         {kSettings, L"Параметры", true}};
constexpr wchar_t kGermanTip[] = L"Orvane - Tastaturlayout-Anzeige";
const std::vector<MenuItem> kGermanMenu{{kQuit, L"Beenden", false},
                                        {kDiagnose, L"Aktives Fenster diagnostizieren...", false},
                                        {kSettings, L"Einstellungen", true}};
constexpr wchar_t kJapaneseTip[] = L"Orvane - キーボード レイアウト インジケーター";
const std::vector<MenuItem> kJapaneseMenu{{kQuit, L"終了", false},
                                          {kDiagnose, L"アクティブ ウィンドウを診断...", false},
                                          {kSettings, L"設定", true}};
constexpr wchar_t kChineseTip[] = L"Orvane - 键盘布局指示器";
const std::vector<MenuItem> kChineseMenu{{kQuit, L"退出", false},
                                         {kDiagnose, L"诊断活动窗口...", false},
                                         {kSettings, L"设置", true}};

// What a first start of an English-speaking user leaves in the store.
const std::map<std::wstring, std::wstring> kFirstRunStore{
    {L"First", L"FALSE"},
    {L"m_bHideFullScreen", L"TRUE"},
    {L"m_bScreenReaderMode", L"TRUE"},
    {L"m_bShowCapsLock", L"TRUE"},
    {L"m_bShowInputMode", L"TRUE"},
    {L"m_bTransparent", L"100"},
    {L"m_bViewFlag", L"TRUE"},
    {L"m_bViewLarge", L"FALSE"},
    {L"m_bViewTrayLang", L"TRUE"},
    {L"m_crBKIconAcronym", L"-1"},
    {L"m_crIconAcronym", L"0"},
    {L"m_eIconPosition", L"2"},
    {L"m_nShowAt", L"0"},
    {L"m_nShowForMs", L"0"},
    {L"m_strExcludedPrograms", L""},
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

TEST_F(ProgramTest, QuitAndCloseEndWithZeroAndLeaveEveryValue) {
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
    // Dutch has no resources; German (Austria) and English (US) are served by another
    // region's, but a pick from the list is always an interface language's own identifier.
    for (WPARAM language : {1043u, 3079u, 1033u, 0u, 0x10409u})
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

TEST_F(ProgramTest, AnIconTheShellRefusedAtStartComesOnceTheShellTakesIt) {
    // Orvane starts with Windows before the notification area is ready.
    auto shell = FakeShell::Start(1000);
    ASSERT_TRUE(shell);
    HWND dialog = Start(FakeShell::kDesktopName, shell->Desktop());
    ASSERT_TRUE(dialog);
    auto adds = [&] {
        std::vector<FakeShell::Request> only;
        for (const auto& request : shell->Requests())
            if (request.message == NIM_ADD) only.push_back(request);
        return only;
    };
    // Refused, and tried again by itself.
    ASSERT_TRUE(WaitUntil([&] { return adds().size() >= 2; }));
    EXPECT_FALSE(adds().back().accepted);
    // The user clicks where the icon would be: nothing opens.
    ASSERT_TRUE(PostMessageW(dialog, TrayCallbackMessage(), 1, WM_RBUTTONUP));

    // The shell is ready and announces itself.
    shell->AcceptAdds();
    ASSERT_TRUE(PostMessageW(dialog, TaskbarCreatedMessage(), 0, 0));
    ASSERT_TRUE(WaitUntil([&] { return adds().back().accepted; }));
    const auto added = adds().back();
    EXPECT_EQ(added.owner, dialog);
    EXPECT_EQ(added.id, 1u);
    EXPECT_EQ(added.callbackMessage, TrayCallbackMessage());
    EXPECT_EQ(added.tip, kEnglishTip);
    EXPECT_EQ(VisiblePopupMenu(m_program->Id(), shell->Desktop()), nullptr);
    // Once taken, no more tries; a restarted shell gets it back as before.
    const size_t count = adds().size();
    ASSERT_TRUE(PostMessageW(dialog, TaskbarCreatedMessage(), 0, 0));
    ASSERT_TRUE(WaitUntil([&] { return adds().size() == count + 1; }));
    EXPECT_EQ(StopWith(dialog, WM_CLOSE), 0u);
    EXPECT_EQ(adds().size(), count + 1);
    EXPECT_EQ(shell->Requests().back().message, static_cast<DWORD>(NIM_DELETE));
    EXPECT_EQ(StoredValues(), kFirstRunStore);
}

// The system-wide screen-reader flag, as the user's profile holds it.
bool ScreenReaderStoredOn() {
    return ReadStringValue(L"Control Panel\\Accessibility\\Blind Access", L"On") == L"1";
}

// Counts the announcements of changes to the screen-reader flag that reach a top-level window
// of the test, while the test waits for something else.
class ScreenReaderAnnouncements {
public:
    ScreenReaderAnnouncements() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"OrvaneE2EScreenReaderWatch";
        RegisterClassW(&wc);
        m_window = CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr,
                                   nullptr, wc.hInstance, nullptr);
        s_count = 0;
    }
    ~ScreenReaderAnnouncements() { DestroyWindow(m_window); }
    // Waits like WaitUntil, answering the announcements meanwhile.
    bool WaitUntil(const std::function<bool()>& condition) {
        const ULONGLONG start = GetTickCount64();
        for (;;) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
            if (condition()) return true;
            if (GetTickCount64() - start > kDeadlineMs) return condition();
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        }
    }
    int Count() const { return s_count; }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg == WM_SETTINGCHANGE && wParam == SPI_SETSCREENREADER) ++s_count;
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    static inline int s_count = 0;
    HWND m_window = nullptr;
};

TEST_F(ProgramTest, TheScreenReaderFlagIsLeftAsItWasFound) {
    for (const bool foundOn : {true, false}) {
        SCOPED_TRACE(foundOn ? "found on (a screen reader runs)" : "found off");
        ResetStore();
        SystemParametersInfoW(SPI_SETSCREENREADER, foundOn, nullptr, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
        ASSERT_EQ(ScreenReaderStoredOn(), foundOn);
        ScreenReaderAnnouncements announcements;
        HWND first = Start();
        ASSERT_TRUE(first);
        // The announcement goes out from a thread of the program's own: it may come a little later.
        ASSERT_TRUE(announcements.WaitUntil([&] {
            return TrayShows(kEnglishTip) && ScreenReaderStoredOn() && announcements.Count() == (foundOn ? 0 : 1);
        }));

        // Across a restart in another language it stays on, and nobody is told of a change.
        ASSERT_TRUE(PostMessageW(first, kSetUiLanguage, 1049, 0));
        HWND second = nullptr;
        ASSERT_TRUE(announcements.WaitUntil([&] {
            EXPECT_TRUE(ScreenReaderStoredOn());
            second = WaitForHiddenDialog(m_program->Id(), first, nullptr, 0);
            return second && TrayShows(kRussianTip);
        }));

        EXPECT_EQ(Quit(second), 0u);
        EXPECT_EQ(ScreenReaderStoredOn(), foundOn);
        // Switched on once and off once when found off, the end told before the process went;
        // never when found on: no blink between.
        EXPECT_TRUE(announcements.WaitUntil([&] { return announcements.Count() >= (foundOn ? 0 : 2); }));
        EXPECT_EQ(announcements.Count(), foundOn ? 0 : 2);
    }
}

TEST_F(ProgramTest, WithTheScreenReaderModeOffTheFlagIsNeverTouched) {
    for (const bool foundOn : {false, true}) {
        SCOPED_TRACE(foundOn ? "found on" : "found off");
        ResetStore();
        m_store->SetString(L"m_bScreenReaderMode", L"FALSE");
        SystemParametersInfoW(SPI_SETSCREENREADER, foundOn, nullptr, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
        ScreenReaderAnnouncements announcements;
        HWND dialog = Start();
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(announcements.WaitUntil([&] { return TrayShows(kEnglishTip); }));
        EXPECT_EQ(ScreenReaderStoredOn(), foundOn);

        // Another program changes it: the change stays. The broadcast has reached the program
        // when the system call returns; a switch back would be announced within moments.
        SystemParametersInfoW(SPI_SETSCREENREADER, !foundOn, nullptr, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
        const ULONGLONG changed = GetTickCount64();
        announcements.WaitUntil([&] { return GetTickCount64() - changed > 1000; });
        EXPECT_EQ(ScreenReaderStoredOn(), !foundOn);

        EXPECT_EQ(Quit(dialog), 0u);
        EXPECT_EQ(ScreenReaderStoredOn(), !foundOn);
        EXPECT_EQ(StoredValues().at(L"m_bScreenReaderMode"), L"FALSE");
        // Only the other program's own announcement was made.
        EXPECT_EQ(announcements.Count(), 1);
    }
    SystemParametersInfoW(SPI_SETSCREENREADER, FALSE, nullptr, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
}

// The record beside the settings that the flag is on because the program switched it on.
std::optional<DWORD> ScreenReaderRecord() { return ReadDwordValue(kStoreKey, L"ScreenReaderSwitchedOn"); }

TEST_F(ProgramTest, AFlagLeftOnByAProgramThatWasEndedIsGivenBackAtTheNextStart) {
    for (const bool modeOn : {false, true}) {
        SCOPED_TRACE(modeOn ? "the next start switches it on again" : "the next start runs with the mode off");
        ResetStore();
        HWND dialog = Start();
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(WaitUntil([&] { return ScreenReaderStoredOn() && ScreenReaderRecord() == 1u; }));
        // Ended as by "End task" or a crash: no teardown gives the flag back.
        m_program->Terminate();
        ASSERT_TRUE(ScreenReaderStoredOn());
        ASSERT_EQ(ScreenReaderRecord(), 1u);

        if (!modeOn) m_store->SetString(L"m_bScreenReaderMode", L"FALSE");
        dialog = Start();
        ASSERT_TRUE(dialog);
        if (modeOn) {
            // Taken as the program's own again: the end gives it back.
            ASSERT_TRUE(WaitUntil([&] {
                return TrayShows(kEnglishTip) && ScreenReaderStoredOn() && ScreenReaderRecord() == 1u;
            }));
        } else {
            EXPECT_TRUE(WaitUntil([&] { return !ScreenReaderStoredOn() && !ScreenReaderRecord(); }));
        }
        EXPECT_EQ(Quit(dialog), 0u);
        EXPECT_FALSE(ScreenReaderStoredOn());
        EXPECT_EQ(ScreenReaderRecord(), std::nullopt);
    }
}

TEST_F(ProgramTest, TheRestartManagersRequestToCloseEndsTheProgramTheOrderlyWay) {
    HWND dialog = Start();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(WaitUntil([&] { return TrayShows(kEnglishTip) && ScreenReaderStoredOn(); }));
    DWORD_PTR answer = 0;
    ASSERT_TRUE(SendMessageTimeoutW(dialog, WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP, SMTO_ABORTIFHUNG,
                                    kDeadlineMs, &answer));
    EXPECT_TRUE(answer);
    ASSERT_TRUE(SendMessageTimeoutW(dialog, WM_ENDSESSION, TRUE, ENDSESSION_CLOSEAPP, SMTO_ABORTIFHUNG,
                                    kDeadlineMs, &answer));
    // Nobody ends it: it ends by itself, saved, with its icon gone and the flag as it was found.
    EXPECT_EQ(m_program->WaitForExit(kDeadlineMs), 0u);
    EXPECT_EQ(StoredValues(), kFirstRunStore);
    EXPECT_TRUE(WaitUntil([&] { return TrayShowsNoIcon(); }));
    EXPECT_FALSE(ScreenReaderStoredOn());
}

// Run once per user locale (see CMakeLists.txt): the program inherits the test's locale.
class UserLocaleFirstStart : public ProgramTest {};

TEST_F(UserLocaleFirstStart, SpeaksTheUsersLanguageInWhicheverRegionElseEnglish) {
    const auto language = LocaleUserLanguage();
    ASSERT_TRUE(language) << "run by ctest with ORVANE_E2E_LOCALE";
    struct Speech {
        const wchar_t* tip;
        const std::vector<MenuItem>& menu;
        const wchar_t* stored;
    };
    const Speech english{kEnglishTip, kEnglishMenu, L"9"};
    const Speech german{kGermanTip, kGermanMenu, L"1031"};
    const Speech chinese{kChineseTip, kChineseMenu, L"2052"};
    // German (Austria) has no resources of its own: the German of Germany serves, and is what
    // the store keeps; so does Simplified Chinese for Chinese (Taiwan), written in Traditional
    // Chinese; English (United States) gets the program's English.
    const std::map<LANGID, Speech> byUserLanguage{
        {1049, {kRussianTip, kRussianMenu, L"1049"}}, {1031, german}, {3079, german}, {1033, english},
        {1041, {kJapaneseTip, kJapaneseMenu, L"1041"}}, {1028, chinese}};
    const auto found = byUserLanguage.find(*language);
    ASSERT_NE(found, byUserLanguage.end()) << "no expectation for user language " << *language;
    const Speech& expected = found->second;

    HWND dialog = Start();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(WaitUntil([&] { return TrayShows(expected.tip); }));
    EXPECT_EQ(ClickTrayIcon(dialog, WM_RBUTTONUP), expected.menu);
    ASSERT_TRUE(CloseMenu());
    EXPECT_EQ(Quit(dialog), 0u);
    EXPECT_EQ(ReadStringValue(kStoreKey, L"m_wLanguageID"), expected.stored);
}

}  // namespace
}  // namespace e2e
