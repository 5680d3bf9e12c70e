// The program as a user of the zip runs it: from the unpacked folder, with its settings in the
// registry or, with an Orvane.ini put beside it, in that file (left alone when it is read-only).
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "framework/unique_handle.h"
#include "res/resource.h"
#include "tests/dist/dist_paths.h"
#include "tests/dist/package_manifest.h"
#include "tests/e2e/e2e_dialog.h"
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

class UnpackedProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        E2E_REQUIRE_DESKTOP();
        UniqueKernelHandle running(OpenMutexW(SYNCHRONIZE, FALSE, kSingleInstanceMutex));
        ASSERT_FALSE(running) << "a copy of the program is still running on the test desktop";
        ASSERT_TRUE(e2e::EnsureKey(e2e::kRunKey));
        m_store.emplace(kStoreKey);
        DeleteFileW(IniPath().c_str());
    }

    void TearDown() override {
        if (m_program) m_program->Terminate();
        if (!e2e::OnTestDesktop()) return;
        SetFileAttributesW(IniPath().c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(IniPath().c_str());
        e2e::DeleteValue(e2e::kRunKey, L"Orvane");
    }

    static std::wstring ProgramPath() { return UnpackedFolder() + L"\\Orvane.exe"; }
    static std::wstring IniPath() { return UnpackedFolder() + L"\\Orvane.ini"; }

    // Starts the unpacked program, waits for its hidden main dialog and quits it from the tray
    // menu's command; the exit code, or nothing when a step failed.
    std::optional<DWORD> RunAndQuit() {
        m_program = e2e::ChildProcess::Start(ProgramPath());
        if (!m_program) return std::nullopt;
        HWND dialog = e2e::WaitForHiddenDialog(m_program->Id());
        if (!dialog || !PostMessageW(dialog, WM_COMMAND, kQuit, 0)) return std::nullopt;
        return m_program->WaitForExit(e2e::kDeadlineMs);
    }

    std::optional<testing_support::ScratchKey> m_store;
    std::optional<e2e::ChildProcess> m_program;
};

TEST_F(UnpackedProgramTest, StartsAndQuitsWithZeroKeepingItsSettingsInTheRegistry) {
    EXPECT_EQ(RunAndQuit(), 0u);
    EXPECT_EQ(e2e::ReadStringValue(kStoreKey, L"First"), L"FALSE");
    EXPECT_EQ(e2e::ReadStringValue(e2e::kRunKey, L"Orvane"), L'"' + ProgramPath() + L'"');
    EXPECT_EQ(GetFileAttributesW(IniPath().c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(UnpackedProgramTest, AnEmptyIniFileBesideItKeepsTheSettingsThere) {
    {
        UniqueFile ini(CreateFileW(IniPath().c_str(), GENERIC_WRITE, 0, nullptr,
                                           CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(ini);
    }
    EXPECT_EQ(RunAndQuit(), 0u);
    const auto saved = ReadFileBytes(IniPath());
    ASSERT_TRUE(saved);
    EXPECT_NE(saved->find("First = FALSE\r\n"), std::string::npos) << *saved;
    EXPECT_FALSE(m_store->Exists());
}

// A read-only INI file is never written, so the store cannot carry what the run chose into the
// rebuild that a new interface language starts: the rebuilt dialog still speaks that language.
TEST_F(UnpackedProgramTest, AReadOnlyIniFileStaysAsItIsAndTheChosenLanguageHoldsForTheRun) {
    const std::string stored = "\xEF\xBB\xBF" "First = FALSE\r\nm_wLanguageID = 9\r\n";
    {
        UniqueFile ini(CreateFileW(IniPath().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(ini);
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(ini.get(), stored.data(), static_cast<DWORD>(stored.size()),
                              &written, nullptr));
    }
    ASSERT_TRUE(SetFileAttributesW(IniPath().c_str(), FILE_ATTRIBUTE_READONLY));
    m_program = e2e::ChildProcess::Start(ProgramPath());
    ASSERT_TRUE(m_program);
    HWND first = e2e::WaitForHiddenDialog(m_program->Id());
    ASSERT_TRUE(first);

    // Russian picked in the settings dialog's language list; the rebuilt main dialog opens the
    // dialog again.
    ASSERT_TRUE(PostMessageW(first, WM_COMMAND, ID_SETTINGS, 0));
    HWND dialog = e2e::WaitForShownDialog(m_program->Id(), first);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(e2e::WindowText(dialog), L"Orvane settings v" + Version());
    HWND list = GetDlgItem(dialog, IDC_LANGUAGE);
    const auto names = e2e::ComboItems(list);
    ASSERT_TRUE(names);
    const auto russian = std::find(names->begin(), names->end(), L"Русский");
    ASSERT_NE(russian, names->end());
    const auto item = static_cast<WPARAM>(russian - names->begin());
    ASSERT_EQ(SendMessageW(list, CB_SETCURSEL, item, 0), static_cast<LRESULT>(item));
    ASSERT_TRUE(PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_LANGUAGE, CBN_SELCHANGE),
                             reinterpret_cast<LPARAM>(list)));
    HWND second = e2e::WaitForHiddenDialog(m_program->Id(), first);
    ASSERT_TRUE(second);
    HWND reopened = e2e::WaitForShownDialog(m_program->Id(), second);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(e2e::WindowText(reopened), L"Параметры Orvane v" + Version());

    ASSERT_TRUE(PostMessageW(second, WM_COMMAND, kQuit, 0));
    EXPECT_EQ(m_program->WaitForExit(e2e::kDeadlineMs), 0u);
    EXPECT_EQ(ReadFileBytes(IniPath()), stored);
    EXPECT_FALSE(m_store->Exists());
}

}  // namespace
}  // namespace dist
