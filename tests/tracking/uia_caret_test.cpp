// The caret through UI Automation: CUiaCaretClient against the stand-in for the system's client
// (registered in the test prefix) and the fixture window that plays a program serving its caret
// only that way.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <vector>
#include <string>

#include "tests/fixtures/fixture_protocol.h"
#include "tests/tracking/tracking_test_support.h"
#include "tracking/caret_event.h"
#include "tracking/uia_caret.h"

void PrintTo(const CaretAnswer& answer, std::ostream* os) {
    *os << DescribeCaretAnswer(answer.why);
    if (answer.Found())
        *os << " " << answer.rect.left << "," << answer.rect.top << "," << answer.rect.right << "," << answer.rect.bottom;
}

namespace {

using fixture::UiaBox;
using fixture::UiaField;
using tracking_test::FixtureProcess;

// What the stand-in recorded about this process's client, held open for the whole test.
class StandInRecord {
public:
    bool Open() {
        m_mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, fixture::UiaStandInRecordName(GetCurrentProcessId()).c_str());
        if (m_mapping)
            m_view = static_cast<const fixture::UiaStandInRecord*>(
                MapViewOfFile(m_mapping, FILE_MAP_READ, 0, 0, sizeof(fixture::UiaStandInRecord)));
        return m_view != nullptr;
    }
    ~StandInRecord() {
        if (m_view) UnmapViewOfFile(m_view);
        if (m_mapping) CloseHandle(m_mapping);
    }
    const fixture::UiaStandInRecord& operator*() const { return *m_view; }
    const fixture::UiaStandInRecord* operator->() const { return m_view; }

private:
    HANDLE m_mapping = nullptr;
    const fixture::UiaStandInRecord* m_view = nullptr;
};

class UiaCaretTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CoInitialize(nullptr); }
    static void TearDownTestSuite() { CoUninitialize(); }

    // The fixture window of `className` in front, and this thread's client made.
    void Start(const std::wstring& className = fixture::kUiaWindowDefaultClass) {
        m_fixture = FixtureProcess::Start(ORVANE_FIXTURE_UIA_WINDOW, className);
        ASSERT_TRUE(m_fixture) << "cannot start the UI Automation fixture, error " << GetLastError();
        m_window = m_fixture->WaitForWindow(className.c_str());
        ASSERT_TRUE(m_window) << "fixture " << m_fixture->State();
        DWORD_PTR ignored = 0;
        ASSERT_TRUE(SendMessageTimeoutW(m_window, WM_NULL, 0, 0, 0, tracking_test::kDeadlineMs, &ignored));
        ASSERT_TRUE(tracking_test::BringToFront(m_window)) << "in front: " << GetForegroundWindow();
        ASSERT_TRUE(m_client.Client())
            << "no UI Automation client: the test prefix lacks the stand-in (tools/register-uia-standin)";
        ASSERT_TRUE(m_record.Open());
    }
    void SetField(const UiaField& field) {
        ASSERT_TRUE(fixture::SendUiaField(m_window, field, tracking_test::kDeadlineMs));
    }

    std::optional<FixtureProcess> m_fixture;
    HWND m_window = nullptr;
    CUiaCaretClient m_client;
    StandInRecord m_record;
};

// A field whose caret is at 300, 200, 16 pixels high, with a character before it and none after.
UiaField CaretField() {
    UiaField field;
    field.serves = fixture::kUiaServesTextPattern2;
    field.caret = {300, 200, 0, 16};
    field.hasBefore = 1;
    field.before = {292, 200, 8, 16};
    field.hasAfter = 0;
    return field;
}

struct FieldCase {
    const char* name;
    void (*change)(UiaField&);
    CaretAnswer expected;
};

const FieldCase kFieldCases[] = {
    // The caret range, not the selection (the character before), gives the caret.
    {"caret range of TextPattern2", [](UiaField& f) { f.selectsBefore = 1; }, {CaretAnswerWhy::Found, {300, 200, 301, 216}}},
    {"selection of TextPattern alone",
     [](UiaField& f) { f.serves = fixture::kUiaServesTextPattern; },
     {CaretAnswerWhy::Found, {300, 200, 301, 216}}},
    {"first rectangle of a selection",
     [](UiaField& f) {
         f.serves = fixture::kUiaServesTextPattern;
         f.selectsBefore = 1;
     },
     {CaretAnswerWhy::Found, {292, 200, 300, 216}}},
    {"empty caret range: left edge of the next character",
     [](UiaField& f) {
         f.caret = {};
         f.hasAfter = 1;
         f.after = {310, 240, 9, 18};
     },
     {CaretAnswerWhy::Found, {310, 240, 311, 258}}},
    {"empty caret range at the end of the text: right edge of the character before",
     [](UiaField& f) { f.caret = {}; },
     {CaretAnswerWhy::Found, {299, 200, 300, 216}}},
    {"empty caret range and characters without rectangles",
     [](UiaField& f) {
         f.caret = {};
         f.before = {292, 200, 0, 0};
         f.hasAfter = 1;
         f.after = {300, 200, 0, 16};
     },
     {CaretAnswerWhy::NoHeight}},
    {"empty caret range in an empty text",
     [](UiaField& f) {
         f.caret = {};
         f.hasBefore = 0;
     },
     {CaretAnswerWhy::NoHeight}},
    {"caret range of an element without the focus", [](UiaField& f) { f.caretActive = 0; }, {CaretAnswerWhy::NoCaret}},
    {"focused element of another process",
     [](UiaField& f) { f.elementProcessId = GetCurrentProcessId(); },
     {CaretAnswerWhy::OtherProcess}},
    {"focused element without text", [](UiaField& f) { f.serves = fixture::kUiaServesNoText; }, {CaretAnswerWhy::NoTextPattern}},
};

TEST_F(UiaCaretTest, AnswersFromTheFocusedElementsTextAndReleasesEveryElement) {
    ASSERT_NO_FATAL_FAILURE(Start());
    for (const FieldCase& c : kFieldCases) {
        SCOPED_TRACE(c.name);
        UiaField field = CaretField();
        c.change(field);
        ASSERT_NO_FATAL_FAILURE(SetField(field));
        const LONG asked = m_record->focusedElementCalls;
        EXPECT_EQ(m_client.Ask(m_window), c.expected);
        EXPECT_EQ(m_record->focusedElementCalls, asked + 1);
        EXPECT_EQ(m_record->elementsAlive, 0);
        EXPECT_EQ(m_record->objectsAlive, 0) << "patterns, ranges or range arrays not released";
    }
    // The client, made once, lives on for the next question.
    EXPECT_EQ(m_record->clientsAlive, 1);
}

// A window of no known class whose program serves no UI Automation provider: the client's proxy
// element of it serves no text.
TEST_F(UiaCaretTest, OrdinaryWindowServesNoTextPattern) {
    ASSERT_NO_FATAL_FAILURE(Start(L"OrvaneFixturePlainWindow"));
    UiaField field = CaretField();
    field.serves = fixture::kUiaServesNoProvider;
    ASSERT_NO_FATAL_FAILURE(SetField(field));
    EXPECT_EQ(m_client.Ask(m_window), CaretAnswer{CaretAnswerWhy::NoTextPattern});
    EXPECT_EQ(m_record->objectsAlive, 0);
}

// A program that answers late: the client's own time-outs, which this program sets short, end
// the question well before the program answers.
TEST_F(UiaCaretTest, SlowProgramTimesOutWithinTheShortTimeouts) {
    ASSERT_NO_FATAL_FAILURE(Start(L"Qt5152QWindowIcon"));
    EXPECT_EQ(m_record->connectionTimeoutMs, static_cast<LONG>(kUiaConnectionTimeoutMs));
    EXPECT_EQ(m_record->transactionTimeoutMs, static_cast<LONG>(kUiaTransactionTimeoutMs));
    EXPECT_EQ(kUiaConnectionTimeoutMs, 250u);
    UiaField field = CaretField();
    field.answerDelayMs = 4000;
    ASSERT_NO_FATAL_FAILURE(SetField(field));
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(m_client.Ask(m_window), CaretAnswer{CaretAnswerWhy::TimedOut});
    const ULONGLONG took = GetTickCount64() - start;
    EXPECT_LT(took, 6 * kUiaTransactionTimeoutMs) << "ms";
    EXPECT_EQ(m_record->objectsAlive, 0);
    // Answered once the slow answer is over; the field answers at once again.
    ASSERT_NO_FATAL_FAILURE(SetField(CaretField()));
    EXPECT_EQ(m_client.Ask(m_window), (CaretAnswer{CaretAnswerWhy::Found, {300, 200, 301, 216}}));
}

// The tick's question to such a program: the dialog hears of it only when there is news.
TEST_F(UiaCaretTest, TheTicksQuestionTellsTheDialogOnlyWhatIsNews) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(SetField(CaretField()));
    tracking_test::TestWindow dialog = tracking_test::CreateMessageWindow();
    ASSERT_TRUE(dialog.get());
    std::atomic<bool> letGo{false};
    WindowEventCounts counts;
    CCaretReporter reporter(dialog.get(), 3, letGo, counts);
    const auto fact = [&](CaretFactKind kind, ScreenRect rect = {}) {
        CaretFact f;
        f.kind = kind;
        f.generation = 3;
        f.window = reinterpret_cast<WindowId>(m_window);
        if (kind == CaretFactKind::Found) {
            f.route = CaretRoute::UiAutomation;
            f.rect = rect;
        }
        return f;
    };
    const auto foundAt = [&](ScreenRect rect) {
        return std::vector<CaretFact>{fact(CaretFactKind::Asking), fact(CaretFactKind::Found, rect)};
    };
    const auto facts = [&] { return tracking_test::TakeFacts(dialog.get()); };

    reporter.Refresh(m_window, false);
    EXPECT_EQ(facts(), foundAt({300, 200, 301, 216}));
    // Unmoved while the dialog shows it: nothing to tell.
    reporter.Refresh(m_window, true);
    EXPECT_TRUE(facts().empty());
    // The dialog does not show it (it lost it meanwhile): told again.
    reporter.Refresh(m_window, false);
    EXPECT_EQ(facts(), foundAt({300, 200, 301, 216}));
    // Moved.
    UiaField moved = CaretField();
    moved.caret.left = 340;
    ASSERT_NO_FATAL_FAILURE(SetField(moved));
    reporter.Refresh(m_window, true);
    EXPECT_EQ(facts(), foundAt({340, 200, 341, 216}));
    // Gone: the focus is on an element without text.
    moved.serves = fixture::kUiaServesNoText;
    ASSERT_NO_FATAL_FAILURE(SetField(moved));
    reporter.Refresh(m_window, true);
    EXPECT_EQ(facts(), (std::vector<CaretFact>{fact(CaretFactKind::Asking), fact(CaretFactKind::Unanswered)}));
}

}  // namespace
