// Caret window events from a fixture application that serves its caret as an accessible object:
// the object across processes, which facts each event makes the tracking side post, and the
// whole path through a real out-of-context window-event hook. What the facts then do to the
// caret state is the main dialog's (tests/tracking/caret_tracker_test.cpp).
#include <windows.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/fixtures/fixture_protocol.h"
#include "tests/tracking/tracking_test_support.h"
#include "tracking/caret_event.h"
#include "tracking/caret_tracker.h"
#include "tracking/input_method_state.h"
#include "tracking/tracking_messages.h"

// GoogleTest finds this by the argument's type and uses it to print facts in failed comparisons.
// The kind's value indexes the strings, so their order must follow the enumerators of
// CaretFactKind.
void PrintTo(const CaretFact& fact, std::ostream* os) {
    static const char* const kinds[] = {"Asking", "Found", "Unanswered", "Gone", "Moved", "ConsoleCaret"};
    *os << kinds[static_cast<int>(fact.kind)] << "(" << std::hex << fact.window << std::dec;
    // Only a Found fact has its route and rectangle printed, and only a ConsoleCaret its cell,
    // matching what the expected facts below fill in.
    if (fact.kind == CaretFactKind::Found)
        *os << (fact.route == CaretRoute::SystemCaret ? " system " : " object ") << fact.rect.left
            << "," << fact.rect.top << "," << fact.rect.right << "," << fact.rect.bottom;
    if (fact.kind == CaretFactKind::ConsoleCaret) *os << " " << fact.cell.column << "," << fact.cell.row;
    *os << " gen " << fact.generation << ")";
}

namespace {

using tracking_test::BringToFront;
using tracking_test::CreateMessageWindow;
using tracking_test::CreateTestWindow;
using tracking_test::FixtureProcess;
using tracking_test::TakeFacts;
using tracking_test::TestWindow;

// The reporter is built with this number and the expected facts carry it, as does the CaretTracker
// that the nested tests apply them to.
constexpr uint32_t kGeneration = 7;

// Builds an expected fact. The rectangle and route are taken over for Found alone; for other kinds
// they keep their defaults even when passed.
CaretFact Fact(CaretFactKind kind, HWND window, ScreenRect rect = {},
               CaretRoute route = CaretRoute::CaretObject) {
    CaretFact fact;
    fact.kind = kind;
    fact.generation = kGeneration;
    fact.window = reinterpret_cast<WindowId>(window);
    if (kind == CaretFactKind::Found) {
        fact.rect = rect;
        fact.route = route;
    }
    return fact;
}

// Gives each test its own fixture process, whose window is in front, and a message window standing
// in for the main dialog. Tests move the caret with ShowCaret, hand the event to the reporter
// themselves through Handle, and then take what was posted with Facts. No hook is set here, so
// showing a caret posts nothing until Handle is called.
class CaretEventTest : public ::testing::Test {
protected:
    // The accessible objects are reached through COM, which this thread must have initialised.
    // Suites derived from this class inherit the pair.
    static void SetUpTestSuite() { CoInitialize(nullptr); }
    static void TearDownTestSuite() { CoUninitialize(); }

    // The order matters: the windows must exist and the fixture must have finished starting before
    // it is brought to the front, and the reporter needs the dialog window it posts to. A failed
    // ASSERT leaves only this function, so a derived SetUp has to check for it.
    void SetUp() override {
        m_fixture = FixtureProcess::Start(ORVANE_FIXTURE_CARET_WINDOW, L"100 100");
        ASSERT_TRUE(m_fixture) << "cannot start the caret fixture, error " << GetLastError();
        m_top = m_fixture->WaitForWindow(fixture::kCaretWindowClass);
        ASSERT_TRUE(m_top) << "fixture " << m_fixture->State();
        // The field comes right after the window that the wait found.
        ASSERT_TRUE(tracking_test::WaitUntil([&] {
            m_field = FindWindowExW(m_top, nullptr, fixture::kCaretFieldClass, nullptr);
            return m_field != nullptr;
        }));
        // Answered once the fixture's start-up (which takes the foreground) is over: a window
        // brought to the front later stays there.
        DWORD_PTR ignored = 0;
        ASSERT_TRUE(SendMessageTimeoutW(m_top, WM_NULL, 0, 0, 0, tracking_test::kDeadlineMs, &ignored));
        ASSERT_TRUE(BringToFront(m_top)) << "in front: " << GetForegroundWindow();
        m_dialog = CreateMessageWindow();
        ASSERT_TRUE(m_dialog.get());
        m_reporter.emplace(m_dialog.get(), kGeneration, m_letGo, m_counts);
    }

    // Sends the fixture a command and waits for it to be handled, so the new caret state is in
    // place on return. A timeout, a hung fixture and any answer other than 1 all count as failure.
    bool Command(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        DWORD_PTR result = 0;
        return SendMessageTimeoutW(m_top, message, wParam, lParam, SMTO_ABORTIFHUNG,
                                   tracking_test::kDeadlineMs, &result) &&
               result == 1;
    }
    bool ShowCaret(int x, int y, int width, int height, bool inField) {
        return Command(fixture::kCaretShow, fixture::CaretShowWParam(x, y),
                       fixture::CaretShowLParam(width, height, inField));
    }
    // Where the fixture's caret is on the screen, computed from its window's place.
    ScreenRect Expected(int x, int y, int width, int height, bool inField) {
        // The position is in client coordinates of the window that holds the caret, so it has to
        // be converted from that window: the same x and y mean different screen places in the
        // field and the top-level window.
        POINT pos{x, y};
        ClientToScreen(inField ? m_field : m_top, &pos);
        return {pos.x, pos.y, pos.x + width, pos.y + height};
    }
    // What an accessible caret found by a question posts.
    std::vector<CaretFact> Answered(HWND window, ScreenRect rect) {
        // The Asking fact comes before the call into the application, the result after it;
        // comparisons of the whole vector check this order too.
        return {Fact(CaretFactKind::Asking, window), Fact(CaretFactKind::Found, window, rect)};
    }
    std::vector<CaretFact> NotAnswered(HWND window) {
        return {Fact(CaretFactKind::Asking, window), Fact(CaretFactKind::Unanswered, window)};
    }

    // Calls the reporter directly on the test's thread. The defaults describe a window's own
    // caret; tests for other objects and for console carets pass their own ids.
    void Handle(DWORD event, HWND window, LONG idObject = OBJID_CARET,
                LONG idChild = CHILDID_SELF) {
        m_reporter->OnWinEvent(event, window, idObject, idChild);
    }
    // Takes the facts out of the queue, so a second call sees only what was posted since the
    // first.
    std::vector<CaretFact> Facts() { return TakeFacts(m_dialog.get()); }

public:
    // Public because the hook's callback, a free function, reaches the reporter through a pointer
    // to the test.
    std::optional<FixtureProcess> m_fixture;
    HWND m_top = nullptr;
    HWND m_field = nullptr;
    TestWindow m_dialog;
    std::atomic<bool> m_letGo{false};
    WindowEventCounts m_counts;
    // Declared after the dialog window, the flag and the counts it is built with, so that it is
    // destroyed before them. Some tests replace it with emplace to pass a different integrity
    // look-up.
    std::optional<CCaretReporter> m_reporter;
};

// Leaves the reporter out and checks the fixture itself: if its caret object did not cross the
// process border, the failures of the later tests would say nothing about the reporter.
TEST_F(CaretEventTest, AccessibleCaretAcrossProcesses) {
    ASSERT_TRUE(ShowCaret(30, 5, 2, 16, true));
    IAccessible* accessible = nullptr;
    VARIANT child;
    VariantInit(&child);
    ASSERT_EQ(AccessibleObjectFromEvent(m_field, OBJID_CARET, CHILDID_SELF, &accessible, &child),
              S_OK);
    ASSERT_TRUE(accessible);
    long left = 0, top = 0, width = 0, height = 0;
    // The child returned together with the object must be passed along: the pair identifies the
    // caret, not the object alone.
    EXPECT_EQ(accessible->accLocation(&left, &top, &width, &height, child), S_OK);
    const ScreenRect expected = Expected(30, 5, 2, 16, true);
    EXPECT_EQ(left, expected.left);
    EXPECT_EQ(top, expected.top);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 16);
    VARIANT role;
    VariantInit(&role);
    EXPECT_EQ(accessible->get_accRole(child, &role), S_OK);
    EXPECT_EQ(role.lVal, ROLE_SYSTEM_CARET);
    // The reference handed out by AccessibleObjectFromEvent belongs to the caller.
    accessible->Release();
    VariantClear(&child);
}

// Goes from the top-level window to the field and then along it. A location change is a fresh
// question with its own Asking and Found, not an adjustment of the rectangle found before.
TEST_F(CaretEventTest, AnAccessibleCaretIsAskedForAndFoundAtEachMove) {
    ASSERT_TRUE(ShowCaret(40, 20, 1, 18, false));
    Handle(EVENT_OBJECT_SHOW, m_top);
    EXPECT_EQ(Facts(), Answered(m_top, Expected(40, 20, 1, 18, false)));
    ASSERT_TRUE(ShowCaret(5, 3, 2, 16, true));
    Handle(EVENT_OBJECT_SHOW, m_field);
    EXPECT_EQ(Facts(), Answered(m_field, Expected(5, 3, 2, 16, true)));
    for (int x : {6, 50, 150}) {
        ASSERT_TRUE(ShowCaret(x, 3, 2, 16, true));
        Handle(EVENT_OBJECT_LOCATIONCHANGE, m_field);
        EXPECT_EQ(Facts(), Answered(m_field, Expected(x, 3, 2, 16, true))) << "x " << x;
    }
}

TEST_F(CaretEventTest, ADestroyedCaretIsGone) {
    ASSERT_TRUE(ShowCaret(5, 3, 2, 16, true));
    Handle(EVENT_OBJECT_SHOW, m_field);
    // Drops the facts of the show event so that the comparison below sees those of the destroy
    // alone.
    Facts();
    ASSERT_TRUE(Command(fixture::kCaretDestroy));
    Handle(EVENT_OBJECT_DESTROY, m_field);
    // There is no Asking fact: a destroyed caret is reported without a question to the
    // application.
    EXPECT_EQ(Facts(), std::vector<CaretFact>{Fact(CaretFactKind::Gone, m_field)});
}

TEST_F(CaretEventTest, AFailedLocationQueryReportsNoRectangle) {
    ASSERT_TRUE(ShowCaret(60, 10, 2, 16, false));
    Handle(EVENT_OBJECT_SHOW, m_top);
    ASSERT_EQ(Facts(), Answered(m_top, Expected(60, 10, 2, 16, false)));
    // The caret moved into the field: the top-level window's object still answers, but fails to
    // give a location. The previous rectangle is no answer.
    ASSERT_TRUE(ShowCaret(7, 7, 2, 16, true));
    Handle(EVENT_OBJECT_LOCATIONCHANGE, m_top);
    EXPECT_EQ(Facts(), NotAnswered(m_top));
}

// The caret has a width of 2 but a height of 0. The object does answer, yet the result is reported
// as Unanswered rather than as a Found with an empty rectangle.
TEST_F(CaretEventTest, ACaretWithoutHeightIsNoCaret) {
    ASSERT_TRUE(ShowCaret(60, 10, 2, 0, false));
    Handle(EVENT_OBJECT_SHOW, m_top);
    EXPECT_EQ(Facts(), NotAnswered(m_top));
}

// With a system caret each event gives a single Found with the SystemCaret route and no Asking
// before it. The moves cover both windows and both events, since each pair must take the same
// route.
TEST_F(CaretEventTest, SystemCaretIsTakenFromTheSystemWithoutAskingTheApplication) {
    ASSERT_TRUE(Command(fixture::kCaretServeSystemCaret, 1));
    struct Move {
        int x, y;
        bool inField;
        DWORD event;
    };
    for (const Move& m : {Move{40, 20, false, EVENT_OBJECT_SHOW},
                          Move{90, 60, false, EVENT_OBJECT_LOCATIONCHANGE},
                          Move{5, 3, true, EVENT_OBJECT_SHOW},
                          Move{150, 10, true, EVENT_OBJECT_LOCATIONCHANGE}}) {
        ASSERT_TRUE(ShowCaret(m.x, m.y, 2, 16, m.inField));
        const HWND window = m.inField ? m_field : m_top;
        Handle(m.event, window);
        EXPECT_EQ(Facts(), std::vector<CaretFact>{Fact(CaretFactKind::Found, window,
                                                       Expected(m.x, m.y, 2, 16, m.inField),
                                                       CaretRoute::SystemCaret)})
            << m.x << "," << m.y;
    }
    // Starts at a value the test does not expect, so that 0 can only come from the fixture's
    // answer.
    DWORD_PTR requests = 99;
    ASSERT_TRUE(SendMessageTimeoutW(m_top, fixture::kCaretObjectRequests, 0, 0, 0,
                                    tracking_test::kDeadlineMs, &requests));
    EXPECT_EQ(requests, 0u) << "the application was asked for its caret object";
}

// Whether a window may be asked depends on the integrity level of its process compared with this
// one. The levels are faked through a look-up given to the reporter, so the fixture really runs at
// one level throughout and would answer every question; only the reporter's own decision keeps the
// count at 0.
TEST_F(CaretEventTest, AWindowOfAHigherProcessIsNotAskedForItsCaretObject) {
    using namespace integrity;
    struct Case {
        std::optional<IntegrityLevel> fixture;  // this process is at the medium level
        bool asked;
    };
    // Equal and lower levels are asked, and so is a process whose level is unknown. Anything above
    // medium is not, beginning with the step just over it, kMediumPlus.
    const Case cases[] = {{kMedium, true}, {kLow, true}, {std::nullopt, true},
                          {kMediumPlus, false}, {kHigh, false}, {kSystem, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fixture at " << std::hex << c.fixture.value_or(0xFFFFFFFF));
        tracking_test::SetFakeIntegrity(m_fixture->Id(), c.fixture);
        // Replaces the reporter of SetUp, which was built without the fake look-up.
        m_reporter.emplace(m_dialog.get(), kGeneration, m_letGo, m_counts, tracking_test::FakeIntegrityLevel);
        // Needed from the second case on, because each case ends with the fixture serving a system
        // caret, for which no question would be asked.
        ASSERT_TRUE(Command(fixture::kCaretServeSystemCaret, 0));
        // The fixture's count runs on from case to case, so each case is judged by the difference.
        const LRESULT before = SendMessageW(m_top, fixture::kCaretObjectRequests, 0, 0);
        ASSERT_TRUE(ShowCaret(40, 20, 1, 18, false));
        Handle(EVENT_OBJECT_SHOW, m_top);
        ASSERT_TRUE(ShowCaret(8, 3, 2, 16, true));
        Handle(EVENT_OBJECT_LOCATIONCHANGE, m_field);
        // A direct question has to obey the same rule as one set off by an event.
        m_reporter->AskFor(m_field, CHILDID_SELF);
        const std::vector<CaretFact> facts = Facts();
        const LRESULT requests = SendMessageW(m_top, fixture::kCaretObjectRequests, 0, 0) - before;
        if (c.asked) {
            // One request for each of the show, the location change and the direct question.
            EXPECT_EQ(requests, 3);
            std::vector<CaretFact> expected = Answered(m_top, Expected(40, 20, 1, 18, false));
            // The field was asked about twice, by the location change and by AskFor, so its pair
            // of facts is expected twice.
            for (int i = 0; i < 2; ++i)
                for (const CaretFact& fact : Answered(m_field, Expected(8, 3, 2, 16, true))) expected.push_back(fact);
            EXPECT_EQ(facts, expected);
        } else {
            // Each question ends at once, as one the application did not answer.
            EXPECT_EQ(requests, 0) << "privilege isolation would have refused these";
            std::vector<CaretFact> expected = NotAnswered(m_top);
            for (int i = 0; i < 2; ++i)
                for (const CaretFact& fact : NotAnswered(m_field)) expected.push_back(fact);
            EXPECT_EQ(facts, expected);
        }
        // A system caret works across integrity levels: it is followed whatever the level.
        ASSERT_TRUE(Command(fixture::kCaretServeSystemCaret, 1));
        // The caret object stays out of bounds for the higher levels, but this route does not use
        // it, so the same Found is expected in all six cases.
        ASSERT_TRUE(ShowCaret(30, 4, 2, 16, true));
        Handle(EVENT_OBJECT_SHOW, m_field);
        EXPECT_EQ(Facts(), std::vector<CaretFact>{Fact(CaretFactKind::Found, m_field, Expected(30, 4, 2, 16, true),
                                                       CaretRoute::SystemCaret)});
    }
}

TEST_F(CaretEventTest, AnApplicationSlowToGiveItsCaretObjectIsGivenUpOn) {
    ASSERT_TRUE(ShowCaret(40, 20, 1, 18, false));
    // Delays the handing out of the object itself; the nested tests further down delay the
    // location query instead.
    ASSERT_TRUE(Command(fixture::kCaretSlowAnswers, 2000, fixture::kSlowObject));
    // It would answer after two seconds; the question ends long before.
    Handle(EVENT_OBJECT_SHOW, m_top);
    EXPECT_EQ(Facts(), NotAnswered(m_top));
    // Once it answers in time again, its caret is found again.
    ASSERT_TRUE(Command(fixture::kCaretSlowAnswers, 0, fixture::kSlowObject));
    Handle(EVENT_OBJECT_SHOW, m_top);
    EXPECT_EQ(Facts(), Answered(m_top, Expected(40, 20, 1, 18, false)));
}

// An event and an object id that together must have no effect on the caret facts. The name only
// labels the case in the test output.
struct IgnoredCase {
    const char* name;
    DWORD event;
    LONG idObject;
};

// Without this GoogleTest would print the raw bytes of the structure as the parameter.
void PrintTo(const IgnoredCase& c, std::ostream* os) { *os << c.name; }

class IgnoredEventTest : public CaretEventTest,
                         public ::testing::WithParamInterface<IgnoredCase> {};

// The caret is really shown and its window is in front, so the event and object id are the only
// reason left for nothing to be posted.
TEST_P(IgnoredEventTest, PostsNothing) {
    ASSERT_TRUE(ShowCaret(5, 3, 2, 16, false));
    Handle(GetParam().event, m_top, GetParam().idObject);
    EXPECT_TRUE(Facts().empty());
}

// Several cases differ from a handled event in one respect only: a location change counts for
// OBJID_CARET but not for the client area or the pointer, and OBJID_CARET counts when shown but
// not when hidden or created.
INSTANTIATE_TEST_SUITE_P(
    Events, IgnoredEventTest,
    ::testing::Values(IgnoredCase{"caret hidden", EVENT_OBJECT_HIDE, OBJID_CARET},
                      IgnoredCase{"caret created", EVENT_OBJECT_CREATE, OBJID_CARET},
                      IgnoredCase{"caret focus", EVENT_OBJECT_FOCUS, OBJID_CARET},
                      IgnoredCase{"focus in a window with carets of its own", EVENT_OBJECT_FOCUS, OBJID_CLIENT},
                      IgnoredCase{"text selected in such a window", EVENT_OBJECT_TEXTSELECTIONCHANGED, OBJID_CLIENT},
                      IgnoredCase{"window shown", EVENT_OBJECT_SHOW, OBJID_WINDOW},
                      IgnoredCase{"client moved", EVENT_OBJECT_LOCATIONCHANGE, OBJID_CLIENT},
                      IgnoredCase{"window destroyed", EVENT_OBJECT_DESTROY, OBJID_WINDOW},
                      IgnoredCase{"pointer moved", EVENT_OBJECT_LOCATIONCHANGE, OBJID_CURSOR}));

// Moves of a window are told through the shared counts instead of a fact. Exactly one step is
// expected for one event, and nothing in the dialog's queue.
TEST_F(CaretEventTest, AWindowThatMovesIsCountedAndPostsNothing) {
    const unsigned before = m_counts.moves;
    Handle(EVENT_OBJECT_LOCATIONCHANGE, m_top, OBJID_WINDOW);
    EXPECT_EQ(m_counts.moves, before + 1);
    EXPECT_TRUE(Facts().empty());
}

// The caret is shown in the fixture while a window of this process is in front. Every kind of
// event handled is tried, a destroy and a console caret included, since none may report a caret of
// a background window.
TEST_F(CaretEventTest, CaretOfAWindowNotInFrontIsIgnored) {
    ASSERT_TRUE(ShowCaret(5, 3, 2, 16, true));
    TestWindow front = CreateTestWindow(L"OrvaneTrackingTop", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                        {500, 400, 700, 500});
    ASSERT_TRUE(BringToFront(front.get()));
    for (DWORD event : {EVENT_OBJECT_SHOW, EVENT_OBJECT_LOCATIONCHANGE, EVENT_OBJECT_DESTROY}) {
        Handle(event, m_field);
        Handle(event, m_top);
    }
    // The child id packs the cell, row in the high word and column in the low one: 5 << 16 | 10 is
    // column 10, row 5.
    Handle(EVENT_CONSOLE_CARET, m_top, 0, 5 << 16 | 10);
    EXPECT_TRUE(Facts().empty());
}

TEST_F(CaretEventTest, EventsOfWindowsThatAreGoneAreIgnored) {
    HWND gone = nullptr;
    {
        // The window lives only to the end of this block; afterwards gone is a handle to a window
        // that no longer exists.
        TestWindow closed = CreateTestWindow(L"OrvaneTrackingTop", WS_OVERLAPPEDWINDOW, {0, 0, 9, 9});
        gone = closed.get();
    }
    Handle(EVENT_OBJECT_DESTROY, gone);
    Handle(EVENT_OBJECT_SHOW, nullptr);
    EXPECT_TRUE(Facts().empty());
}

// The flag is set after the reporter was built with it, so the reporter has to look at its current
// value with each event and also when asked directly.
TEST_F(CaretEventTest, AReporterLetGoOfAsksAndPostsNothing) {
    ASSERT_TRUE(ShowCaret(5, 3, 2, 16, false));
    m_letGo = true;
    Handle(EVENT_OBJECT_SHOW, m_top);
    Handle(EVENT_OBJECT_DESTROY, m_top);
    Handle(EVENT_CONSOLE_CARET, m_top, 0, 5 << 16 | 10);
    m_reporter->AskFor(m_top, CHILDID_SELF);
    EXPECT_TRUE(Facts().empty());
    // An empty queue alone would not show that the application was left in peace; the fixture's
    // own count does.
    EXPECT_EQ(SendMessageW(m_top, fixture::kCaretObjectRequests, 0, 0), 0);
}

TEST_F(CaretEventTest, AWindowWithoutAnAccessibleCaretIsNotAnswered) {
    // A plain window: the system serves no caret object for it (Wine answers E_NOTIMPL).
    TestWindow plain = CreateTestWindow(L"OrvaneTrackingTop", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                        {500, 400, 700, 500});
    // Without being in front the window would be ignored altogether, and the Asking and Unanswered
    // facts expected here would not come.
    ASSERT_TRUE(BringToFront(plain.get()));
    Handle(EVENT_OBJECT_SHOW, plain.get());
    EXPECT_EQ(Facts(), NotAnswered(plain.get()));
}

// Column and row are signed 16-bit halves of the child id. 0x0003FFFE has the low word 0xFFFE,
// column -2, and the high word 3, row 3; 0xFFFF0004 gives column 4 and row -1. Such negative cells
// are passed on unchanged, not clamped or dropped.
TEST_F(CaretEventTest, ConsoleCaretCellIsPostedAsIs) {
    struct Case {
        LONG childId;
        ConsoleCell cell;
    };
    const Case cases[] = {{5 << 16 | 10, {10, 5}},
                          {static_cast<LONG>(0x0003FFFE), {-2, 3}},
                          {static_cast<LONG>(0xFFFF0004), {4, -1}}};
    for (const Case& c : cases) {
        // The object id carries console caret flags and does not matter.
        Handle(EVENT_CONSOLE_CARET, m_top, CONSOLE_CARET_VISIBLE, c.childId);
        CaretFact expected = Fact(CaretFactKind::ConsoleCaret, m_top);
        expected.cell = c.cell;
        EXPECT_EQ(Facts(), std::vector<CaretFact>{expected});
    }
}

// Starts the fixture with a caret given on its command line: the last four numbers are the
// position 12, 4 and the size 2 by 16 checked below. It uses no reporter and does not need the
// window in front, so it does without CaretEventTest and initialises COM itself.
TEST(CaretWindowFixtureTest, ShowsACaretFromTheStartWhenAsked) {
    CoInitialize(nullptr);
    {
        // The inner block makes the process object and everything else in it go before
        // CoUninitialize is called.
        auto process = FixtureProcess::Start(ORVANE_FIXTURE_CARET_WINDOW, L"300 200 12 4 2 16");
        ASSERT_TRUE(process);
        const HWND top = process->WaitForWindow(fixture::kCaretWindowClass);
        ASSERT_TRUE(top);
        HWND field = nullptr;
        ASSERT_TRUE(tracking_test::WaitUntil([&] {
            // Set to 0 in every round, so a request that times out reads as no holder yet and the
            // wait goes on.
            DWORD_PTR holder = 0;
            SendMessageTimeoutW(top, fixture::kCaretHolder, 0, 0, SMTO_ABORTIFHUNG,
                                tracking_test::kDeadlineMs, &holder);
            field = reinterpret_cast<HWND>(holder);
            return field != nullptr;
        }));
        IAccessible* accessible = nullptr;
        VARIANT child;
        VariantInit(&child);
        ASSERT_EQ(AccessibleObjectFromEvent(field, OBJID_CARET, CHILDID_SELF, &accessible, &child),
                  S_OK);
        long left = 0, caretTop = 0, width = 0, height = 0;
        EXPECT_EQ(accessible->accLocation(&left, &caretTop, &width, &height, child), S_OK);
        POINT pos{12, 4};
        ClientToScreen(field, &pos);
        EXPECT_EQ(left, pos.x);
        EXPECT_EQ(caretTop, pos.y);
        EXPECT_EQ(width, 2);
        EXPECT_EQ(height, 16);
        accessible->Release();
        VariantClear(&child);
    }
    CoUninitialize();
}

// The real path: the fixture raises the events, an out-of-context hook delivers them here.
CaretEventTest* g_hooked = nullptr;

// A window-event callback gets no pointer of the caller's, which is why the running test is kept
// in a global.
void CALLBACK ForwardToTest(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG idObject, LONG idChild,
                            DWORD, DWORD) {
    if (g_hooked) g_hooked->m_reporter->OnWinEvent(event, hwnd, idObject, idChild);
}

// Puts a real hook in front of the reporter instead of calls to Handle. Out-of-context events
// reach the thread that set the hook only while it takes messages, so the facts have to be waited
// for rather than read straight after ShowCaret.
class HookedCaretEventTest : public CaretEventTest {
protected:
    void SetUp() override {
        CaretEventTest::SetUp();
        // A failed ASSERT in the base class returns only from there; without this check the hook
        // would be set with no reporter behind it.
        if (HasFatalFailure()) return;
        g_hooked = this;
        // The range runs from the console caret event up to location changes and so includes the
        // show, hide and destroy of objects. With process and thread 0 it hears every process on
        // the desktop; the flag leaves out this one, whose own windows would add events.
        m_hook.reset(SetWinEventHook(EVENT_CONSOLE_CARET, EVENT_OBJECT_LOCATIONCHANGE, nullptr,
                                     ForwardToTest, 0, 0,
                                     WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS));
        ASSERT_TRUE(m_hook);
    }
    void TearDown() override {
        // The hook goes first, so that no event can arrive for a test that is being taken down;
        // the reporter is a member and still exists at this point.
        m_hook.reset();
        g_hooked = nullptr;
    }

    // The next fact of `kind`, the others before it dropped.
    std::optional<CaretFact> WaitFor(CaretFactKind kind) {
        // Ends with an empty optional when no further fact comes, which then fails the caller's
        // comparison or assertion. Dropping the others lets a test name Found without listing the
        // Asking before it.
        for (;;) {
            const auto fact = tracking_test::WaitForFact(m_dialog.get());
            if (!fact || fact->kind == kind) return fact;
        }
    }

    UniqueWinEventHook m_hook;
};

TEST_F(HookedCaretEventTest, FollowsTheFixturesCaret) {
    ASSERT_TRUE(ShowCaret(10, 4, 2, 16, true));
    EXPECT_EQ(WaitFor(CaretFactKind::Found), Fact(CaretFactKind::Found, m_field, Expected(10, 4, 2, 16, true)));
    // Five moves, to x 20, 60, 100, 140 and 180. Each is waited for before the next, so every
    // position must be reported and not just the last.
    for (int x = 20; x <= 180; x += 40) {
        ASSERT_TRUE(ShowCaret(x, 4, 2, 16, true));
        EXPECT_EQ(WaitFor(CaretFactKind::Found), Fact(CaretFactKind::Found, m_field, Expected(x, 4, 2, 16, true)))
            << "x " << x;
    }
    ASSERT_TRUE(Command(fixture::kCaretDestroy));
    EXPECT_EQ(WaitFor(CaretFactKind::Gone), Fact(CaretFactKind::Gone, m_field));
}

TEST_F(HookedCaretEventTest, AHiddenCaretIsNotGone) {
    ASSERT_TRUE(ShowCaret(10, 4, 2, 16, false));
    ASSERT_TRUE(WaitFor(CaretFactKind::Found));
    ASSERT_TRUE(Command(fixture::kCaretHide));
    // A later move is still reported: the hide event did nothing in between.
    ASSERT_TRUE(ShowCaret(30, 4, 2, 16, false));
    // Takes the very next fact without skipping any: a Gone posted for the hide would turn up
    // here, whereas WaitFor would silently drop it.
    const auto asking = tracking_test::WaitForFact(m_dialog.get());
    ASSERT_TRUE(asking);
    EXPECT_EQ(asking->kind, CaretFactKind::Asking);
    EXPECT_EQ(WaitFor(CaretFactKind::Found), Fact(CaretFactKind::Found, m_top, Expected(30, 4, 2, 16, false)));
}

TEST_F(HookedCaretEventTest, TimeFromCaretMoveToFact) {
    // Figures for the eye, not a pass mark: Wine's cross-process COM dominates.
    ASSERT_TRUE(ShowCaret(10, 4, 2, 16, true));
    ASSERT_TRUE(WaitFor(CaretFactKind::Found));
    std::vector<double> ms;
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    for (int i = 0; i < 40; ++i) {
        LARGE_INTEGER start, end;
        QueryPerformanceCounter(&start);
        // Alternates between x 10 and x 60. The time measured includes the command to the fixture,
        // the event's delivery, the question and the posted fact.
        ASSERT_TRUE(ShowCaret(10 + (i % 2) * 50, 4, 2, 16, true));
        ASSERT_TRUE(WaitFor(CaretFactKind::Found));
        QueryPerformanceCounter(&end);
        ms.push_back(1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) /
                     static_cast<double>(frequency.QuadPart));
    }
    // Of 40 sorted values the median is taken at index 20 and the 99th percentile at 40 * 99 / 100
    // = 39, which is simply the slowest one.
    std::sort(ms.begin(), ms.end());
    std::printf("caret move to its fact: median %.2f ms, 99th percentile %.2f ms (%zu moves)\n",
                ms[ms.size() / 2], ms[ms.size() * 99 / 100], ms.size());
}

// A question to the caret object is a call into the fixture that waits while this thread still
// takes the messages other threads send it, as every cross-process COM call from a window thread
// does; that is how the hook's next call can arrive in the middle of a question. Here the fixture
// takes its time to answer, and a message sent from another thread as soon as the fixture says
// its slow answer has begun stands in for the hook's next call. The facts are then applied to the
// caret state as the main dialog applies them.
class NestedCaretEventTest : public CaretEventTest {
protected:
    // The message the helper thread sends to the nester window; its handling runs the stored
    // function.
    static constexpr UINT kRunInside = WM_APP + 50;

    void SetUp() override {
        CaretEventTest::SetUp();
        if (HasFatalFailure()) return;
        WNDCLASSW wc{};
        wc.lpfnWndProc = NesterProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"OrvaneNester";
        RegisterClassW(&wc);  // fails harmlessly when a previous test registered it
        m_nester = TestWindow(CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                              nullptr, wc.hInstance, nullptr));
        ASSERT_TRUE(m_nester.get());
        // An auto-reset event, found by both processes through a name made from the fixture's
        // process id. It begins unsignalled, so the sender waits until an answer has really begun.
        m_slowAnswer.reset(CreateEventW(nullptr, FALSE, FALSE,
                                        fixture::SlowAnswerEventName(m_fixture->Id()).c_str()));
        ASSERT_TRUE(m_slowAnswer);
        // Static members outlive the test object, so a true left by the previous test would hide a
        // message that never ran.
        s_ran = false;
        // The same place that Applied starts the caret state from.
        ASSERT_TRUE(ShowCaret(60, 10, 2, 16, false));
    }
    void TearDown() override {
        for (LPARAM which : {fixture::kSlowLocation, fixture::kSlowObject})
            Command(fixture::kCaretSlowAnswers, 0, which);
    }

    // Handles a move of the fixture's caret and runs `inside` from within its question, while
    // the fixture is slow to give the object's location.
    void MoveWith(std::function<void()> inside) {
        // Delaying the location by 300 ms keeps the question open long enough for the message from
        // the other thread to come in. The object itself is handed out without this delay.
        ASSERT_TRUE(Command(fixture::kCaretSlowAnswers, 300, fixture::kSlowLocation));
        s_inside = std::move(inside);
        // The message has to come from another thread: this one is about to block inside Handle,
        // and only a sent message is taken during that wait. The stored function nevertheless runs
        // on this thread, nested in the question.
        std::thread sender([&] {
            if (WaitForSingleObject(m_slowAnswer.get(), tracking_test::kDeadlineMs) == WAIT_OBJECT_0)
                SendMessageW(m_nester.get(), kRunInside, 0, 0);
        });
        // Returns only when the outer question is over, with the nested events already handled in
        // between.
        Handle(EVENT_OBJECT_LOCATIONCHANGE, m_top);
        sender.join();
        ASSERT_TRUE(s_ran) << "the message sent during the question's wait was not taken in it";
    }

    // The facts posted, applied to a caret state that showed the caret at its first place.
    CaretTracker Applied(CaretActions* last = nullptr) {
        // Starts from a caret that is shown, so a test can tell a caret that was lost from one
        // never found, and then applies the posted facts in their order. With last given, only the
        // actions of the final fact are kept; those of earlier facts are overwritten.
        CaretTracker tracker(kGeneration);
        CaretFact first = Fact(CaretFactKind::Found, m_top, Expected(60, 10, 2, 16, false), CaretRoute::SystemCaret);
        tracker.Apply(first, reinterpret_cast<WindowId>(m_top));
        for (const CaretFact& fact : Facts()) {
            const CaretActions actions = tracker.Apply(fact, reinterpret_cast<WindowId>(m_top));
            if (last) *last = actions;
        }
        return tracker;
    }

    // Runs on the test's thread, called by the system while Handle waits for the fixture.
    static LRESULT CALLBACK NesterProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg == kRunInside) {
            s_ran = true;
            s_inside();
            return 0;
        }
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }

    TestWindow m_nester;
    UniqueKernelHandle m_slowAnswer;
    // Static because the window procedure has no test object to ask.
    static inline std::function<void()> s_inside;
    static inline bool s_ran = false;
};

TEST_F(NestedCaretEventTest, AMoveDuringTheQuestionIsToldAndAskedAgainAfterIt) {
    MoveWith([&] { Handle(EVENT_OBJECT_LOCATIONCHANGE, m_top); });
    CaretActions last;
    const CaretTracker tracker = Applied(&last);
    // The answer of the running question is out of date; the move is asked for again.
    ASSERT_TRUE(last.askAgain);
    EXPECT_EQ(last.askAgain->window, reinterpret_cast<WindowId>(m_top));
    // The place just received may describe the caret before the move, so the indicator is not put
    // there.
    EXPECT_FALSE(last.place);
    EXPECT_TRUE(tracker.Shown());
}

TEST_F(NestedCaretEventTest, ADestroyDuringTheQuestionLeavesTheCaretLost) {
    MoveWith([&] { Handle(EVENT_OBJECT_DESTROY, m_top); });
    CaretActions last;
    const CaretTracker tracker = Applied(&last);
    // The caret went while its place was asked for: that place is out of date.
    EXPECT_FALSE(last.place);
    // The answer arrives after the destroy and must not bring the caret back.
    EXPECT_FALSE(tracker.Shown());
}

// The move alone would have led to another question, as in the test before last; the destroy after
// it has to cancel that as well.
TEST_F(NestedCaretEventTest, AMoveThenADestroyDuringTheQuestionLeaveTheCaretLost) {
    MoveWith([&] {
        Handle(EVENT_OBJECT_LOCATIONCHANGE, m_top);
        Handle(EVENT_OBJECT_DESTROY, m_top);
    });
    CaretActions last;
    const CaretTracker tracker = Applied(&last);
    // Neither a placement nor a repeated question may follow from the late answer.
    EXPECT_EQ(last, CaretActions{});
    EXPECT_FALSE(tracker.Shown());
}

TEST_F(NestedCaretEventTest, AMoveThenAConsoleCaretDuringTheQuestionPlaceOnlyTheConsole) {
    MoveWith([&] {
        Handle(EVENT_OBJECT_LOCATIONCHANGE, m_top);
        Handle(EVENT_CONSOLE_CARET, m_top, 0, 5 << 16 | 10);
    });
    CaretActions last;
    const CaretTracker tracker = Applied(&last);
    // These are the actions of the final fact, the outdated answer. The console caret was placed
    // by an earlier one, which is why the state still counts as shown.
    EXPECT_EQ(last, CaretActions{});
    EXPECT_TRUE(tracker.Shown());
}

// The input method's mode, read from the default IME window of the focused window's thread.
class InputModeTest : public CaretEventTest {
protected:
    // Takes only the input mode messages from the dialog's queue; any caret facts stay there for
    // Facts.
    std::vector<InputModeFact> Modes() {
        std::vector<InputModeFact> modes;
        MSG msg{};
        while (PeekMessageW(&msg, m_dialog.get(), UM_INPUT_MODE, UM_INPUT_MODE, PM_REMOVE))
            modes.push_back(UnpackInputModeFact(msg.wParam, msg.lParam));
        return modes;
    }
    // The expected fact names the field that was asked about, not the input method's window that
    // gave the answer.
    InputModeFact Mode(InputMode mode) {
        return {kGeneration, reinterpret_cast<WindowId>(m_field), mode};
    }
};

TEST_F(InputModeTest, TheModeIsReadWhenAskedAndAgainOnTheInputMethodsEvents) {
    using L = InputMethodLanguage;
    // Japanese 0x9 and 0xB differ only in bit 0x2, which turns Hiragana into Katakana, and a
    // closed input method gives Latin whatever the bits. For Chinese and Korean bit 0x1 decides.
    // Neighbouring rows have different modes, since a repeated mode would post no fact.
    const struct {
        L language;
        bool open;
        uint32_t conversion;
        InputMode mode;
    } cases[] = {
        {L::Japanese, true, 0x9, InputMode::Hiragana},  {L::Japanese, true, 0xB, InputMode::Katakana},
        {L::Japanese, false, 0x9, InputMode::Latin},    {L::Chinese, true, 0x1, InputMode::Chinese},
        {L::Chinese, true, 0x0, InputMode::English},    {L::Korean, true, 0x1, InputMode::Hangul},
        {L::Korean, true, 0x0, InputMode::Latin},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.language) << " open " << c.open << " bits " << c.conversion);
        // Changes the fixture's answer without raising an event, so the reporter learns of it only
        // by asking.
        ASSERT_TRUE(Command(fixture::kCaretInputMethod, c.open, static_cast<LPARAM>(c.conversion)));
        m_reporter->AskInputMode(m_field, c.language);
        EXPECT_EQ(Modes(), std::vector<InputModeFact>{Mode(c.mode)});
    }
    // The same answer again is no news.
    m_reporter->AskInputMode(m_field, cases[0].language);
    // Drops whatever the first question posted; only the silence after the second, with nothing
    // changed in between, is under test.
    Modes();
    m_reporter->AskInputMode(m_field, cases[0].language);
    EXPECT_TRUE(Modes().empty());
    // Followed: the input method's change event reads it again without being asked.
    m_reporter->AskInputMode(m_field, L::Japanese);
    Modes();
    // Switches to Katakana unnoticed; the fact expected below can come only from handling the
    // event.
    ASSERT_TRUE(Command(fixture::kCaretInputMethod, 1, 0xB));
    // The event names the default IME window of the field's thread, not the field, so the reporter
    // has to connect the two itself.
    Handle(kEventImeChange, DefaultImeWindowOf(m_field), OBJID_CLIENT);
    EXPECT_EQ(Modes(), std::vector<InputModeFact>{Mode(InputMode::Katakana)});
    // Not followed any more: the event reads nothing.
    m_reporter->AskInputMode(nullptr, L::None);
    Handle(kEventImeChange, DefaultImeWindowOf(m_field), OBJID_CLIENT);
    EXPECT_TRUE(Modes().empty());
}

// The reporter must not hang on an input method that is busy. The fixture takes three seconds, and
// the question has to end by its own time-out.
TEST_F(InputModeTest, AnInputMethodThatDoesNotAnswerGivesNoModeAtOnce) {
    ASSERT_TRUE(Command(fixture::kCaretInputMethod, 1, 0x9));
    ASSERT_TRUE(Command(fixture::kCaretSlowAnswers, 3000, fixture::kSlowInputMethod));
    const ULONGLONG start = GetTickCount64();
    m_reporter->AskInputMode(m_field, InputMethodLanguage::Japanese);
    // Several times the time-out, far below the input method's delay.
    EXPECT_LT(GetTickCount64() - start, 10 * kInputMethodAnswerMs + 500);
    // The failure is itself reported, as the mode None, so the dialog is told that the mode is
    // unknown instead of hearing nothing.
    EXPECT_EQ(Modes(), std::vector<InputModeFact>{Mode(InputMode::None)});
}

}  // namespace
