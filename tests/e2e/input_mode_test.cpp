// The mode of a Japanese, Chinese or Korean input method at the caret. The program runs in the
// language's locale (under Wine the layout of every window is then the locale's input method
// layout), and the caret fixture stands in for the input method: its IME window answers the mode
// questions from the input context the test sets. What the indicator shows is read from the
// screen.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/e2e_dialog.h"
#include "tests/e2e/e2e_environment.h"
#include "tests/e2e/e2e_program_scenario.h"
#include "tests/e2e/e2e_windows.h"
#include "tests/fixtures/fixture_protocol.h"
#include "tests/render/screen_picture.h"
#include "tests/support/host_path.h"

namespace e2e {
namespace {

using testing_support::Picture;
using testing_support::SameColours;

struct ModeCase {
    const char* name;
    bool open;
    DWORD conversion;
};

// The modes of the locale's input method, each of which shows its own picture.
std::vector<ModeCase> ModesOfThisLocale() {
    switch (PRIMARYLANGID(GetUserDefaultLangID())) {
    case LANG_JAPANESE: return {{"hiragana", true, 0x9}, {"katakana", true, 0xB}, {"Latin", false, 0x9}};
    case LANG_CHINESE: return {{"Chinese", true, 0x1}, {"English", true, 0x0}};
    case LANG_KOREAN: return {{"Hangul", true, 0x1}, {"Latin", true, 0x0}};
    default: return {};
    }
}

// Where two pictures differ, for a failure's message.
std::string Difference(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height) return "sizes differ";
    int count = 0;
    std::string first;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const auto& p = a.At(x, y);
            const auto& q = b.At(x, y);
            if (p.r == q.r && p.g == q.g && p.b == q.b) continue;
            if (count++ == 0)
                first = " first at " + std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(p.r) +
                        "/" + std::to_string(p.g) + "/" + std::to_string(p.b) + " against " + std::to_string(q.r) +
                        "/" + std::to_string(q.g) + "/" + std::to_string(q.b);
        }
    return std::to_string(count) + " pixels differ" + first;
}

// Runs only in the locales of input methods (see tests/e2e/CMakeLists.txt).
class InputMethodLocaleTest : public ProgramScenario {
protected:
    void SetUp() override {
        ProgramScenario::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        m_modes = ModesOfThisLocale();
        ASSERT_FALSE(m_modes.empty()) << "not a locale of an input method: " << GetUserDefaultLangID();
        m_foregroundBefore = GetForegroundWindow();
    }
    void TearDown() override {
        if (m_fixture) m_fixture->Terminate();
        ProgramScenario::TearDown();
        if (m_foregroundBefore && IsWindow(m_foregroundBefore)) SetForegroundWindow(m_foregroundBefore);
    }

    // The program with these settings, then the caret fixture in front with its caret shown.
    // (Without a window manager Wine gives the foreground to the process started last when it
    // shows a window, even one that never takes activation: the fixture comes second.)
    void Start(bool flagView, bool showInputMode, DWORD imeDelayMs = 0) {
        m_store->SetString(L"m_bViewFlag", flagView ? L"TRUE" : L"FALSE");
        m_store->SetString(L"m_bShowInputMode", showInputMode ? L"TRUE" : L"FALSE");
        m_store->SetString(L"m_eIconPosition", L"2");
        ASSERT_NO_FATAL_FAILURE(StartProgramAndFindItsWindows());
        if (m_fixture) m_fixture->Terminate();
        m_fixture = ChildProcess::Start(testing_support::HostPath(ORVANE_E2E_FIXTURE_CARET_WINDOW), L"300 200");
        ASSERT_TRUE(m_fixture);
        m_window = WaitForWindow(fixture::kCaretWindowClass, m_fixture->Id());
        ASSERT_TRUE(m_window);
        ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == m_window; }));
        // An input method that hangs holds up its program's window with it: the caret is then one
        // the system knows (as a standard edit field's), which is found without asking the
        // program.
        if (imeDelayMs) {
            ASSERT_TRUE(Command(fixture::kCaretServeSystemCaret, 1, 0));
        }
        ASSERT_TRUE(Command(fixture::kCaretShow, fixture::CaretShowWParam(50, 20),
                            fixture::CaretShowLParam(2, 16, true)));
        ASSERT_TRUE(WaitUntil([&] { return IsShown(m_indicator); }));
        // From now on it takes seconds to answer about its mode.
        if (imeDelayMs) {
            ASSERT_TRUE(SetMode(m_modes.front()));
            ASSERT_TRUE(Command(fixture::kCaretSlowAnswers, imeDelayMs, fixture::kSlowInputMethod));
        }
    }
    void Quit() {
        ASSERT_TRUE(PostMessageW(m_dialog, WM_COMMAND, kQuit, 0));
        EXPECT_EQ(m_program->WaitForExit(kDeadlineMs), 0u);
        m_program.reset();
    }

    bool Command(UINT message, WPARAM wParam, LPARAM lParam) {
        DWORD_PTR result = 0;
        return SendMessageTimeoutW(m_window, message, wParam, lParam, SMTO_ABORTIFHUNG, kDeadlineMs, &result) &&
               result == 1;
    }
    bool SetMode(const ModeCase& mode) { return Command(fixture::kCaretInputMethod, mode.open, mode.conversion); }
    Picture Shown() { return testing_support::ReadScreen(ScreenRect(m_indicator)); }
    // The picture once it has stopped changing for a few ticks.
    Picture Settled() {
        Picture last = Shown();
        int same = 0;
        WaitUntil([&] {
            Sleep(100);
            Picture now = Shown();
            same = SameColours(now, last) ? same + 1 : 0;
            last = std::move(now);
            return same >= 8;
        });
        return last;
    }

    std::vector<ModeCase> m_modes;
    std::optional<ChildProcess> m_fixture;
    HWND m_window = nullptr;
    HWND m_foregroundBefore = nullptr;
};

TEST_F(InputMethodLocaleTest, EachModeShowsItsOwnPictureInBothViewsAndTheSameOneAgain) {
    for (const bool flagView : {false, true}) {
        SCOPED_TRACE(flagView ? "flag view" : "text view");
        ASSERT_NO_FATAL_FAILURE(Start(flagView, true));
        // Closed first (Latin letters): the first mode of each language is another.
        ASSERT_TRUE(SetMode({"closed", false, 0}));
        std::vector<Picture> pictures{Settled()};
        for (const ModeCase& mode : m_modes) {
            SCOPED_TRACE(mode.name);
            ASSERT_TRUE(SetMode(mode));
            // Shown within the tick; the bound is several ticks.
            EXPECT_TRUE(WaitUntil([&] {
                const Picture now = Shown();
                for (const Picture& before : pictures)
                    if (SameColours(now, before)) return false;
                return !now.pixels.empty();
            }, 3000)) << "the picture did not change; the indicator is " << (IsShown(m_indicator) ? "shown" : "hidden")
                      << ", the fixture " << (GetForegroundWindow() == m_window ? "in front" : "not in front");
            pictures.push_back(Settled());
            // Only the first mode is compared with the picture before any mode was set.
            if (pictures.size() == 2) pictures.erase(pictures.begin());
        }
        // Back to the first mode: the very picture it had.
        ASSERT_TRUE(SetMode(m_modes.front()));
        EXPECT_TRUE(WaitUntil([&] { return SameColours(Shown(), pictures.front()); }, 3000))
            << "the first mode's picture did not come back";
        ASSERT_NO_FATAL_FAILURE(Quit());
    }
}

TEST_F(InputMethodLocaleTest, WithTheSettingOffOrAnInputMethodThatHangsTheLayoutShows) {
    // Off: every mode shows the same picture, the layout's.
    ASSERT_NO_FATAL_FAILURE(Start(false, false));
    const Picture layout = Settled();
    for (const ModeCase& mode : m_modes) {
        ASSERT_TRUE(SetMode(mode));
        const Picture shown = Settled();
        EXPECT_TRUE(SameColours(shown, layout)) << mode.name << ": " << Difference(shown, layout);
    }
    ASSERT_NO_FATAL_FAILURE(Quit());

    // On, with an input method that takes seconds to answer: the program goes on answering (the
    // tray menu opens) and shows the layout.
    ASSERT_NO_FATAL_FAILURE(Start(false, true, 5000));
    const Picture shown = Settled();
    EXPECT_TRUE(SameColours(shown, layout)) << Difference(shown, layout);
    ASSERT_TRUE(PostMessageW(m_dialog, TrayCallbackMessage(), 1, WM_RBUTTONUP));
    const HWND menu = WaitForPopupMenu(m_program->Id());
    EXPECT_TRUE(menu) << "the tray menu did not open";
    if (menu) PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_NO_FATAL_FAILURE(Quit());
}

}  // namespace
}  // namespace e2e
