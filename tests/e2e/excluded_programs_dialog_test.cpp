// The dialog of the excluded programs in the real program, opened from the settings dialog's
// "Programs..." button: names added from the open windows' programs or typed, removed, refused
// past the store's limit; its OK hands the list to the settings dialog, whose Apply stores it
// and whose Cancel drops it.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/settings_dialog_fixture.h"
#include "tests/fixtures/fixture_protocol.h"
#include "tests/support/host_path.h"

namespace e2e {
namespace {

using Names = std::vector<std::wstring>;

// The entries of a list box of another process; nothing when it does not answer.
std::optional<Names> ListItems(HWND list) {
    DWORD_PTR count = 0;
    if (!SendMessageTimeoutW(list, LB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, 5000, &count)) return std::nullopt;
    Names items;
    for (DWORD_PTR i = 0; i < count; ++i) {
        wchar_t text[1024] = {};
        DWORD_PTR length = 0;
        if (!SendMessageTimeoutW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, &length))
            return std::nullopt;
        items.emplace_back(text);
    }
    return items;
}

class ExcludedProgramsDialogTest : public SettingsDialogTest {
protected:
    void TearDown() override {
        if (m_editor) m_editor->Terminate();
        SettingsDialogTest::TearDown();
    }

    // The settings dialog and, opened from it, the dialog of the excluded programs.
    bool OpenBoth() {
        m_settings = OpenSettings();
        if (!m_settings || !Click(m_settings, IDC_EXCLUDED_PROGRAMS)) return false;
        m_excludedDialog = WaitForShownDialog(m_program->Id(), m_settings);
        return m_excludedDialog != nullptr;
    }
    bool ListShows(const Names& expected) {
        return WaitUntil([&] { return ListItems(GetDlgItem(m_excludedDialog, IDC_EXCLUDED_LIST)) == expected; });
    }
    bool Type(const std::wstring& text) {
        DWORD_PTR ignored = 0;
        return SendMessageTimeoutW(GetDlgItem(m_excludedDialog, IDC_EXCLUDED_NAME), WM_SETTEXT, 0,
                                   reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG, 5000, &ignored) != 0;
    }
    bool CloseDialog(int button) {
        HWND dialog = m_excludedDialog;
        return Click(dialog, button) && WaitUntil([&] { return !IsWindow(dialog); });
    }

    std::optional<ChildProcess> m_editor;
    HWND m_settings = nullptr;
    HWND m_excludedDialog = nullptr;
};

TEST_F(ExcludedProgramsDialogTest, NamesAreAddedTypedOrPickedAndRemovedAndOnlyApplyStoresThem) {
    // A program with a window open now, to pick from the list of open programs.
    m_editor = ChildProcess::Start(testing_support::HostPath(ORVANE_E2E_FIXTURE_CARET_WINDOW), L"300 200");
    ASSERT_TRUE(m_editor);
    ASSERT_TRUE(WaitForWindow(fixture::kCaretWindowClass, m_editor->Id()));
    ASSERT_NO_FATAL_FAILURE(Start({{L"m_strExcludedPrograms", L"vlc.exe||VLC.EXE"}}));
    ASSERT_TRUE(OpenBoth());
    EXPECT_TRUE(ListShows({L"vlc.exe"}));

    // A typed path is cut to its file name; the same name again in another case adds nothing.
    ASSERT_TRUE(Type(L"  C:\\Tools\\Game.EXE "));
    ASSERT_TRUE(Click(m_excludedDialog, IDC_EXCLUDED_ADD_NAME));
    EXPECT_TRUE(ListShows({L"vlc.exe", L"Game.EXE"}));
    EXPECT_TRUE(WaitUntil([&] { return ItemText(m_excludedDialog, IDC_EXCLUDED_NAME) == std::wstring(); }));
    ASSERT_TRUE(Type(L"game.exe"));
    ASSERT_TRUE(Click(m_excludedDialog, IDC_EXCLUDED_ADD_NAME));
    ASSERT_TRUE(DrainPostedMessages(m_settings, IDC_AUTORUN));
    EXPECT_TRUE(ListShows({L"vlc.exe", L"Game.EXE"}));

    // The open programs: the editor's, never Orvane itself.
    const std::optional<Names> open = ComboItems(GetDlgItem(m_excludedDialog, IDC_EXCLUDED_OPEN));
    ASSERT_TRUE(open);
    const auto editor = std::find(open->begin(), open->end(), L"fixture_caret_window.exe");
    ASSERT_NE(editor, open->end()) << testing::PrintToString(*open);
    EXPECT_EQ(std::count(open->begin(), open->end(), L"Orvane.exe"), 0);
    SendMessageW(GetDlgItem(m_excludedDialog, IDC_EXCLUDED_OPEN), CB_SETCURSEL, editor - open->begin(), 0);
    ASSERT_TRUE(Click(m_excludedDialog, IDC_EXCLUDED_ADD_OPEN));
    EXPECT_TRUE(ListShows({L"vlc.exe", L"Game.EXE", L"fixture_caret_window.exe"}));

    // Remove takes the selected entry: the one added last is selected.
    ASSERT_TRUE(Click(m_excludedDialog, IDC_EXCLUDED_REMOVE));
    EXPECT_TRUE(ListShows({L"vlc.exe", L"Game.EXE"}));

    // OK, then Cancel in the settings dialog: nothing is stored.
    ASSERT_TRUE(CloseDialog(IDOK));
    ASSERT_TRUE(Close(m_settings, IDCANCEL));
    // Opened again, the dialog shows the stored list; this time OK and Apply store the change.
    ASSERT_TRUE(OpenBoth());
    EXPECT_TRUE(ListShows({L"vlc.exe"}));
    ASSERT_TRUE(Type(L"mstsc.exe"));
    ASSERT_TRUE(Click(m_excludedDialog, IDC_EXCLUDED_ADD_NAME));
    EXPECT_TRUE(ListShows({L"vlc.exe", L"mstsc.exe"}));
    // A Cancel of this dialog drops what it changed: the settings dialog keeps the list it had.
    ASSERT_TRUE(CloseDialog(IDCANCEL));
    ASSERT_TRUE(Click(m_settings, IDC_EXCLUDED_PROGRAMS));
    m_excludedDialog = WaitForShownDialog(m_program->Id(), m_settings);
    ASSERT_TRUE(m_excludedDialog);
    EXPECT_TRUE(ListShows({L"vlc.exe"}));
    ASSERT_TRUE(Type(L"mstsc.exe"));
    ASSERT_TRUE(Click(m_excludedDialog, IDC_EXCLUDED_ADD_NAME));
    EXPECT_TRUE(ListShows({L"vlc.exe", L"mstsc.exe"}));
    ASSERT_TRUE(CloseDialog(IDOK));
    ASSERT_TRUE(Close(m_settings, IDOK));
    EXPECT_EQ(QuitAndReadStore()[L"m_strExcludedPrograms"], L"vlc.exe|mstsc.exe");
}

TEST_F(ExcludedProgramsDialogTest, ANameThatWouldMakeTheListTooLongForTheStoreIsRefused) {
    // 110 names of 8 characters with a bar between them: 989 characters.
    std::wstring stored;
    Names names;
    for (int i = 100; i < 210; ++i) {
        names.push_back(L"p" + std::to_wstring(i) + L".exe");
        stored += (stored.empty() ? L"" : L"|") + names.back();
    }
    ASSERT_EQ(stored.size(), 989u);
    ASSERT_NO_FATAL_FAILURE(Start({{L"m_strExcludedPrograms", stored}}));
    ASSERT_TRUE(OpenBoth());
    ASSERT_TRUE(ListShows(names));

    // 989 + 1 + 9 = 999 still fits; then 999 + 1 + 5 does not, and says so.
    ASSERT_TRUE(Type(L"abcde.exe"));
    ASSERT_TRUE(Click(m_excludedDialog, IDC_EXCLUDED_ADD_NAME));
    names.push_back(L"abcde.exe");
    EXPECT_TRUE(ListShows(names));
    ASSERT_TRUE(Type(L"x.exe"));
    ASSERT_TRUE(Click(m_excludedDialog, IDC_EXCLUDED_ADD_NAME));
    HWND message = WaitForShownDialog(m_program->Id(), m_excludedDialog);
    ASSERT_TRUE(message) << "no message about the limit";
    ASSERT_TRUE(Click(message, IDOK));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(message); }));
    EXPECT_TRUE(ListShows(names));
    // The refused name stays in the field to be corrected.
    EXPECT_EQ(ItemText(m_excludedDialog, IDC_EXCLUDED_NAME), std::wstring(L"x.exe"));

    // What the store gets back is what the program reads at its next start.
    ASSERT_TRUE(CloseDialog(IDOK));
    ASSERT_TRUE(Close(m_settings, IDOK));
    const std::wstring saved = QuitAndReadStore()[L"m_strExcludedPrograms"];
    EXPECT_EQ(saved.size(), 999u);
    EXPECT_EQ(saved, stored + L"|abcde.exe");
}

}  // namespace
}  // namespace e2e
