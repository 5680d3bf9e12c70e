// The per-user installer run the way a deployment tool runs it (/S, no questions): what it
// installs, the program started from the Start menu shortcut, and an uninstaller that waits for
// the user to quit Orvane, never kills it, and then takes away exactly what was installed.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "framework/unique_handle.h"
#include "tests/dist/dist_paths.h"
#include "tests/dist/installed_files.h"
#include "tests/dist/package_manifest.h"
#include "tests/e2e/e2e_environment.h"
#include "tests/e2e/e2e_program_scenario.h"
#include "tests/e2e/e2e_registry.h"
#include "tests/e2e/e2e_windows.h"
#include "tests/win/win_test_support.h"

namespace dist {
namespace {

using e2e::kQuit;
using e2e::kSingleInstanceMutex;
using e2e::kStoreKey;
constexpr wchar_t kUninstallKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orvane";
// Long enough for an uninstaller that does not wait to have finished many times over.
constexpr DWORD kStillWaitingMs = 3000;

class InstallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        E2E_REQUIRE_DESKTOP();
        UniqueKernelHandle running(OpenMutexW(SYNCHRONIZE, FALSE, kSingleInstanceMutex));
        ASSERT_FALSE(running) << "a copy of the program is still running on the test desktop";
        ASSERT_TRUE(e2e::EnsureKey(e2e::kRunKey));
        RemoveInstallation();
        m_store.emplace(kStoreKey);
    }

    void TearDown() override {
        if (m_program) m_program->Terminate();
        if (m_uninstaller) TerminateProcess(m_uninstaller.get(), 1);
        if (e2e::OnTestDesktop()) RemoveInstallation();
    }

    // Whatever an earlier, failed run left behind.
    static void RemoveInstallation() {
        DeleteTree(UserProgramFolder());
        DeleteFileW(StartMenuShortcut().c_str());
        RegDeleteTreeW(HKEY_CURRENT_USER, kUninstallKey);
        e2e::DeleteValue(e2e::kRunKey, L"Orvane");
    }

    static std::wstring Installed(const wchar_t* name) {
        return UserProgramFolder() + L'\\' + name;
    }

    static std::optional<DWORD> InstallSilently() {
        auto setup = e2e::ChildProcess::Start(SetupPath(), L"/S");
        if (!setup) return std::nullopt;
        return setup->WaitForExit(60000);
    }

    // Starts the installed uninstaller (silently by default) and keeps the copy of it that does
    // the work in m_uninstaller; false when either did not start.
    bool StartUninstaller(const wchar_t* arguments = L"/S") {
        auto launcher = e2e::ChildProcess::Start(Installed(L"Uninstall.exe"), arguments);
        // Left to end by itself: a launcher killed while it starts its copy can leave the copy
        // hanging before it does anything.
        if (!launcher || launcher->WaitForExit(e2e::kDeadlineMs) != 0u) return false;
        const DWORD launcherId = launcher->Id();
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        e2e::WaitUntil([&] { return (m_uninstaller = ChildOf(launcherId, temp)) ? true : false; });
        return m_uninstaller ? true : false;
    }

    std::optional<DWORD> WaitForUninstaller(DWORD timeoutMs) const {
        if (WaitForSingleObject(m_uninstaller.get(), timeoutMs) != WAIT_OBJECT_0)
            return std::nullopt;
        DWORD code = 0;
        GetExitCodeProcess(m_uninstaller.get(), &code);
        return code;
    }

    static std::vector<std::string> ExpectedInstalledFiles() {
        std::vector<std::string> files;
        const auto listed = LoadPackageFiles(PackageFilesPath(), FlagTablePath());
        EXPECT_TRUE(listed);
        if (listed)
            for (const auto& entry : *listed) files.push_back(entry.first);
        return files;  // sorted: the keys of an ordered map
    }

    // Installs silently, starts the program from the shortcut's target and waits for its hidden
    // main dialog; null when a step failed.
    HWND InstallAndStart() {
        if (InstallSilently() != 0u) return nullptr;
        const auto target = ShortcutTarget(StartMenuShortcut());
        if (!target) return nullptr;
        m_program = e2e::ChildProcess::Start(*target);
        return m_program ? e2e::WaitForHiddenDialog(m_program->Id()) : nullptr;
    }

    // Starts the uninstaller as the Apps list does, without /S: its copy shows its pages.
    bool StartUninstallerInteractively() { return StartUninstaller(L""); }

    // A shown dialog of the uninstaller with the enabled button `id`, or null. The window with
    // the pages has buttons 1 (Uninstall, then Close), 2 and 3; a message box has the buttons of
    // its kind (Retry and Cancel, Yes and No).
    HWND FindUninstallerDialog(int id) const {
        for (HWND window : e2e::TopLevelWindows(L"#32770", GetProcessId(m_uninstaller.get()))) {
            HWND button = GetDlgItem(window, id);
            if (e2e::IsShown(window) && button && IsWindowEnabled(button) &&
                (GetWindowLongW(button, GWL_STYLE) & WS_VISIBLE))
                return window;
        }
        return nullptr;
    }
    // The same, waiting for it; null after the deadline.
    HWND WaitForUninstallerDialog(int id) const {
        HWND found = nullptr;
        e2e::WaitUntil([&] { return (found = FindUninstallerDialog(id)) != nullptr; });
        return found;
    }

    // The uninstaller's message box that has button `kind` (a Retry or a Yes button).
    HWND WaitForMessageBox(int kind) const { return WaitForUninstallerDialog(kind); }

    // Answers the message box that has button `kind` with button `answer`.
    bool Answer(int kind, int answer) const {
        HWND box = WaitForMessageBox(kind);
        return box && PostMessageW(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED),
                                   reinterpret_cast<LPARAM>(GetDlgItem(box, answer)));
    }

    // Presses button `id` of the uninstaller's dialog that has it.
    bool Press(int id) const {
        HWND dialog = WaitForUninstallerDialog(id);
        return dialog && PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                                      reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }

    std::optional<testing_support::ScratchKey> m_store;
    std::optional<e2e::ChildProcess> m_program;
    UniqueKernelHandle m_uninstaller;
};

TEST_F(InstallerTest, InstallsRunsAndUninstallsOnlyOnceTheUserQuitOrvane) {
    ASSERT_EQ(InstallSilently(), 0u);

    // What was installed, and where Windows finds it.
    EXPECT_EQ(FilesBelow(UserProgramFolder()), ExpectedInstalledFiles());
    EXPECT_EQ(e2e::ReadStringValue(kUninstallKey, L"DisplayName"), L"Orvane");
    EXPECT_EQ(e2e::ReadStringValue(kUninstallKey, L"DisplayVersion"), Version());
    EXPECT_EQ(e2e::ReadStringValue(kUninstallKey, L"InstallLocation"), UserProgramFolder());
    EXPECT_EQ(e2e::ReadStringValue(kUninstallKey, L"UninstallString"),
              L'"' + Installed(L"Uninstall.exe") + L'"');
    EXPECT_EQ(e2e::ReadStringValue(kUninstallKey, L"QuietUninstallString"),
              L'"' + Installed(L"Uninstall.exe") + L"\" /S");
    EXPECT_EQ(e2e::ReadStringValue(kUninstallKey, L"DisplayIcon"), Installed(L"Orvane.exe"));
    const auto target = ShortcutTarget(StartMenuShortcut());
    ASSERT_TRUE(target) << "no shortcut " << testing::PrintToString(StartMenuShortcut());
    EXPECT_EQ(CompareStringOrdinal(target->c_str(), -1, Installed(L"Orvane.exe").c_str(), -1,
                                   TRUE),
              CSTR_EQUAL)
        << testing::PrintToString(*target);

    // The program as the Start menu starts it; its first start registers it with Windows.
    m_program = e2e::ChildProcess::Start(*target);
    ASSERT_TRUE(m_program);
    HWND dialog = e2e::WaitForHiddenDialog(m_program->Id());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(e2e::ReadStringValue(e2e::kRunKey, L"Orvane"), L'"' + *target + L'"');

    // While Orvane runs the uninstaller waits and touches nothing.
    ASSERT_TRUE(StartUninstaller());
    EXPECT_EQ(WaitForUninstaller(kStillWaitingMs), std::nullopt);
    EXPECT_TRUE(m_program->IsRunning());
    EXPECT_TRUE(Exists(Installed(L"Orvane.exe")));
    EXPECT_TRUE(Exists(StartMenuShortcut()));

    // The user quits Orvane from the tray; then the uninstaller goes on by itself.
    ASSERT_TRUE(PostMessageW(dialog, WM_COMMAND, kQuit, 0));
    EXPECT_EQ(m_program->WaitForExit(e2e::kDeadlineMs), 0u);
    EXPECT_EQ(WaitForUninstaller(60000), 0u);

    EXPECT_FALSE(Exists(UserProgramFolder()));
    EXPECT_FALSE(Exists(StartMenuShortcut()));
    EXPECT_FALSE(e2e::ReadStringValue(kUninstallKey, L"DisplayName"));
    EXPECT_EQ(e2e::ReadStringValue(e2e::kRunKey, L"Orvane"), std::nullopt);
    // A silent uninstallation keeps the settings for a later installation.
    EXPECT_EQ(e2e::ReadStringValue(kStoreKey, L"First"), L"FALSE");
}

TEST_F(InstallerTest, TheUninstallerLeavesWhatIsNotItsOwn) {
    ASSERT_EQ(InstallSilently(), 0u);
    const std::wstring otherCopy = L"\"C:\\Tools\\Orvane\\Orvane.exe\"";
    ASSERT_TRUE(e2e::SetStringValue(e2e::kRunKey, L"Orvane", otherCopy));
    const std::wstring userFile = Installed(L"my notes.txt");
    {
        UniqueFile file(CreateFileW(userFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(file);
    }

    ASSERT_TRUE(StartUninstaller());
    EXPECT_EQ(WaitForUninstaller(60000), 0u);

    // A portable copy elsewhere keeps starting with Windows, and the user's file stays.
    EXPECT_EQ(e2e::ReadStringValue(e2e::kRunKey, L"Orvane"), otherCopy);
    EXPECT_EQ(FilesBelow(UserProgramFolder()), std::vector<std::string>{"my notes.txt"});
    EXPECT_FALSE(Exists(StartMenuShortcut()));
}

constexpr int kNextButton = 1;  // "Uninstall" on the first page, "Close" on the last

TEST_F(InstallerTest, AskedToQuitOrvaneTheUserMayGiveUpAndNothingIsRemoved) {
    HWND dialog = InstallAndStart();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(StartUninstallerInteractively());
    ASSERT_TRUE(Press(kNextButton));

    ASSERT_TRUE(Answer(IDRETRY, IDCANCEL));
    // Stopped with nothing done: the pages' Cancel button is the way out.
    ASSERT_TRUE(e2e::WaitUntil([&] { return !FindUninstallerDialog(IDRETRY); }));
    ASSERT_TRUE(Press(IDCANCEL));
    EXPECT_NE(WaitForUninstaller(e2e::kDeadlineMs), std::nullopt);

    EXPECT_TRUE(m_program->IsRunning());
    EXPECT_EQ(FilesBelow(UserProgramFolder()), ExpectedInstalledFiles());
    EXPECT_TRUE(Exists(StartMenuShortcut()));
    EXPECT_EQ(e2e::ReadStringValue(kUninstallKey, L"DisplayName"), L"Orvane");
    EXPECT_EQ(e2e::ReadStringValue(e2e::kRunKey, L"Orvane"), L'"' + Installed(L"Orvane.exe") + L'"');
    EXPECT_EQ(m_program->IsRunning() && PostMessageW(dialog, WM_COMMAND, kQuit, 0)
                  ? m_program->WaitForExit(e2e::kDeadlineMs)
                  : std::nullopt,
              0u);
}

TEST_F(InstallerTest, AfterQuittingOrvaneTheUserRetriesAndMayRemoveTheSettingsToo) {
    HWND dialog = InstallAndStart();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(StartUninstallerInteractively());
    ASSERT_TRUE(Press(kNextButton));

    ASSERT_TRUE(WaitForMessageBox(IDRETRY));
    ASSERT_TRUE(PostMessageW(dialog, WM_COMMAND, kQuit, 0));
    ASSERT_EQ(m_program->WaitForExit(e2e::kDeadlineMs), 0u);
    ASSERT_EQ(e2e::ReadStringValue(kStoreKey, L"First"), L"FALSE");
    ASSERT_TRUE(Answer(IDRETRY, IDRETRY));

    // The settings question comes with No as its default button.
    HWND question = WaitForMessageBox(IDYES);
    ASSERT_TRUE(question);
    EXPECT_TRUE(GetWindowLongW(GetDlgItem(question, IDNO), GWL_STYLE) & BS_DEFPUSHBUTTON);
    ASSERT_TRUE(Answer(IDYES, IDYES));
    ASSERT_TRUE(Press(kNextButton));
    EXPECT_EQ(WaitForUninstaller(e2e::kDeadlineMs), 0u);

    EXPECT_FALSE(Exists(UserProgramFolder()));
    EXPECT_FALSE(Exists(StartMenuShortcut()));
    EXPECT_EQ(e2e::ReadStringValue(e2e::kRunKey, L"Orvane"), std::nullopt);
    EXPECT_FALSE(m_store->Exists());
}

}  // namespace
}  // namespace dist
