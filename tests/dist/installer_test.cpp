// The per-user installer run the way a deployment tool runs it (/S, no questions) and the way a
// user runs it: what it installs, the program started from the Start menu shortcut, an installer
// and an uninstaller that ask a running Orvane to quit as its tray menu does (never kill it) and
// give up when it stays, an upgrade that takes away what the older version shipped, and an
// uninstaller that takes away exactly what was installed.
#include <windows.h>
#include <sddl.h>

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
#include "tests/support/host_path.h"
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
// The exit codes of a silent run that gave up: Orvane did not quit, a file of the program could
// not be written (installer) or removed (uninstaller).
constexpr DWORD kExitOrvaneRunning = 3;
constexpr DWORD kExitWriteFailed = 4;
constexpr DWORD kExitRemoveFailed = 5;
// The installer gives a running Orvane 15 s to quit before it gives up; well beyond that.
constexpr DWORD kQuitWaitMs = 15000;
constexpr DWORD kGiveUpMs = 60000;
// The value Orvane keeps beside its settings while it holds the screen-reader flag switched on.
constexpr wchar_t kScreenReaderRecord[] = L"ScreenReaderSwitchedOn";
constexpr wchar_t kScreenReaderKey[] = L"Control Panel\\Accessibility\\Blind Access";

// Holds Orvane's single-instance mutex the way a copy that is hung, or that refuses to quit,
// does: the installer sees Orvane running but finds no main dialog that answers. An elevated
// copy's mutex is one that the user's programs may not open: here one owned by and open to
// another account only (an owner's own rights let Wine open a mutex whatever its DACL says).
class CopyThatDoesNotQuit {
public:
    enum class Rights { Same, Elevated };
    explicit CopyThatDoesNotQuit(Rights rights = Rights::Same) {
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, FALSE};
        if (rights == Rights::Elevated &&
            ConvertStringSecurityDescriptorToSecurityDescriptorW(
                L"O:SYD:(A;;GA;;;SY)", SDDL_REVISION_1, &descriptor, nullptr))
            attributes.lpSecurityDescriptor = descriptor;
        m_mutex.reset(CreateMutexW(&attributes, TRUE, kSingleInstanceMutex));
        LocalFree(descriptor);
    }
    explicit operator bool() const { return m_mutex ? true : false; }
    void Quit() { m_mutex.reset(); }

private:
    UniqueKernelHandle m_mutex;
};

// The screen-reader flag as the user profile holds it (another process's change reaches the
// registry, not this process's cached copy of the flag).
bool ScreenReaderFlagIsOn() {
    return e2e::ReadStringValue(kScreenReaderKey, L"On") == L"1";
}
void SetScreenReaderFlag(bool on) {
    SystemParametersInfoW(SPI_SETSCREENREADER, on, nullptr, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
}

// A folder of the test's own in the temporary folder (removed with its contents first).
std::wstring ScratchFolder(const wchar_t* name) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = std::wstring(temp) + name;
    DeleteTree(folder);
    return folder;
}

// The value names of a key (the installer's record of its files).
std::vector<std::wstring> ValueNames(const wchar_t* keyPath) {
    std::vector<std::wstring> names;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
    for (DWORD i = 0;; ++i) {
        wchar_t name[MAX_PATH] = {};
        DWORD length = MAX_PATH;
        if (RegEnumValueW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        names.emplace_back(name, length);
    }
    RegCloseKey(key);
    return names;
}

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
        if (m_portable) m_portable->Terminate();
        if (m_restarted) TerminateProcess(m_restarted.get(), 1);
        if (m_uninstaller) TerminateProcess(m_uninstaller.get(), 1);
        if (e2e::OnTestDesktop()) RemoveInstallation();
        for (const auto& folder : m_scratchFolders) DeleteTree(folder);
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

    // Runs the installer silently to its end (into `folder` when one is given, as /D= does); its
    // exit code, or nothing when it did not start or end. An Orvane that it starts again from
    // the program folder (or `folder`) is kept in m_restarted, the run's process id in m_setupId.
    std::optional<DWORD> InstallSilently(const std::wstring& folder = L"") {
        auto setup = e2e::ChildProcess::Start(SetupPath(),
                                              folder.empty() ? L"/S" : L"/S /D=" + folder);
        if (!setup) return std::nullopt;
        m_setupId = setup->Id();
        const auto code = setup->WaitForExit(kGiveUpMs);
        m_restarted = ChildOf(setup->Id(), folder.empty() ? UserProgramFolder() : folder);
        return code;
    }

    // A folder of the test's own, removed at the end.
    std::wstring Scratch(const wchar_t* name) {
        m_scratchFolders.push_back(ScratchFolder(name));
        return m_scratchFolders.back();
    }

    // Runs the quiet uninstall command of the uninstall entry as a deployment tool does and
    // waits for it; its exit code, or nothing when it did not start or end.
    static std::optional<DWORD> UninstallAsRegistered() {
        const auto command = e2e::ReadStringValue(kUninstallKey, L"QuietUninstallString");
        if (!command || !command->starts_with(L'"')) return std::nullopt;
        const std::size_t end = command->find(L"\" ", 1);
        if (end == std::wstring::npos) return std::nullopt;
        auto uninstaller = e2e::ChildProcess::Start(command->substr(1, end - 1),
                                                    command->substr(end + 2));
        if (!uninstaller) return std::nullopt;
        return uninstaller->WaitForExit(kGiveUpMs);
    }

    static void CreateFileAt(const std::wstring& path, const std::string& bytes = "") {
        UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        EXPECT_TRUE(file) << testing::PrintToString(path);
        DWORD written = 0;
        EXPECT_TRUE(WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                              nullptr) &&
                    written == bytes.size());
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

    // A shown dialog of the process with the enabled button `id`, or null. The window with the
    // pages has buttons 1 (Install or Uninstall, then Finish or Close), 2 and 3; a message box
    // has the buttons of its kind (Retry and Cancel, Yes and No).
    static HWND FindDialog(DWORD processId, int id) {
        for (HWND window : e2e::TopLevelWindows(L"#32770", processId)) {
            HWND button = GetDlgItem(window, id);
            if (e2e::IsShown(window) && button && IsWindowEnabled(button) &&
                (GetWindowLongW(button, GWL_STYLE) & WS_VISIBLE))
                return window;
        }
        return nullptr;
    }
    // The same, waiting for it; null after the deadline.
    static HWND WaitForDialog(DWORD processId, int id) {
        HWND found = nullptr;
        e2e::WaitUntil([&] { return (found = FindDialog(processId, id)) != nullptr; });
        return found;
    }
    // Presses button `id` of the process's dialog that has it.
    static bool Press(DWORD processId, int id) {
        HWND dialog = WaitForDialog(processId, id);
        return dialog && PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                                      reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }

    HWND FindUninstallerDialog(int id) const {
        return FindDialog(GetProcessId(m_uninstaller.get()), id);
    }
    HWND WaitForUninstallerDialog(int id) const {
        return WaitForDialog(GetProcessId(m_uninstaller.get()), id);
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
    bool Press(int id) const { return Press(GetProcessId(m_uninstaller.get()), id); }

    std::optional<testing_support::ScratchKey> m_store;
    std::optional<e2e::ChildProcess> m_program;
    std::optional<e2e::ChildProcess> m_portable;
    DWORD m_setupId = 0;
    std::vector<std::wstring> m_scratchFolders;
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
    // In place (_?=): the command a deployment tool runs gives it the uninstaller's exit code.
    EXPECT_EQ(e2e::ReadStringValue(kUninstallKey, L"QuietUninstallString"),
              L'"' + Installed(L"Uninstall.exe") + L"\" /S _?=" + UserProgramFolder());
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
    // the uninstaller goes on by itself. Its own file, in use until it ends, goes right after.
    EXPECT_EQ(UninstallAsRegistered(), 0u);
    EXPECT_EQ(m_program->WaitForExit(0), 0u);
    EXPECT_EQ(e2e::ReadStringValue(kStoreKey, L"m_bViewFlag"), L"TRUE");

    EXPECT_TRUE(e2e::WaitUntil([] { return !Exists(UserProgramFolder()); }));
    EXPECT_FALSE(Exists(StartMenuShortcut()));
    EXPECT_FALSE(e2e::ReadStringValue(kUninstallKey, L"DisplayName"));
    EXPECT_EQ(e2e::ReadStringValue(e2e::kRunKey, L"Orvane"), std::nullopt);
    // A silent uninstallation keeps the settings for a later installation, without "First":
    // the next installation starts with Windows again, as this one did.
    EXPECT_TRUE(m_store->Exists());
    EXPECT_EQ(e2e::ReadStringValue(kStoreKey, L"First"), std::nullopt);
}

TEST_F(InstallerTest, SilentRunsFailAndChangeNothingWhileOrvaneDoesNotQuit) {
    ASSERT_EQ(InstallSilently(), 0u);
    CopyThatDoesNotQuit running;
    ASSERT_TRUE(running);
    const std::wstring program = Installed(L"Orvane.exe");
    CreateFileAt(Installed(L"my notes.txt"));
    const auto before = FilesBelow(UserProgramFolder());

    // Neither waits for ever, nor less than the time Orvane is given: each gives up with its own
    // exit code and leaves everything.
    const ULONGLONG started = GetTickCount64();
    EXPECT_EQ(InstallSilently(), kExitOrvaneRunning);
    EXPECT_GE(GetTickCount64() - started, kQuitWaitMs) << "gave up before Orvane's time was up";
    EXPECT_EQ(UninstallAsRegistered(), kExitOrvaneRunning);
    EXPECT_FALSE(m_restarted);
    EXPECT_EQ(FilesBelow(UserProgramFolder()), before);
    EXPECT_TRUE(Exists(StartMenuShortcut()));
    EXPECT_EQ(e2e::ReadStringValue(kUninstallKey, L"DisplayName"), L"Orvane");

    // Once it is gone, the same run goes through and leaves only the user's file, the
    // uninstaller that ran from the program folder included.
    running.Quit();
    EXPECT_EQ(UninstallAsRegistered(), 0u);
    EXPECT_FALSE(Exists(program));
    EXPECT_TRUE(e2e::WaitUntil([] {
        return FilesBelow(UserProgramFolder()) == std::vector<std::string>{"my notes.txt"};
    })) << testing::PrintToString(FilesBelow(UserProgramFolder()));
    EXPECT_FALSE(e2e::ReadStringValue(kUninstallKey, L"DisplayName"));
}

TEST_F(InstallerTest, AnUpgradeQuitsOrvaneReplacesWhatTheOlderVersionShippedAndStartsItAgain) {
    HWND dialog = InstallAndStart();
    ASSERT_TRUE(dialog);
    // As an older version left it: a flag the new one no longer ships, recorded as installed,
    // a flag and a settings file the user added, and records that would point outside the
    // program folder or at the user's files: as patterns, with a trailing dot or space that
    // Windows drops, as a short name, or as any name no release ships.
    CreateFileAt(Installed(L"Icons\\XX.ico"));
    ASSERT_TRUE(e2e::SetStringValue(kInstalledFilesKey, L"Icons\\XX.ico", L""));
    CreateFileAt(Installed(L"Icons\\My flag.ico"));
    const std::string settings = "First = FALSE\r\nm_bViewFlag = FALSE\r\n";
    CreateFileAt(Installed(L"Orvane.ini"), settings);
    CreateFileAt(Installed(L"helper.dll"));
    const std::wstring outside = UserProgramFolder() + L"-notes.txt";
    CreateFileAt(outside);
    std::vector<std::wstring> hostile = {
        L"..\\Orvane-notes.txt", outside, L"\\Orvane.ini", L"*.ini", L"Icons\\My fla?.ico",
        L"Orvane.ini.", L"Orvane.ini ", L"Orvane.in<", L"Orvane<", L"Icons\\My flag.ico",
        L"Icons\\My flag.ico.", L"helper.dll"};
    wchar_t shortPath[MAX_PATH] = {};
    const std::wstring flag = Installed(L"Icons\\My flag.ico");
    if (GetShortPathNameW(flag.c_str(), shortPath, MAX_PATH) && flag != shortPath)
        hostile.push_back(std::wstring(L"Icons\\") + (wcsrchr(shortPath, L'\\') + 1));
    else
        ADD_FAILURE() << "no short name for " << testing::PrintToString(flag);
    for (const auto& name : hostile)
        ASSERT_TRUE(e2e::SetStringValue(kInstalledFilesKey, name.c_str(), L""));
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
    expected.push_back("Orvane.ini");
    expected.push_back("helper.dll");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesBelow(UserProgramFolder()), expected);
    EXPECT_EQ(ReadFileBytes(Installed(L"Orvane.ini")), settings);
    EXPECT_EQ(ReadFileBytes(Installed(L"README.txt")),
              ReadFileBytes(UnpackedFolder() + L"\\README.txt"));
    EXPECT_TRUE(Exists(outside));
    DeleteFileW(outside.c_str());
    EXPECT_FALSE(e2e::ReadStringValue(kInstalledFilesKey, L"helper.dll"));
    EXPECT_EQ(e2e::ReadStringValue(kInstalledFilesKey, L"Orvane.exe"), L"");

    HWND restarted = e2e::WaitForHiddenDialog(GetProcessId(m_restarted.get()));
    ASSERT_TRUE(restarted && PostMessageW(restarted, WM_COMMAND, kQuit, 0));
    EXPECT_EQ(WaitForSingleObject(m_restarted.get(), e2e::kDeadlineMs), WAIT_OBJECT_0);
}

// An installation made before the installers recorded their files has the uninstall entry but
// no record: an upgrade removes the files those installers shipped instead, and the user's stay.
TEST_F(InstallerTest, AnUpgradeWithoutARecordOfTheFilesRemovesWhatTheEarlierInstallersShipped) {
    ASSERT_EQ(InstallSilently(), 0u);
    ASSERT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, kInstalledFilesKey), ERROR_SUCCESS);
    CreateFileAt(Installed(L"my notes.txt"));
    CreateFileAt(Installed(L"Icons\\My flag.ico"));
    // The older README.txt with a second name outside the folder: removed before the new one is
    // written, it keeps its bytes there; written over in place, it would not.
    const std::string older = "README of an earlier release";
    const std::wstring readme = Installed(L"README.txt");
    ASSERT_TRUE(DeleteFileW(readme.c_str()));
    CreateFileAt(readme, older);
    const std::wstring secondName = UserProgramFolder() + L"-README.txt";
    DeleteFileW(secondName.c_str());
    ASSERT_TRUE(CreateHardLinkW(secondName.c_str(), readme.c_str(), nullptr));

    ASSERT_EQ(InstallSilently(), 0u);
    EXPECT_TRUE(ReadFileBytes(secondName) == older) << "the older README.txt was written over";
    DeleteFileW(secondName.c_str());
    EXPECT_EQ(ReadFileBytes(readme), ReadFileBytes(UnpackedFolder() + L"\\README.txt"));
    auto expected = ExpectedInstalledFiles();
    expected.push_back("Icons/My flag.ico");
    expected.push_back("my notes.txt");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesBelow(UserProgramFolder()), expected);
    // From now on the files are recorded.
    EXPECT_EQ(e2e::ReadStringValue(kInstalledFilesKey, L"README.txt"), L"");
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

// "Install" or "Uninstall" on the first page, "Finish" or "Close" on the last.
constexpr int kNextButton = 1;

// The finish page's "Run Orvane" box, in the page inside the window with the buttons.
constexpr int kFinishPageRunBox = 1203;

HWND FinishPageRunBox(HWND window) {
    for (HWND page = FindWindowExW(window, nullptr, L"#32770", nullptr); page;
         page = FindWindowExW(window, page, L"#32770", nullptr))
        if (HWND box = GetDlgItem(page, kFinishPageRunBox)) return box;
    return nullptr;
}

// Interactively too, the Orvane an upgrade closed runs again by itself, before the user has
// answered the finish page; its "Run Orvane" box then starts nothing more.
TEST_F(InstallerTest, AnInteractiveUpgradeStartsTheOrvaneItClosedAgainBeforeItsFinishPage) {
    ASSERT_TRUE(InstallAndStart());
    auto setup = e2e::ChildProcess::Start(SetupPath());
    ASSERT_TRUE(setup);
    ASSERT_TRUE(Press(setup->Id(), kNextButton));  // "Install" on the page of the folder
    EXPECT_EQ(m_program->WaitForExit(kGiveUpMs), 0u);

    ASSERT_TRUE(e2e::WaitUntil(
        [&] { return (m_restarted = ChildOf(setup->Id(), UserProgramFolder())) ? true : false; },
        kGiveUpMs))
        << "Orvane was not started again";
    HWND finish = nullptr;
    ASSERT_TRUE(e2e::WaitUntil([&] {
        finish = FindDialog(setup->Id(), kNextButton);
        return finish && FinishPageRunBox(finish);
    }));
    EXPECT_EQ(SendMessageW(FinishPageRunBox(finish), BM_GETCHECK, 0, 0), BST_CHECKED);

    // Quit before "Finish": a second copy started then would find no first one and stay.
    HWND restarted = e2e::WaitForHiddenDialog(GetProcessId(m_restarted.get()));
    ASSERT_TRUE(restarted && PostMessageW(restarted, WM_COMMAND, kQuit, 0));
    ASSERT_EQ(WaitForSingleObject(m_restarted.get(), e2e::kDeadlineMs), WAIT_OBJECT_0);
    ASSERT_TRUE(Press(setup->Id(), kNextButton));  // "Finish"
    EXPECT_EQ(setup->WaitForExit(e2e::kDeadlineMs), 0u);
    // Started before the installer ended, it would be listed now.
    UniqueKernelHandle second = ChildOf(setup->Id(), UserProgramFolder());
    EXPECT_FALSE(second && WaitForSingleObject(second.get(), 0) == WAIT_TIMEOUT)
        << "the Run box started a second copy";
    if (second) TerminateProcess(second.get(), 1);
}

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

// A folder typed on the page or given with /D= is taken only when installing there touches no
// one else's files; otherwise the program gets a folder Orvane of its own inside it.
TEST_F(InstallerTest, AFolderThatHoldsOtherFilesGetsAFolderOrvaneOfItsOwn) {
    const std::wstring base = Scratch(L"orvane-target");
    const std::string theirs = "someone else's README";
    enum class Before { Missing, Empty, OtherFiles, Orvane };
    const struct {
        const char* name;
        Before before;
        bool inside;  // installed into base\Orvane
    } cases[] = {
        {"missing", Before::Missing, false},
        {"empty", Before::Empty, false},
        {"holds other files", Before::OtherFiles, true},
        {"holds Orvane.exe", Before::Orvane, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteTree(base);
        if (c.before != Before::Missing) {
            ASSERT_TRUE(CreateDirectoryW(base.c_str(), nullptr));
        }
        if (c.before == Before::OtherFiles) CreateFileAt(base + L"\\README.txt", theirs);
        if (c.before == Before::Orvane) CreateFileAt(base + L"\\Orvane.exe");
        const std::wstring folder = c.inside ? base + L"\\Orvane" : base;

        ASSERT_EQ(InstallSilently(base), 0u);
        EXPECT_TRUE(Exists(folder + L"\\Uninstall.exe"));
        EXPECT_EQ(e2e::ReadStringValue(kUninstallKey, L"InstallLocation"), folder);
        if (c.inside) {
            EXPECT_EQ(ReadFileBytes(base + L"\\README.txt"), theirs);
        }

        // The copy that removes Uninstall.exe and the folder after it is done before the next
        // installation, whose Uninstall.exe it would take otherwise.
        EXPECT_EQ(UninstallAsRegistered(), 0u);
        EXPECT_TRUE(e2e::WaitUntil([&] { return !Exists(folder); }));
        if (c.inside) {
            EXPECT_EQ(ReadFileBytes(base + L"\\README.txt"), theirs);
        }
        RemoveInstallation();
    }
}

// A file that cannot be written stops the installation there, with its own exit code and
// nothing registered; one that cannot be removed keeps the installation registered, with its
// uninstaller, and the uninstaller ends with its own exit code.
TEST_F(InstallerTest, AFileThatCannotBeWrittenOrRemovedFailsTheRunWithItsOwnExitCode) {
    const std::wstring folder = UserProgramFolder();
    CreateDirectoryW(folder.substr(0, folder.rfind(L'\\')).c_str(), nullptr);
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const std::wstring program = Installed(L"Orvane.exe");
    CreateFileAt(program);
    {
        UniqueFile inUse(CreateFileW(program.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(inUse);
        EXPECT_EQ(InstallSilently(), kExitWriteFailed);
        EXPECT_FALSE(m_restarted);
        EXPECT_FALSE(e2e::ReadStringValue(kUninstallKey, L"DisplayName"));
        EXPECT_FALSE(Exists(Installed(L"Uninstall.exe")));
        EXPECT_FALSE(Exists(StartMenuShortcut()));
        // The record names what was written, and nothing else.
        const auto recorded = ValueNames(kInstalledFilesKey);
        EXPECT_EQ(std::count(recorded.begin(), recorded.end(), L"Orvane.exe"), 0);
        for (const auto& name : recorded)
            EXPECT_TRUE(Exists(Installed(name.c_str()))) << testing_support::Utf8(name);
    }
    ASSERT_EQ(InstallSilently(), 0u);

    const std::wstring readme = Installed(L"README.txt");
    {
        UniqueFile inUse(CreateFileW(readme.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(inUse);
        EXPECT_EQ(UninstallAsRegistered(), kExitRemoveFailed);
        EXPECT_EQ(e2e::ReadStringValue(kUninstallKey, L"DisplayName"), L"Orvane");
        EXPECT_TRUE(Exists(Installed(L"Uninstall.exe")));
        EXPECT_TRUE(Exists(StartMenuShortcut()));
    }
    EXPECT_EQ(UninstallAsRegistered(), 0u);
    EXPECT_FALSE(e2e::ReadStringValue(kUninstallKey, L"DisplayName"));
    EXPECT_TRUE(e2e::WaitUntil([] { return !Exists(UserProgramFolder()); }));
}

// Installed into another folder, the new version takes the old one's place: the old copy's
// files, uninstaller and folder go, and Windows starts the new one at the next logon.
TEST_F(InstallerTest, AnUpgradeIntoAnotherFolderRemovesTheOldCopyAndTakesOverItsStart) {
    ASSERT_EQ(InstallSilently(), 0u);
    ASSERT_TRUE(
        e2e::SetStringValue(e2e::kRunKey, L"Orvane", L'"' + Installed(L"Orvane.exe") + L'"'));
    const std::wstring moved = Scratch(L"orvane-moved");

    ASSERT_EQ(InstallSilently(moved), 0u);
    EXPECT_FALSE(Exists(UserProgramFolder()));
    EXPECT_TRUE(Exists(moved + L"\\Orvane.exe"));
    EXPECT_EQ(e2e::ReadStringValue(kUninstallKey, L"InstallLocation"), moved);
    EXPECT_EQ(e2e::ReadStringValue(e2e::kRunKey, L"Orvane"), L'"' + moved + L"\\Orvane.exe\"");

    EXPECT_EQ(UninstallAsRegistered(), 0u);
    EXPECT_EQ(e2e::ReadStringValue(e2e::kRunKey, L"Orvane"), std::nullopt);
}

// Kept settings say that the first start is over, and the first start is what turns
// start-with-Windows on: the next installation starts with Windows again only when this one did.
TEST_F(InstallerTest, SettingsKeptOnUninstallingKeepStartWithWindowsAsItWas) {
    const struct {
        const char* name;
        bool startsWithWindows;
    } cases[] = {{"starts with Windows", true}, {"turned off by the user", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(InstallSilently(), 0u);
        m_store->SetString(L"First", L"FALSE");
        if (c.startsWithWindows) {
            ASSERT_TRUE(e2e::SetStringValue(e2e::kRunKey, L"Orvane",
                                            L'"' + Installed(L"Orvane.exe") + L'"'));
        }
        EXPECT_EQ(UninstallAsRegistered(), 0u);
        EXPECT_TRUE(e2e::WaitUntil([] { return !Exists(UserProgramFolder()); }));
        EXPECT_EQ(e2e::ReadStringValue(e2e::kRunKey, L"Orvane"), std::nullopt);
        EXPECT_EQ(e2e::ReadStringValue(kStoreKey, L"First"),
                  c.startsWithWindows ? std::nullopt : std::optional<std::wstring>(L"FALSE"));
        RemoveInstallation();
    }
}

// Copies in other folders (portable ones) hold the same single-instance lock: the installer
// closes one as it closes the installed copy, and starts it again from its own path.
TEST_F(InstallerTest, APortableCopyClosedByTheInstallerRunsAgainFromItsOwnFolder) {
    ASSERT_EQ(InstallSilently(), 0u);
    m_portable = e2e::ChildProcess::Start(UnpackedFolder() + L"\\Orvane.exe");
    ASSERT_TRUE(m_portable);
    ASSERT_TRUE(e2e::WaitForHiddenDialog(m_portable->Id()));

    ASSERT_EQ(InstallSilently(), 0u);
    EXPECT_EQ(m_portable->WaitForExit(0), 0u);
    EXPECT_FALSE(m_restarted) << "started the installed copy instead";
    UniqueKernelHandle again = ChildOf(m_setupId, UnpackedFolder());
    ASSERT_TRUE(again) << "the portable copy was not started again";
    HWND dialog = e2e::WaitForHiddenDialog(GetProcessId(again.get()));
    ASSERT_TRUE(dialog && PostMessageW(dialog, WM_COMMAND, kQuit, 0));
    EXPECT_EQ(WaitForSingleObject(again.get(), e2e::kDeadlineMs), WAIT_OBJECT_0);
}

// A copy running elevated holds a lock that the user's programs may not open: still running.
TEST_F(InstallerTest, AnElevatedCopyCountsAsRunning) {
    ASSERT_EQ(InstallSilently(), 0u);
    const auto before = FilesBelow(UserProgramFolder());
    CopyThatDoesNotQuit running(CopyThatDoesNotQuit::Rights::Elevated);
    ASSERT_TRUE(running);
    ASSERT_FALSE(UniqueKernelHandle(OpenMutexW(SYNCHRONIZE, FALSE, kSingleInstanceMutex)));
    ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED))
        << "the stand-in for an elevated copy can be opened";

    EXPECT_EQ(InstallSilently(), kExitOrvaneRunning);
    EXPECT_EQ(FilesBelow(UserProgramFolder()), before);
}

// The hook library may stay mapped into other programs for a moment after Orvane ends: a
// library that stays is renamed aside, and the new one takes its name.
TEST_F(InstallerTest, AHookLibraryStillInUseIsRenamedAsideAndReplaced) {
    ASSERT_EQ(InstallSilently(), 0u);
    const std::wstring library = Installed(L"layoutwatch.dll");
    const std::wstring aside = Installed(L"layoutwatch.dll.old");
    // As another program holds it: a library mapped by this process cannot be deleted.
    HMODULE mapped = LoadLibraryW(library.c_str());
    ASSERT_TRUE(mapped);
    if (DeleteFileW(library.c_str())) {
        FreeLibrary(mapped);
        GTEST_SKIP() << "this system deletes a library that is in use";
    }

    EXPECT_EQ(InstallSilently(), 0u);
    EXPECT_EQ(ReadFileBytes(library), ReadFileBytes(UnpackedFolder() + L"\\layoutwatch.dll"));
    EXPECT_TRUE(Exists(aside));
    FreeLibrary(mapped);

    // Once it is free, the next run takes it away.
    EXPECT_EQ(UninstallAsRegistered(), 0u);
    EXPECT_FALSE(Exists(aside));
    EXPECT_TRUE(e2e::WaitUntil([] { return !Exists(UserProgramFolder()); }));
}

// Orvane records that it switched the screen-reader flag on, beside its settings, for as long as
// it holds it; one that ended abnormally leaves the record, and the uninstaller gives the flag
// back. A flag without the record is a screen reader's, and stays.
TEST_F(InstallerTest, TheUninstallerGivesBackAScreenReaderFlagThatOrvaneLeftOn) {
    ASSERT_TRUE(e2e::EnsureKey(kScreenReaderKey));
    const struct {
        const char* name;
        bool recorded;
    } cases[] = {{"switched on by Orvane", true}, {"switched on by a screen reader", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(InstallSilently(), 0u);
        SetScreenReaderFlag(true);
        ASSERT_TRUE(ScreenReaderFlagIsOn());
        if (c.recorded) m_store->SetDword(kScreenReaderRecord, 1);

        EXPECT_EQ(UninstallAsRegistered(), 0u);
        EXPECT_TRUE(e2e::WaitUntil([] { return !Exists(UserProgramFolder()); }));
        EXPECT_EQ(ScreenReaderFlagIsOn(), !c.recorded);
        EXPECT_NE(RegGetValueW(HKEY_CURRENT_USER, kStoreKey, kScreenReaderRecord, RRF_RT_ANY,
                               nullptr, nullptr, nullptr),
                  ERROR_SUCCESS);
        SetScreenReaderFlag(false);
        RemoveInstallation();
    }
}

}  // namespace
}  // namespace dist
