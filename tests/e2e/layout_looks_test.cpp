// Each keyboard layout's own look, with the real program in the Russian locale (its one layout is
// then 0x04190419; see CMakeLists.txt): listed in the settings dialog, a label and colours typed
// and picked there, stored on Apply, shown by the preview and then by the indicator next to an
// editor's caret; a stored look shown from the start; the common look taken back.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "res/resource.h"
#include "tests/e2e/e2e_color_dialog.h"
#include "tests/e2e/e2e_dialog.h"
#include "tests/e2e/e2e_environment.h"
#include "tests/e2e/e2e_list_view.h"
#include "tests/e2e/e2e_windows.h"
#include "tests/e2e/settings_dialog_fixture.h"
#include "tests/fixtures/fixture_protocol.h"
#include "tests/support/host_path.h"

namespace e2e {
namespace {

constexpr COLORREF kCrimson = RGB(200, 30, 40);
constexpr COLORREF kSky = RGB(30, 140, 220);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr DWORD kRussianLayout = 0x04190419;
constexpr wchar_t kRussianLayoutLook[] = L"LayoutLook.04190419";
// A look of a layout this machine does not have: kept as it is.
constexpr wchar_t kDvorakLook[] = L"LayoutLook.F0020409";

class RussianLayoutLooks : public SettingsDialogTest {
protected:
    void SetUp() override {
        SettingsDialogTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_EQ(LocaleUserLanguage(), 1049) << "run by ctest in the Russian locale";
        // The program inherits the locale and with it the layout.
        ASSERT_EQ(static_cast<DWORD>(reinterpret_cast<UINT_PTR>(GetKeyboardLayout(0))), kRussianLayout);
    }

    // Text view, opaque and large: the icon's colours show as they are. English interface.
    static Values TextView(const Values& more = {}) {
        return With({{L"m_bViewFlag", L"FALSE"}, {L"m_bTransparent", L"255"}, {L"m_bViewLarge", L"TRUE"},
                     {L"m_wLanguageID", L"9"}},
                    more);
    }

    // An editor in front with its caret shown: the indicator stands beside it.
    void ShowIndicator() {
        m_editor = ChildProcess::Start(testing_support::HostPath(ORVANE_E2E_FIXTURE_CARET_WINDOW), L"300 200");
        ASSERT_TRUE(m_editor);
        HWND window = WaitForWindow(fixture::kCaretWindowClass, m_editor->Id());
        ASSERT_TRUE(window);
        ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == window; }));
        for (HWND candidate : TopLevelWindows(kIndicatorClass, m_program->Id()))
            if (!GetWindow(candidate, GW_OWNER)) m_indicator = candidate;
        ASSERT_TRUE(m_indicator);
        SendMessageW(window, fixture::kCaretShow, fixture::CaretShowWParam(40, 50),
                     fixture::CaretShowLParam(2, 16, true));
    }

    // Read from the screen, where the topmost indicator is above everything (reading a layered
    // window of another process through its own DC can end this process under Wine).
    int IndicatorCount(COLORREF colour) {
        return IsShown(m_indicator) ? CountNear(ScreenPixels(ScreenRect(m_indicator)), colour, 40) : 0;
    }
    // Waits until the indicator shows the background `shown` over most of it and none of `gone`.
    bool IndicatorShowsBackground(COLORREF shown, COLORREF gone, int* seen) {
        return WaitUntil([&] {
            *seen = IndicatorCount(shown);
            return *seen > 200 && IndicatorCount(gone) == 0;
        });
    }

    bool TypeLabel(HWND dialog, const wchar_t* text) {
        DWORD_PTR done = 0;
        return SendMessageTimeoutW(GetDlgItem(dialog, IDC_LAYOUT_LABEL), WM_SETTEXT, 0,
                                   reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, &done) &&
               done;
    }

    // Picks `colour` in the colour dialog that `button` opens.
    bool PickColour(HWND dialog, int button, COLORREF colour) {
        auto colours = ColourDialog::Open(dialog, button, m_program->Id());
        return colours && colours->Set(colour) && colours->Ok();
    }

    std::optional<ChildProcess> m_editor;
    HWND m_indicator = nullptr;
};

TEST_F(RussianLayoutLooks, ALabelAndColoursTypedForTheLayoutAreStoredOnApplyAndShownByTheIndicator) {
    ASSERT_NO_FATAL_FAILURE(Start(TextView({{kDvorakLook, L"DV,255,"}})));
    HWND dialog = OpenSettings();
    ASSERT_TRUE(dialog);
    HWND preview = WaitForPreview(dialog);
    ASSERT_TRUE(preview);

    // The one layout, selected, by its name; its label the language's acronym.
    std::optional<std::vector<ListViewItem>> items;
    ASSERT_TRUE(WaitUntil([&] { return (items = ListViewItems(GetDlgItem(dialog, IDC_LAYOUT_LIST))) && !items->empty(); }));
    ASSERT_EQ(items->size(), 1u);
    EXPECT_EQ(static_cast<DWORD>(items->at(0).param), kRussianLayout);
    EXPECT_TRUE(items->at(0).selected);
    EXPECT_FALSE(items->at(0).text.empty());
    EXPECT_EQ(ItemText(dialog, IDC_LAYOUT_LABEL), L"RU");

    // Not letters or digits: Apply is refused with the message, and the dialog stays.
    ASSERT_TRUE(TypeLabel(dialog, L"A!"));
    ASSERT_TRUE(Click(dialog, IDOK));
    HWND message = WaitForShownDialog(m_program->Id(), dialog);
    ASSERT_TRUE(message);
    EXPECT_EQ(WindowText(message), WindowText(dialog));
    ASSERT_TRUE(Click(message, IDOK));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(message); }));
    EXPECT_TRUE(IsWindowVisible(dialog));

    ASSERT_TRUE(TypeLabel(dialog, L"\u0419\u0426"));
    ASSERT_TRUE(PickColour(dialog, IDC_LAYOUT_TEXT_COLOR, kCrimson));
    ASSERT_TRUE(PickColour(dialog, IDC_LAYOUT_BK_COLOR, kSky));
    int seen = 0;
    EXPECT_TRUE(PreviewShows(preview, kSky, 100, &seen)) << seen << " background pixels";
    EXPECT_TRUE(PreviewShows(preview, kCrimson, 5, &seen)) << seen << " letter pixels";
    EXPECT_TRUE(PreviewShows(preview, kWhite, 0, &seen)) << seen << " white pixels";
    ASSERT_TRUE(Close(dialog, IDOK));

    ASSERT_NO_FATAL_FAILURE(ShowIndicator());
    EXPECT_TRUE(IndicatorShowsBackground(kSky, kWhite, &seen)) << seen << " background pixels";
    EXPECT_GT(IndicatorCount(kCrimson), 5);
    m_editor->Terminate();

    EXPECT_EQ(QuitAndReadStore(),
              With(kUntouchedStore, With(TextView(), {{kRussianLayoutLook, L"\u0419\u0426," + Decimal(kCrimson) + L"," +
                                                                                 Decimal(kSky | 0xFF000000)},
                                                      {kDvorakLook, L"DV,255,"}})));
}

TEST_F(RussianLayoutLooks, AStoredLookShowsFromTheStartAndTheCommonLookTakesItsPlaceForGood) {
    ASSERT_NO_FATAL_FAILURE(Start(TextView({{kRussianLayoutLook, L"Q7," + Decimal(kCrimson) + L"," +
                                                                     Decimal(kSky | 0xFF000000)}})));
    ASSERT_NO_FATAL_FAILURE(ShowIndicator());
    int seen = 0;
    EXPECT_TRUE(IndicatorShowsBackground(kSky, kWhite, &seen)) << seen << " background pixels";
    EXPECT_GT(IndicatorCount(kCrimson), 5);

    HWND dialog = OpenSettings();
    ASSERT_TRUE(dialog);
    HWND preview = WaitForPreview(dialog);
    ASSERT_TRUE(preview);
    EXPECT_EQ(ItemText(dialog, IDC_LAYOUT_LABEL), L"Q7");
    EXPECT_TRUE(PreviewShows(preview, kSky, 100, &seen)) << seen << " background pixels";
    ASSERT_TRUE(Click(dialog, IDC_LAYOUT_COMMON_LOOK));
    EXPECT_TRUE(WaitUntil([&] { return ItemText(dialog, IDC_LAYOUT_LABEL) == L"RU"; }));
    EXPECT_TRUE(PreviewShows(preview, kSky, 0, &seen)) << seen << " background pixels";
    EXPECT_TRUE(PreviewShows(preview, kWhite, 100, &seen)) << seen << " white pixels";
    ASSERT_TRUE(Close(dialog, IDOK));

    EXPECT_TRUE(IndicatorShowsBackground(kWhite, kSky, &seen)) << seen << " white pixels";
    m_editor->Terminate();
    // No value left behind that would bring the look back.
    EXPECT_EQ(QuitAndReadStore(), With(kUntouchedStore, TextView()));
}

TEST_F(RussianLayoutLooks, ALookEditedAndCancelledLeavesTheIndicatorAndTheStoreAsTheyWere) {
    ASSERT_NO_FATAL_FAILURE(Start(TextView()));
    HWND dialog = OpenSettings();
    ASSERT_TRUE(dialog);
    HWND preview = WaitForPreview(dialog);
    ASSERT_TRUE(preview);
    ASSERT_TRUE(TypeLabel(dialog, L"ZZ"));
    ASSERT_TRUE(PickColour(dialog, IDC_LAYOUT_BK_COLOR, kSky));
    int seen = 0;
    EXPECT_TRUE(PreviewShows(preview, kSky, 100, &seen)) << seen << " background pixels";
    ASSERT_TRUE(Close(dialog, IDCANCEL));

    ASSERT_NO_FATAL_FAILURE(ShowIndicator());
    EXPECT_TRUE(IndicatorShowsBackground(kWhite, kSky, &seen)) << seen << " white pixels";
    m_editor->Terminate();
    EXPECT_EQ(QuitAndReadStore(), With(kUntouchedStore, TextView()));
}

}  // namespace
}  // namespace e2e
