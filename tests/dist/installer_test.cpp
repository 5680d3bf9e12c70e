// The per-user installer run the way a deployment tool runs it (/S, no questions) and the way a
// user runs it: what it installs, the program started from the Start menu shortcut, an installer
// and an uninstaller that ask a running Orvane to quit as its tray menu does (never kill it) and
// give up when it stays, an upgrade that takes away what the older version shipped, and an
// uninstaller that takes away exactly what was installed.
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
// The files an installation put into the program folder, as value names.
constexpr wchar_t kInstalledFilesKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orvane\\Files";
// A silent run that gave up because Orvane did not quit.
constexpr DWORD kExitOrvaneRunning = 3;
// The installer gives a running Orvane 15 s to quit before it gives up; well beyond that.
constexpr DWORD kGiveUpMs = 60000;

// Holds Orvane's single-instance mutex the way a copy that is hung, or that refuses to quit,
// does: the installer sees Orvane running but finds no main dialog that answers.
class CopyThatDoesNotQuit {
public:
    CopyThatDoesNotQuit() : m_mutex(CreateMutexW(nullptr, TRUE, kSingleInstanceMutex)) {}
    explicit operator bool() const { return m_mutex ? true : false; }
    void Quit() { m_mutex.reset(); }

private:
    UniqueKernelHandle m_mutex;
};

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
        if (m_restarted) TerminateProcess(m_restarted.get(), 1);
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

    // Runs the installer silently to its end; its exit code, or nothing when it did not start
    // or end. An Orvane that it starts again is kept in m_restarted.
    std::optional<DWORD> InstallSilently() {
        auto setup = e2e::ChildProcess::Start(SetupPath(), L"/S");
        if (!setup) return std::nullopt;
        const auto code = setup->WaitForExit(kGiveUpMs);
        m_restarted = ChildOf(setup->Id(), UserProgramFolder());
        return code;
    }

    // Runs the installed uninstaller silently in place (NSIS's _?=), so that its own exit code
    // comes back; nothing when it did not start or end.
    static std::optional<DWORD> UninstallSilentlyInPlace() {
        auto uninstaller = e2e::ChildProcess::Start(Installed(L"Uninstall.exe"),
                                                    L"/S _?=" + UserProgramFolder());
        if (!uninstaller) return std::nullopt;
        return uninstaller->WaitForExit(kGiveUpMs);
    }

    static void CreateFileAt(const std::wstring& path) {
        UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        EXPECT_TRUE(file) << testing::PrintToString(path);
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
    UniqueKernelHandle m_restarted;
    UniqueKernelHandle m_uninstaller;
};

TEST_F(InstallerTest, InstallsRunsAndUninstallsSilentlyQuittingOrvaneAsItsTrayMenuDoes) {
    ASSERT_EQ(InstallSilently(), 0u);
    EXPECT_FALSE(m_restarted) << "started Orvane that was not running";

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
    ASSERT_TRUE(e2e::WaitForHiddenDialog(m_program->Id()));
    EXPECT_EQ(e2e::ReadStringValue(e2e::kRunKey, L"Orvane"), L'"' + *target + L'"');
    ASSERT_FALSE(e2e::ReadStringValue(kStoreKey, L"First")) << "saved before it ended";

    // The uninstaller asks Orvane to quit: it ends as after Quit, with its settings saved, and
    // the uninstaller goes on by itself.
    ASSERT_TRUE(StartUninstaller());
    EXPECT_EQ(m_program->WaitForExit(kGiveUpMs), 0u);
    EXPECT_EQ(WaitForUninstaller(kGiveUpMs), 0u);
    EXPECT_EQ(e2e::ReadStringValue(kStoreKey, L"First"), L"FALSE");

    EXPECT_FALSE(Exists(UserProgramFolder()));
    EXPECT_FALSE(Exists(StartMenuShortcut()));
    EXPECT_FALSE(e2e::ReadStringValue(kUninstallKey, L"DisplayName"));
    EXPECT_EQ(e2e::ReadStringValue(e2e::kRunKey, L"Orvane"), std::nullopt);
    // A silent uninstallation keeps the settings for a later installation.
    EXPECT_EQ(e2e::ReadStringValue(kStoreKey, L"First"), L"FALSE");
}

TEST_F(InstallerTest, SilentRunsFailAndChangeNothingWhileOrvaneDoesNotQuit) {
    ASSERT_EQ(InstallSilently(), 0u);
    CopyThatDoesNotQuit running;
    ASSERT_TRUE(running);
    const std::wstring program = Installed(L"Orvane.exe");
    CreateFileAt(Installed(L"my notes.txt"));
    const auto before = FilesBelow(UserProgramFolder());

    // Neither waits for ever: each gives up with its own exit code and leaves everything.
    EXPECT_EQ(InstallSilently(), kExitOrvaneRunning);
    EXPECT_EQ(UninstallSilentlyInPlace(), kExitOrvaneRunning);
    EXPECT_FALSE(m_restarted);
    EXPECT_EQ(FilesBelow(UserProgramFolder()), before);
    EXPECT_TRUE(Exists(StartMenuShortcut()));
    EXPECT_EQ(e2e::ReadStringValue(kUninstallKey, L"DisplayName"), L"Orvane");

    // Once it is gone, the same run goes through.
    running.Quit();
    EXPECT_EQ(UninstallSilentlyInPlace(), 0u);
    EXPECT_FALSE(Exists(program));
    EXPECT_FALSE(e2e::ReadStringValue(kUninstallKey, L"DisplayName"));
}

TEST_F(InstallerTest, AnUpgradeQuitsOrvaneReplacesWhatTheOlderVersionShippedAndStartsItAgain) {
    HWND dialog = InstallAndStart();
    ASSERT_TRUE(dialog);
    // As an older version left it: files the new one no longer ships, recorded as installed,
    // a flag the user added, and a record that would point outside the program folder.
    for (const wchar_t* old : {L"old-helper.dll", L"Icons\\XX.ico"}) {
        CreateFileAt(Installed(old));
        ASSERT_TRUE(e2e::SetStringValue(kInstalledFilesKey, old, L""));
    }
    CreateFileAt(Installed(L"Icons\\My flag.ico"));
    const std::wstring outside = UserProgramFolder() + L"-notes.txt";
    CreateFileAt(outside);
    const std::wstring escape = L"..\\Orvane-notes.txt";
    ASSERT_TRUE(e2e::SetStringValue(kInstalledFilesKey, escape.c_str(), L""));
    // The older version's own files are replaced, whatever they held.
    CreateFileAt(Installed(L"README.txt"));

    ASSERT_EQ(InstallSilently(), 0u);
    // The running copy ended as after Quit, with its settings saved, ...
    EXPECT_EQ(m_program->WaitForExit(0), 0u);
    EXPECT_EQ(e2e::ReadStringValue(kStoreKey, L"First"), L"FALSE");
    // ... and the new one runs in its place.
    ASSERT_TRUE(m_restarted) << "Orvane was not started again";

    auto expected = ExpectedInstalledFiles();
    expected.push_back("Icons/My flag.ico");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesBelow(UserProgramFolder()), expected);
    EXPECT_EQ(ReadFileBytes(Installed(L"README.txt")),
              ReadFileBytes(UnpackedFolder() + L"\\README.txt"));
    EXPECT_TRUE(Exists(outside));
    DeleteFileW(outside.c_str());
    EXPECT_FALSE(e2e::ReadStringValue(kInstalledFilesKey, L"old-helper.dll"));
    EXPECT_EQ(e2e::ReadStringValue(kInstalledFilesKey, L"Orvane.exe"), L"");

    HWND restarted = e2e::WaitForHiddenDialog(GetProcessId(m_restarted.get()));
    ASSERT_TRUE(restarted && PostMessageW(restarted, WM_COMMAND, kQuit, 0));
    EXPECT_EQ(WaitForSingleObject(m_restarted.get(), e2e::kDeadlineMs), WAIT_OBJECT_0);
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

TEST_F(InstallerTest, WhenOrvaneDoesNotQuitTheUserMayGiveUpAndNothingIsRemoved) {
    ASSERT_EQ(InstallSilently(), 0u);
    CopyThatDoesNotQuit running;
    ASSERT_TRUE(running);
    ASSERT_TRUE(StartUninstallerInteractively());
    ASSERT_TRUE(Press(kNextButton));

    // Asked after the uninstaller's own wait.
    ASSERT_TRUE(e2e::WaitUntil([&] { return FindUninstallerDialog(IDRETRY) != nullptr; },
                               kGiveUpMs));
    ASSERT_TRUE(Answer(IDRETRY, IDCANCEL));
    // Stopped with nothing done: the pages' Cancel button is the way out.
    ASSERT_TRUE(e2e::WaitUntil([&] { return !FindUninstallerDialog(IDRETRY); }));
    ASSERT_TRUE(Press(IDCANCEL));
    EXPECT_NE(WaitForUninstaller(e2e::kDeadlineMs), std::nullopt);

    EXPECT_EQ(FilesBelow(UserProgramFolder()), ExpectedInstalledFiles());
    EXPECT_TRUE(Exists(StartMenuShortcut()));
    EXPECT_EQ(e2e::ReadStringValue(kUninstallKey, L"DisplayName"), L"Orvane");
}

TEST_F(InstallerTest, OnceOrvaneIsGoneTheUserRetriesAndMayRemoveTheSettingsToo) {
    ASSERT_EQ(InstallSilently(), 0u);
    // Settings in both places: the registry and a portable file beside the program.
    m_store->SetString(L"First", L"FALSE");
    CreateFileAt(Installed(L"Orvane.ini"));
    CopyThatDoesNotQuit running;
    ASSERT_TRUE(running);
    ASSERT_TRUE(StartUninstallerInteractively());
    ASSERT_TRUE(Press(kNextButton));

    ASSERT_TRUE(e2e::WaitUntil([&] { return FindUninstallerDialog(IDRETRY) != nullptr; },
                               kGiveUpMs));
    running.Quit();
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
    EXPECT_FALSE(e2e::ReadStringValue(kUninstallKey, L"DisplayName"));
}

}  // namespace
}  // namespace dist
