// The real program following the caret of programs that report it only through UI Automation
// (Windows Terminal, Qt, XAML). Wine has no UI Automation client: the test prefix registers a
// stand-in (tests/fixtures/uia_standin) that plays the system's client for the fixture window
// tests/fixtures/uia_window.cpp, which plays such a program's provider.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/e2e/e2e_environment.h"
#include "tests/e2e/e2e_program_scenario.h"
#include "tests/e2e/e2e_windows.h"
#include "tests/fixtures/fixture_protocol.h"
#include "tests/support/host_path.h"

namespace e2e {
namespace {

constexpr wchar_t kQtClass[] = L"Qt5152QWindowIcon";
constexpr wchar_t kUnknownClass[] = L"OrvaneFixturePlainTextWindow";

// The caret where a field says it is: at `left`, `top`, `height` high (the empty range's
// rectangle has no width).
fixture::UiaField FieldWithCaret(int left, int top, int height) {
    fixture::UiaField field;
    field.caret = {left, top, 0, height};
    field.before = {left - 8, top, 8, height};
    return field;
}

// Where the indicator stands (position 2: right of and below the caret) for a caret at `left`,
// `top` of `height`: a caret without width is given a pixel.
POINT BelowRightOf(int left, int top, int height) { return {left + 1, top + height}; }

class UiaTrackingTest : public ProgramScenario {
protected:
    void SetUp() override {
        ProgramScenario::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        m_foregroundBefore = GetForegroundWindow();
        m_store->SetString(L"m_eIconPosition", L"2");
        m_store->SetString(L"m_bViewLarge", L"FALSE");
        ASSERT_NO_FATAL_FAILURE(StartProgramAndFindItsWindows());
    }
    void TearDown() override {
        if (m_fixture) m_fixture->Terminate();
        if (m_other) m_other->Terminate();
        ProgramScenario::TearDown();
        if (m_foregroundBefore && IsWindow(m_foregroundBefore)) SetForegroundWindow(m_foregroundBefore);
    }

    // The fixture window of `className` in front.
    void StartFixture(const wchar_t* className = fixture::kUiaWindowDefaultClass) {
        if (m_fixture) m_fixture->Terminate();
        m_fixture = ChildProcess::Start(testing_support::HostPath(ORVANE_E2E_FIXTURE_UIA_WINDOW), className);
        ASSERT_TRUE(m_fixture);
        m_window = WaitForWindow(className, m_fixture->Id());
        ASSERT_TRUE(m_window);
        ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == m_window; }));
    }
    bool SetField(const fixture::UiaField& field) { return fixture::SendUiaField(m_window, field, kDeadlineMs); }
    bool ShownAt(POINT at) {
        const bool shown = WaitUntil([&] { return IsShownAt(m_indicator, at); });
        if (!shown)
            ADD_FAILURE() << "indicator at " << TopLeft(m_indicator).x << "," << TopLeft(m_indicator).y
                          << (IsShown(m_indicator) ? " shown" : " hidden") << ", expected " << at.x << "," << at.y;
        return shown;
    }
    // What the stand-in client in the program's process was asked.
    std::optional<fixture::UiaStandInRecord> Record() {
        const HANDLE mapping = OpenFileMappingW(FILE_MAP_READ, FALSE,
                                                fixture::UiaStandInRecordName(m_program->Id()).c_str());
        if (!mapping) return std::nullopt;
        std::optional<fixture::UiaStandInRecord> record;
        if (const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, sizeof(fixture::UiaStandInRecord))) {
            record = *static_cast<const fixture::UiaStandInRecord*>(view);
            UnmapViewOfFile(view);
        }
        CloseHandle(mapping);
        return record;
    }

    std::optional<ChildProcess> m_fixture;
    std::optional<ChildProcess> m_other;
    HWND m_window = nullptr;
    HWND m_foregroundBefore = nullptr;
};

TEST_F(UiaTrackingTest, ACaretReportedOnlyThroughUiAutomationIsFollowedAndGoesWithIt) {
    ASSERT_NO_FATAL_FAILURE(StartFixture());
    ASSERT_TRUE(SetField(FieldWithCaret(400, 300, 18)));
    EXPECT_TRUE(ShownAt(BelowRightOf(400, 300, 18)));
    // Moved: the program raises the text selection event.
    ASSERT_EQ(SendMessageW(m_window, fixture::kUiaCaretAt, MAKEWPARAM(520, 330), 18), 1);
    EXPECT_TRUE(ShownAt(BelowRightOf(520, 330, 18)));
    // The focus goes to an element without text: no caret any more.
    fixture::UiaField noText = FieldWithCaret(520, 330, 18);
    noText.serves = fixture::kUiaServesNoText;
    ASSERT_TRUE(SetField(noText));
    EXPECT_TRUE(WaitUntil([&] { return !IsShown(m_indicator); }));

    // The client was made with short time-outs, and every element it gave was released.
    const std::optional<fixture::UiaStandInRecord> record = Record();
    ASSERT_TRUE(record) << "the stand-in client was never loaded";
    EXPECT_EQ(record->connectionTimeoutMs, 250);
    EXPECT_EQ(record->transactionTimeoutMs, 250);
    EXPECT_TRUE(WaitUntil([&] { return Record() && Record()->objectsAlive == 0; }))
        << Record()->objectsAlive << " elements, patterns or ranges still held";
}

// Which windows are asked through UI Automation: those of the classes known to serve their caret
// only that way, on the events such programs raise; any other window only where a caret event
// found neither a system caret nor a caret object.
TEST_F(UiaTrackingTest, TheRouteIsTakenForKnownClassesAndWhereTheCheaperRoutesFoundNothing) {
    const struct {
        const char* name;
        const wchar_t* className;
        bool caretEvent;  // a caret event is raised too, as some programs do
        bool followed;
    } cases[] = {
        {"Windows Terminal", fixture::kUiaWindowDefaultClass, false, true},
        {"Qt", kQtClass, false, true},
        {"another program, with a caret event", kUnknownClass, true, true},
        {"another program, without", kUnknownClass, false, false},
    };
    int y = 300;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(StartFixture(c.className));
        y += 20;
        ASSERT_TRUE(SetField(FieldWithCaret(450, y, 16)));
        if (c.caretEvent) NotifyWinEvent(EVENT_OBJECT_LOCATIONCHANGE, m_window, OBJID_CARET, CHILDID_SELF);
        if (c.followed) {
            EXPECT_TRUE(ShownAt(BelowRightOf(450, y, 16)));
        } else {
            // A few ticks go by without it showing there.
            EXPECT_FALSE(WaitUntil([&] { return IsShownAt(m_indicator, BelowRightOf(450, y, 16)); }, 1500));
        }
    }

    // A program that serves a caret object is never asked through UI Automation.
    m_fixture->Terminate();
    m_fixture.reset();
    m_other = ChildProcess::Start(testing_support::HostPath(ORVANE_E2E_FIXTURE_CARET_WINDOW), L"300 200 40 20 2 16");
    ASSERT_TRUE(m_other);
    const HWND editor = WaitForWindow(fixture::kCaretWindowClass, m_other->Id());
    ASSERT_TRUE(editor);
    ASSERT_TRUE(WaitUntil([&] { return IsShown(m_indicator); }));
    const std::optional<fixture::UiaStandInRecord> before = Record();
    ASSERT_TRUE(before);
    for (const int x : {40, 80, 120}) {
        SendMessageW(editor, fixture::kCaretShow, fixture::CaretShowWParam(x, 20), fixture::CaretShowLParam(2, 16, false));
        POINT at{x, 20};
        ClientToScreen(editor, &at);
        EXPECT_TRUE(ShownAt({at.x + 2, at.y + 16}));
    }
    EXPECT_EQ(Record()->focusedElementCalls, before->focusedElementCalls);
}

TEST_F(UiaTrackingTest, AnEmptyCaretRangeIsWidenedByACharacterAndNeverTakesTheFieldsRectangle) {
    ASSERT_NO_FATAL_FAILURE(StartFixture());
    // In the middle of a line the caret range has no rectangle: the next character's left edge.
    fixture::UiaField middle = FieldWithCaret(400, 300, 0);
    middle.hasAfter = 1;
    middle.after = {410, 302, 8, 17};
    ASSERT_TRUE(SetField(middle));
    EXPECT_TRUE(ShownAt({411, 319}));
    // At the end of the text: the right edge of the character before it.
    fixture::UiaField end = FieldWithCaret(400, 300, 0);
    end.hasAfter = 0;
    end.before = {430, 310, 9, 17};
    ASSERT_TRUE(SetField(end));
    EXPECT_TRUE(ShownAt({439, 327}));
    // Nothing around it has a rectangle either: no caret.
    fixture::UiaField nothing = FieldWithCaret(400, 300, 0);
    nothing.hasBefore = 0;
    ASSERT_TRUE(SetField(nothing));
    EXPECT_TRUE(WaitUntil([&] { return !IsShown(m_indicator); }));
}

TEST_F(UiaTrackingTest, ASlowOrFailingProgramFreezesNothingAndLeavesNothingAtAStalePlace) {
    ASSERT_NO_FATAL_FAILURE(StartFixture());
    ASSERT_TRUE(SetField(FieldWithCaret(400, 300, 18)));
    ASSERT_TRUE(ShownAt(BelowRightOf(400, 300, 18)));

    const struct {
        const char* name;
        DWORD delayMs;
        int32_t failure;
    } cases[] = {{"slow", 3000, 0}, {"failing", 0, static_cast<int32_t>(E_FAIL)}};
    int y = 300;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        y += 40;
        fixture::UiaField field = FieldWithCaret(480, y, 18);
        field.answerDelayMs = c.delayMs;
        field.failure = c.failure;
        ASSERT_TRUE(SetField(field));
        // The caret it cannot tell about is no longer where the indicator stood: it goes, and
        // never shows at the new place it could not learn.
        EXPECT_TRUE(WaitUntil([&] { return !IsShown(m_indicator); }, 3000));
        EXPECT_FALSE(IsShownAt(m_indicator, BelowRightOf(480, y, 18)));
        // The program goes on answering meanwhile: its tray menu opens.
        ASSERT_TRUE(PostMessageW(m_dialog, TrayCallbackMessage(), 1, WM_RBUTTONUP));
        const HWND menu = WaitForPopupMenu(m_program->Id());
        EXPECT_TRUE(menu) << "the tray menu did not open";
        if (menu) PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
        // The menu took the foreground; the user clicks back into the program.
        ASSERT_TRUE(WaitUntil([&] { return !menu || !IsWindow(menu) || !IsShown(menu); }));
        SetForegroundWindow(m_window);
        ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == m_window; }));
        // Once the program answers again, its caret is followed again.
        field.answerDelayMs = 0;
        field.failure = 0;
        ASSERT_TRUE(SetField(field));
        EXPECT_TRUE(ShownAt(BelowRightOf(480, y, 18)));
    }
}

}  // namespace
}  // namespace e2e
