// The colour buttons and the links of the real program's settings dialog: the system colour
// dialog driven through its own fields, what the preview, the tray icon and the indicator show
// afterwards, the targets the links hand to the shell in each interface language, and links
// whose targets nothing on the machine can open.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "res/resource.h"
#include "tests/e2e/e2e_color_dialog.h"
#include "tests/e2e/e2e_dialog.h"
#include "tests/e2e/e2e_environment.h"
#include "tests/e2e/e2e_registry.h"
#include "tests/e2e/e2e_windows.h"
#include "tests/e2e/settings_dialog_fixture.h"
#include "tests/fixtures/fixture_protocol.h"
#include "tests/support/host_path.h"
#include "tests/win/win_test_support.h"

namespace e2e {
namespace {

// Every dialog window on the desktop, whatever its process.
std::vector<HWND> SortedDialogs() {
    auto dialogs = TopLevelWindows(L"#32770");
    std::sort(dialogs.begin(), dialogs.end());
    return dialogs;
}

// ---------------------------------------------------------------------------------------------
// Colours

constexpr COLORREF kCrimson = RGB(200, 30, 40);
constexpr COLORREF kSky = RGB(30, 140, 220);
constexpr COLORREF kLime = RGB(40, 210, 20);

TEST_F(SettingsDialogTest, PickedColoursRepaintThePreviewAndACancelledPickChangesNothing) {
    // Opaque, large: the preview shows the icon's colours as they are.
    ASSERT_NO_FATAL_FAILURE(Start(
        {{L"m_bViewFlag", L"FALSE"}, {L"m_bViewLarge", L"TRUE"}, {L"m_bTransparent", L"255"}}));
    HWND dialog = OpenSettings();
    ASSERT_TRUE(dialog);
    HWND preview = WaitForPreview(dialog);
    ASSERT_TRUE(preview);
    int seen = 0;
    ASSERT_TRUE(PreviewShows(preview, RGB(255, 255, 255), 100, &seen)) << seen;

    {
        auto colours = ColourDialog::Open(dialog, IDC_TEXT_COLOR, m_program->Id());
        ASSERT_TRUE(colours);
        EXPECT_EQ(colours->Shown(), RGB(0, 0, 0));  // the working colour, preselected
        ASSERT_TRUE(colours->Set(kCrimson));
        ASSERT_TRUE(colours->Ok());
    }
    EXPECT_TRUE(PreviewShows(preview, kCrimson, 5, &seen)) << seen << " letter pixels";
    {
        auto colours = ColourDialog::Open(dialog, IDC_BK_COLOR, m_program->Id());
        ASSERT_TRUE(colours);
        EXPECT_EQ(colours->Shown(), RGB(255, 255, 255));
        ASSERT_TRUE(colours->Set(kSky));
        ASSERT_TRUE(colours->Ok());
    }
    EXPECT_TRUE(PreviewShows(preview, kSky, 100, &seen)) << seen << " background pixels";
    EXPECT_TRUE(PreviewShows(preview, RGB(255, 255, 255), 0, &seen)) << seen << " white pixels";
    {
        auto colours = ColourDialog::Open(dialog, IDC_TEXT_COLOR, m_program->Id());
        ASSERT_TRUE(colours);
        EXPECT_EQ(colours->Shown(), kCrimson);
        ASSERT_TRUE(colours->Set(kLime));
        ASSERT_TRUE(colours->Cancel());
    }
    // A repaint would have shown the cancelled colour by now: the next posted click is handled
    // after the cancel and repaints the preview itself.
    ASSERT_TRUE(ClickTo(dialog, IDC_SIZE_LARGE, true));
    ASSERT_TRUE(DrainPostedMessages(dialog, IDC_AUTORUN));
    EXPECT_TRUE(PreviewShows(preview, kCrimson, 5, &seen)) << seen;
    EXPECT_EQ(CountNear(PreviewPixels(preview), kLime, kTolerance), 0);

    ASSERT_TRUE(Close(dialog, IDOK));
    const Values stored = QuitAndReadStore();
    EXPECT_EQ(stored.at(L"m_crIconAcronym"), Decimal(kCrimson));
    EXPECT_EQ(stored.at(L"m_crBKIconAcronym"), Decimal(0xFF000000 | kSky));
}

TEST_F(SettingsDialogTest, ACustomColourAddedThroughOneButtonIsOfferedByTheOtherUntilTheEnd) {
    ASSERT_NO_FATAL_FAILURE(Start({{L"m_bViewFlag", L"FALSE"}}));
    HWND dialog = OpenSettings();
    ASSERT_TRUE(dialog);
    // Opens the background's colour dialog and waits until its custom colour cells are painted
    // with the added colour among them, or (`offered` false) all white.
    auto backgroundOffersLime = [&](bool offered) {
        auto colours = ColourDialog::Open(dialog, IDC_BK_COLOR, m_program->Id());
        if (!colours) return false;
        int lime = 0, white = 0;
        const bool shown = WaitUntil([&] {
            const auto cells = colours->CustomColourPixels();
            lime = CountNear(cells, kLime, 8);
            white = CountNear(cells, RGB(255, 255, 255), 0);
            return offered ? lime > 20 : lime == 0 && white > 50;
        });
        EXPECT_TRUE(shown) << lime << " pixels of the added colour, " << white << " white ones";
        return colours->Cancel() && shown;
    };
    ASSERT_TRUE(backgroundOffersLime(false)) << "the custom colours start white";
    {
        auto colours = ColourDialog::Open(dialog, IDC_TEXT_COLOR, m_program->Id());
        ASSERT_TRUE(colours);
        ASSERT_TRUE(colours->Set(kLime));
        ASSERT_TRUE(colours->AddToCustomColours());
        ASSERT_TRUE(colours->Ok());
    }
    EXPECT_TRUE(backgroundOffersLime(true));
    ASSERT_TRUE(Close(dialog, IDCANCEL));
    QuitAndReadStore();

    // A new process starts with white custom colours again.
    ASSERT_NO_FATAL_FAILURE(Start({{L"m_bViewFlag", L"FALSE"}}));
    dialog = OpenSettings();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(backgroundOffersLime(false));
    ASSERT_TRUE(Close(dialog, IDCANCEL));
    QuitAndReadStore();
}

TEST_F(SettingsDialogTest, ATransparentBackgroundKeepsItsColourAndComesBackOpaque) {
    const Values stored{{L"m_bViewFlag", L"FALSE"}, {L"m_bViewLarge", L"TRUE"},
                        {L"m_bTransparent", L"255"}};
    ASSERT_NO_FATAL_FAILURE(Start(stored));
    HWND dialog = OpenSettings();
    ASSERT_TRUE(dialog);
    HWND preview = WaitForPreview(dialog);
    ASSERT_TRUE(preview);
    {
        auto colours = ColourDialog::Open(dialog, IDC_BK_COLOR, m_program->Id());
        ASSERT_TRUE(colours);
        ASSERT_TRUE(colours->Set(kSky));
        ASSERT_TRUE(colours->Ok());
    }
    int seen = 0;
    EXPECT_TRUE(PreviewShows(preview, kSky, 100, &seen)) << seen;
    ASSERT_TRUE(ClickTo(dialog, IDC_TRANSPARENT_BG, true));
    EXPECT_TRUE(WaitUntil([&] { return !IsItemEnabled(dialog, IDC_BK_COLOR); }));
    EXPECT_TRUE(PreviewShows(preview, kSky, 0, &seen)) << seen;
    ASSERT_TRUE(Close(dialog, IDOK));
    EXPECT_EQ(QuitAndReadStore().at(L"m_crBKIconAcronym"), Decimal(kSky));

    // After a restart of the program the box is still checked; unchecking it shows the colour.
    m_program.reset();
    ASSERT_NO_FATAL_FAILURE(Start());
    dialog = OpenSettings();
    ASSERT_TRUE(dialog);
    preview = WaitForPreview(dialog);
    ASSERT_TRUE(preview);
    EXPECT_TRUE(IsChecked(dialog, IDC_TRANSPARENT_BG));
    EXPECT_TRUE(WaitUntil([&] { return !IsItemEnabled(dialog, IDC_BK_COLOR); }));
    ASSERT_TRUE(ClickTo(dialog, IDC_TRANSPARENT_BG, false));
    EXPECT_TRUE(WaitUntil([&] { return IsItemEnabled(dialog, IDC_BK_COLOR); }));
    EXPECT_TRUE(PreviewShows(preview, kSky, 100, &seen)) << seen;
    ASSERT_TRUE(Close(dialog, IDOK));
    EXPECT_EQ(QuitAndReadStore().at(L"m_crBKIconAcronym"), Decimal(0xFF000000 | kSky));
}

TEST_F(SettingsDialogTest, ACancelledColourChangeLeavesTheTrayIconAndIndicatorInTheirOldColours) {
    auto probe = Probe::Install(ProbeDllPath());
    ASSERT_TRUE(probe);
    // The tray icon follows the layout and shows black letters on white, as the indicator does.
    ASSERT_NO_FATAL_FAILURE(Start({{L"m_bViewFlag", L"FALSE"}, {L"m_bTransparent", L"255"}}));
    const std::optional<RECT> iconRect = WaitForTrayIconRect(*probe, kEnglishTip);
    ASSERT_TRUE(iconRect);
    const RECT icon = *iconRect;
    auto trayCount = [&](COLORREF colour) { return CountNear(ScreenPixels(icon), colour, 40); };
    ASSERT_TRUE(WaitUntil([&] { return trayCount(RGB(255, 255, 255)) > 60; }))
        << trayCount(RGB(255, 255, 255)) << " white pixels in the tray icon";
    EXPECT_EQ(trayCount(kCrimson), 0);

    HWND dialog = OpenSettings();
    ASSERT_TRUE(dialog);
    {
        auto colours = ColourDialog::Open(dialog, IDC_TEXT_COLOR, m_program->Id());
        ASSERT_TRUE(colours);
        ASSERT_TRUE(colours->Set(kCrimson));
        ASSERT_TRUE(colours->Ok());
    }
    // The preview rebuilds the icons the tray shows.
    EXPECT_TRUE(WaitUntil([&] { return trayCount(kCrimson) > 3; })) << trayCount(kCrimson);
    ASSERT_TRUE(Close(dialog, IDCANCEL));
    EXPECT_TRUE(WaitUntil([&] { return trayCount(kCrimson) == 0; })) << trayCount(kCrimson);
    EXPECT_GT(trayCount(RGB(255, 255, 255)), 60);

    // The indicator next to an editor's caret: the old colours too.
    auto editor = ChildProcess::Start(
        testing_support::HostPath(ORVANE_E2E_FIXTURE_CARET_WINDOW), L"300 200");
    ASSERT_TRUE(editor);
    HWND window = WaitForWindow(fixture::kCaretWindowClass, editor->Id());
    ASSERT_TRUE(window);
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == window; }));
    HWND indicator = nullptr;
    for (HWND candidate : TopLevelWindows(kIndicatorClass, m_program->Id()))
        if (!GetWindow(candidate, GW_OWNER)) indicator = candidate;
    ASSERT_TRUE(indicator);
    SendMessageW(window, fixture::kCaretShow, fixture::CaretShowWParam(40, 50),
                 fixture::CaretShowLParam(2, 16, true));
    // Read from the screen, where the topmost indicator is above everything: reading a layered
    // window of another process through its own DC while it is hidden and shown can fail in
    // Wine with an X error (BadMatch in CopyArea), which ends this process on the spot.
    auto indicatorCount = [&](COLORREF colour) {
        return IsShown(indicator) ? CountNear(ScreenPixels(ScreenRect(indicator)), colour, 40) : 0;
    };
    int white = 0;
    EXPECT_TRUE(WaitUntil([&] {
        white = indicatorCount(RGB(255, 255, 255));
        return white > 60;
    })) << white << " white pixels in the indicator";
    EXPECT_EQ(indicatorCount(kCrimson), 0);
    editor->Terminate();
    EXPECT_EQ(QuitAndReadStore().at(L"m_crIconAcronym"), L"0");
}

// ---------------------------------------------------------------------------------------------
// Links

constexpr wchar_t kMissingProgram[] = L"\"C:\\No such program\\none.exe\" \"%1\"";

// The shell's "open" of a URL scheme runs `command` (such as a program that does not exist, as on
// a machine without a mail program or browser); undone at the end. Set for the user; where the
// classes root shows no per-user classes (Wine's), in the classes root itself.
class OpenCommand {
public:
    OpenCommand(const std::wstring& scheme, std::wstring command)
        : m_command(scheme + L"\\shell\\open\\command"),
          m_text(std::move(command)),
          m_user(L"Software\\Classes\\" + scheme) {
        SetStringValue((m_user.Path() + L"\\shell\\open\\command").c_str(), L"", m_text);
        m_user.SetString(L"URL Protocol", L"");
        if (Active()) return;
        m_rootBefore = RootCommand();
        m_rootChanged = true;
        SetRootCommand(m_text);
    }
    ~OpenCommand() {
        if (!m_rootChanged) return;
        if (m_rootBefore) SetRootCommand(*m_rootBefore);
        else RegDeleteKeyValueW(HKEY_CLASSES_ROOT, m_command.c_str(), nullptr);
    }
    OpenCommand(const OpenCommand&) = delete;
    OpenCommand& operator=(const OpenCommand&) = delete;

    bool Active() const { return RootCommand() == m_text; }

private:
    std::optional<std::wstring> RootCommand() const {
        wchar_t text[1024];
        DWORD bytes = sizeof text;
        if (RegGetValueW(HKEY_CLASSES_ROOT, m_command.c_str(), nullptr, RRF_RT_REG_SZ, nullptr,
                         text, &bytes) != ERROR_SUCCESS)
            return std::nullopt;
        return std::wstring(text);
    }
    void SetRootCommand(const std::wstring& text) const {
        RegSetKeyValueW(HKEY_CLASSES_ROOT, m_command.c_str(), nullptr, REG_SZ, text.c_str(),
                        static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }

    std::wstring m_command;
    std::wstring m_text;
    testing_support::ScratchKey m_user;
    std::optional<std::wstring> m_rootBefore;
    bool m_rootChanged = false;
};

// Every scheme the links use, opened by `command`; false when one could not be set.
bool OpenAllLinksWith(const wchar_t* command, std::vector<std::unique_ptr<OpenCommand>>& schemes) {
    for (const wchar_t* scheme : {L"mailto", L"https", L"http"}) {
        schemes.push_back(std::make_unique<OpenCommand>(scheme, command));
        if (!schemes.back()->Active()) return false;
    }
    return true;
}

// A click on the start of a link's label.
bool ClickLink(HWND control) {
    const RECT rc = ScreenRect(control);
    const LPARAM at = MAKELPARAM(3, (rc.bottom - rc.top) / 2);
    return PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, at) &&
           PostMessageW(control, WM_LBUTTONUP, 0, at);
}

// Where the recording command below writes what the shell gave it to open (a path without
// spaces: the command line is not quoted).
constexpr wchar_t kOpenedRecord[] = L"C:\\users\\Public\\orvane-opened-link.txt";
constexpr wchar_t kRecordOpened[] =
    L"C:\\windows\\system32\\cmd.exe /c echo %1>C:\\users\\Public\\orvane-opened-link.txt";

// What the shell was last asked to open through the recording command; nothing before it ran.
std::optional<std::string> OpenedTarget() {
    UniqueFile file(CreateFileW(kOpenedRecord, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return std::nullopt;
    char text[512] = {};
    DWORD read = 0;
    if (!ReadFile(file.get(), text, sizeof text - 1, &read, nullptr)) return std::nullopt;
    std::string line(text, read);
    if (!line.ends_with("\r\n")) return std::nullopt;  // not written to its end yet
    line.resize(line.size() - 2);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

struct LinkTargets {
    const wchar_t* language;
    const char* web;
    const char* mail;
};

TEST_F(SettingsDialogTest, EachLinkOpensItsOwnTargetInTheInterfaceLanguage) {
    std::vector<std::unique_ptr<OpenCommand>> schemes;
    ASSERT_TRUE(OpenAllLinksWith(kRecordOpened, schemes));
    for (const LinkTargets& expected :
         {LinkTargets{L"9", "https://orvane.example.org/", "mailto:support@orvane.example.org"},
          LinkTargets{L"1049", "https://orvane.example.org/index_rus.html",
                      "mailto:support@orvane.example.org"}}) {
        SCOPED_TRACE(testing_support::Utf8(expected.language));
        ASSERT_NO_FATAL_FAILURE(Start({{L"m_wLanguageID", expected.language}}));
        HWND dialog = OpenSettings();
        ASSERT_TRUE(dialog);
        for (const auto& [link, target] : {std::pair{IDC_LINK_WWW, expected.web},
                                           std::pair{IDC_LINK_EMAIL, expected.mail}}) {
            SCOPED_TRACE(link);
            DeleteFileW(kOpenedRecord);
            HWND control = GetDlgItem(dialog, link);
            ASSERT_TRUE(control && ClickLink(control));
            std::optional<std::string> opened;
            EXPECT_TRUE(WaitUntil([&] { return (opened = OpenedTarget()).has_value(); }))
                << "the shell was asked to open nothing";
            EXPECT_EQ(opened, std::string(target));
        }
        ASSERT_TRUE(Close(dialog, IDCANCEL));
        QuitAndReadStore();
    }
    DeleteFileW(kOpenedRecord);
}

TEST_F(SettingsDialogTest, ALinkThatCannotBeOpenedReportsNothingAndStaysUnvisited) {
    // No program for either kind of target.
    std::vector<std::unique_ptr<OpenCommand>> schemes;
    ASSERT_TRUE(OpenAllLinksWith(kMissingProgram, schemes));
    ASSERT_NO_FATAL_FAILURE(Start());
    HWND dialog = OpenSettings();
    ASSERT_TRUE(dialog);
    for (int link : {IDC_LINK_EMAIL, IDC_LINK_WWW}) {
        SCOPED_TRACE(link);
        HWND control = GetDlgItem(dialog, link);
        ASSERT_TRUE(control);
        const RECT rc = ScreenRect(control);
        auto shown = [&](COLORREF colour) { return CountNear(ScreenPixels(rc), colour, 40); };
        ASSERT_TRUE(WaitUntil([&] { return shown(RGB(0, 0, 255)) > 10; }))
            << shown(RGB(0, 0, 255)) << " link-blue pixels";
        const auto windowsBefore = SortedDialogs();

        ASSERT_TRUE(ClickLink(control));
        ASSERT_TRUE(DrainPostedMessages(dialog, IDC_AUTORUN));

        EXPECT_EQ(ShownDialogs(m_program->Id()), std::vector<HWND>{dialog}) << "a message box";
        EXPECT_EQ(SortedDialogs(), windowsBefore) << "a dialog of any program";
        // Painted again now; the screen shows it once the program has been idle in its message
        // loop, which it has by the time it handles the second of two posted messages.
        RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        ASSERT_TRUE(DrainPostedMessages(dialog, IDC_AUTORUN));
        ASSERT_TRUE(DrainPostedMessages(dialog, IDC_AUTORUN));
        EXPECT_GT(shown(RGB(0, 0, 255)), 10);
        EXPECT_EQ(shown(RGB(128, 0, 128)), 0) << "painted as visited";
    }
    ASSERT_TRUE(Close(dialog, IDCANCEL));
    QuitAndReadStore();
}

}  // namespace
}  // namespace e2e
