// Caret window events from a fixture application that serves its caret as an accessible object:
// the object across processes, what each event does to the caret state and which message it
// posts, and the whole path through a real out-of-context window-event hook.
#include <windows.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tracking/tracking_messages.h"
#include "tests/fixtures/fixture_protocol.h"
#include "tests/tracking/tracking_test_support.h"
#include "tracking/caret_event.h"
#include "tracking/caret_message.h"
#include "tracking/watcher_thread.h"

namespace {

using tracking_test::BringToFront;
using tracking_test::CreateMessageWindow;
using tracking_test::CreateTestWindow;
using tracking_test::FixtureProcess;
using tracking_test::TakeMessage;
using tracking_test::TestWindow;
using tracking_test::WaitForMessage;

class CaretEventTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CoInitialize(nullptr); }
    static void TearDownTestSuite() { CoUninitialize(); }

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
        ASSERT_TRUE(BringToFront(m_top)) << "in front: " << GetForegroundWindow();
        m_dialog = CreateMessageWindow();
        ASSERT_TRUE(m_dialog.get());
        m_state.m_cs.Init();
        m_caretEvent.reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
        m_target = {&m_state, m_caretEvent.get(), m_dialog.get()};
    }
    void TearDown() override {
        m_caret.Release();
        m_state.m_cs.Term();
    }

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
        POINT pos{x, y};
        ClientToScreen(inField ? m_field : m_top, &pos);
        return {pos.x, pos.y, pos.x + width, pos.y + height};
    }

    void Handle(DWORD event, HWND window, LONG idObject = OBJID_CARET,
                LONG idChild = CHILDID_SELF) {
        HandleCaretWinEvent(m_caret, &m_target, event, window, idObject, idChild);
    }
    std::optional<ScreenRect> PostedRect() {
        MSG msg{};
        if (!TakeMessage(m_dialog.get(), UM_CARET_RECT, &msg)) return std::nullopt;
        return UnpackCaretRect(msg.wParam, msg.lParam);
    }
    bool NothingPosted() {
        MSG msg{};
        return !PeekMessageW(&msg, m_dialog.get(), 0, 0, PM_NOREMOVE);
    }
    bool CaretEventSignalled() {
        return WaitForSingleObject(m_caretEvent.get(), 0) == WAIT_OBJECT_0;
    }

public:
    std::optional<FixtureProcess> m_fixture;
    HWND m_top = nullptr;
    HWND m_field = nullptr;
    TestWindow m_dialog;
    CCaretState m_state;
    UniqueKernelHandle m_caretEvent;
    CaretEventTarget m_target;
    CCaretAccessible m_caret;
};

TEST_F(CaretEventTest, AccessibleCaretAcrossProcesses) {
    ASSERT_TRUE(ShowCaret(30, 5, 2, 16, true));
    IAccessible* accessible = nullptr;
    VARIANT child;
    VariantInit(&child);
    ASSERT_EQ(AccessibleObjectFromEvent(m_field, OBJID_CARET, CHILDID_SELF, &accessible, &child),
              S_OK);
    ASSERT_TRUE(accessible);
    long left = 0, top = 0, width = 0, height = 0;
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
    accessible->Release();
    VariantClear(&child);
}

TEST_F(CaretEventTest, ShownCaretIsPostedWithItsScreenRectangle) {
    ASSERT_TRUE(ShowCaret(40, 20, 1, 18, false));
    Handle(EVENT_OBJECT_SHOW, m_top);
    EXPECT_EQ(PostedRect(), Expected(40, 20, 1, 18, false));
    EXPECT_TRUE(m_state.IsCaretShown());
    EXPECT_EQ(m_state.CaretWindow(), m_top);
}

TEST_F(CaretEventTest, MovedCaretInAFieldOfTheForegroundWindow) {
    ASSERT_TRUE(ShowCaret(5, 3, 2, 16, true));
    Handle(EVENT_OBJECT_SHOW, m_field);
    EXPECT_EQ(PostedRect(), Expected(5, 3, 2, 16, true));
    for (int x : {6, 50, 150}) {
        ASSERT_TRUE(ShowCaret(x, 3, 2, 16, true));
        Handle(EVENT_OBJECT_LOCATIONCHANGE, m_field);
        EXPECT_EQ(PostedRect(), Expected(x, 3, 2, 16, true)) << "x " << x;
    }
    EXPECT_EQ(m_state.CaretWindow(), m_field);
}

TEST_F(CaretEventTest, DestroyedCaretIsALossWithoutAMessage) {
    ASSERT_TRUE(ShowCaret(5, 3, 2, 16, true));
    Handle(EVENT_OBJECT_SHOW, m_field);
    ASSERT_TRUE(PostedRect());
    ASSERT_TRUE(Command(fixture::kCaretDestroy));
    Handle(EVENT_OBJECT_DESTROY, m_field);
    EXPECT_FALSE(m_state.IsCaretShown());
    EXPECT_EQ(m_state.CaretWindow(), m_field);
    EXPECT_TRUE(CaretEventSignalled());
    EXPECT_TRUE(NothingPosted());
}

TEST_F(CaretEventTest, FailedLocationQueryPostsThePreviousRectangle) {
    ASSERT_TRUE(ShowCaret(60, 10, 2, 16, false));
    Handle(EVENT_OBJECT_SHOW, m_top);
    const auto first = PostedRect();
    ASSERT_TRUE(first);
    // The caret moved into the field: the top-level window's object still answers, but has no
    // location to give.
    ASSERT_TRUE(ShowCaret(7, 7, 2, 16, true));
    Handle(EVENT_OBJECT_LOCATIONCHANGE, m_top);
    EXPECT_EQ(PostedRect(), first);
}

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
        Handle(m.event, m.inField ? m_field : m_top);
        EXPECT_EQ(PostedRect(), Expected(m.x, m.y, 2, 16, m.inField)) << m.x << "," << m.y;
        EXPECT_EQ(m_state.CaretWindow(), m.inField ? m_field : m_top);
    }
    DWORD_PTR requests = 99;
    ASSERT_TRUE(SendMessageTimeoutW(m_top, fixture::kCaretObjectRequests, 0, 0, 0,
                                    tracking_test::kDeadlineMs, &requests));
    EXPECT_EQ(requests, 0u) << "the application was asked for its caret object";
}

TEST_F(CaretEventTest, AnApplicationSlowToGiveItsCaretObjectIsGivenUpOn) {
    ASSERT_TRUE(ShowCaret(40, 20, 1, 18, false));
    ASSERT_TRUE(Command(fixture::kCaretSlowAnswers, 2000, fixture::kSlowObject));
    // It would answer after two seconds; the event is dropped long before.
    Handle(EVENT_OBJECT_SHOW, m_top);
    EXPECT_TRUE(NothingPosted());
    EXPECT_FALSE(m_state.IsCaretShown());
    // Once it answers in time again, its caret is followed again.
    ASSERT_TRUE(Command(fixture::kCaretSlowAnswers, 0, fixture::kSlowObject));
    Handle(EVENT_OBJECT_SHOW, m_top);
    EXPECT_EQ(PostedRect(), Expected(40, 20, 1, 18, false));
}

struct IgnoredCase {
    const char* name;
    DWORD event;
    LONG idObject;
};

void PrintTo(const IgnoredCase& c, std::ostream* os) { *os << c.name; }

class IgnoredEventTest : public CaretEventTest,
                         public ::testing::WithParamInterface<IgnoredCase> {};

TEST_P(IgnoredEventTest, LeavesEverythingAlone) {
    ASSERT_TRUE(ShowCaret(5, 3, 2, 16, false));
    m_state.SetCaretState(TRUE, m_field);
    Handle(GetParam().event, m_top, GetParam().idObject);
    EXPECT_TRUE(NothingPosted());
    EXPECT_TRUE(m_state.IsCaretShown());
    EXPECT_EQ(m_state.CaretWindow(), m_field);
    EXPECT_FALSE(CaretEventSignalled());
}

INSTANTIATE_TEST_SUITE_P(
    Events, IgnoredEventTest,
    ::testing::Values(IgnoredCase{"caret hidden", EVENT_OBJECT_HIDE, OBJID_CARET},
                      IgnoredCase{"caret created", EVENT_OBJECT_CREATE, OBJID_CARET},
                      IgnoredCase{"caret focus", EVENT_OBJECT_FOCUS, OBJID_CARET},
                      IgnoredCase{"window shown", EVENT_OBJECT_SHOW, OBJID_WINDOW},
                      IgnoredCase{"client moved", EVENT_OBJECT_LOCATIONCHANGE, OBJID_CLIENT},
                      IgnoredCase{"window destroyed", EVENT_OBJECT_DESTROY, OBJID_WINDOW}));

TEST_F(CaretEventTest, CaretOfAWindowNotInFrontIsIgnored) {
    ASSERT_TRUE(ShowCaret(5, 3, 2, 16, true));
    TestWindow front = CreateTestWindow(L"OrvaneTrackingTop", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                        {500, 400, 700, 500});
    ASSERT_TRUE(BringToFront(front.get()));
    for (DWORD event : {EVENT_OBJECT_SHOW, EVENT_OBJECT_LOCATIONCHANGE, EVENT_OBJECT_DESTROY}) {
        Handle(event, m_field);
        Handle(event, m_top);
    }
    Handle(EVENT_CONSOLE_CARET, m_top, 0, 5 << 16 | 10);
    EXPECT_TRUE(NothingPosted());
    EXPECT_FALSE(m_state.IsCaretShown());
    EXPECT_EQ(m_state.CaretWindow(), nullptr);
    EXPECT_FALSE(CaretEventSignalled());
}

TEST_F(CaretEventTest, EventsOfWindowsThatAreGoneAreIgnored) {
    HWND gone = nullptr;
    {
        TestWindow closed = CreateTestWindow(L"OrvaneTrackingTop", WS_OVERLAPPEDWINDOW, {0, 0, 9, 9});
        gone = closed.get();
    }
    Handle(EVENT_OBJECT_DESTROY, gone);
    Handle(EVENT_OBJECT_SHOW, nullptr);
    EXPECT_TRUE(NothingPosted());
    EXPECT_FALSE(CaretEventSignalled());
}

TEST_F(CaretEventTest, NoLiveDialogNoEffect) {
    ASSERT_TRUE(ShowCaret(5, 3, 2, 16, false));
    HandleCaretWinEvent(m_caret, nullptr, EVENT_OBJECT_SHOW, m_top, OBJID_CARET, CHILDID_SELF);
    HandleCaretWinEvent(m_caret, nullptr, EVENT_OBJECT_DESTROY, m_top, OBJID_CARET,
                        CHILDID_SELF);
    EXPECT_TRUE(NothingPosted());
    EXPECT_EQ(m_state.CaretWindow(), nullptr);
    EXPECT_FALSE(CaretEventSignalled());
}

TEST_F(CaretEventTest, WindowWithoutAnAccessibleCaretIsIgnored) {
    // A plain window: the system serves no caret object for it (Wine answers E_NOTIMPL).
    TestWindow plain = CreateTestWindow(L"OrvaneTrackingTop", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                        {500, 400, 700, 500});
    ASSERT_TRUE(BringToFront(plain.get()));
    Handle(EVENT_OBJECT_SHOW, plain.get());
    EXPECT_TRUE(NothingPosted());
    EXPECT_EQ(m_state.CaretWindow(), nullptr);
}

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
        MSG msg{};
        ASSERT_TRUE(TakeMessage(m_dialog.get(), UM_CONSOLE_CARET, &msg));
        EXPECT_EQ(UnpackConsoleCell(msg.wParam, msg.lParam), c.cell);
        EXPECT_EQ(static_cast<LONG_PTR>(msg.wParam), c.cell.column) << "sign-extended";
        EXPECT_TRUE(m_state.IsCaretShown());
        EXPECT_EQ(m_state.CaretWindow(), m_top);
    }
}

TEST(CaretWindowFixtureTest, ShowsACaretFromTheStartWhenAsked) {
    CoInitialize(nullptr);
    {
        auto process = FixtureProcess::Start(ORVANE_FIXTURE_CARET_WINDOW, L"300 200 12 4 2 16");
        ASSERT_TRUE(process);
        const HWND top = process->WaitForWindow(fixture::kCaretWindowClass);
        ASSERT_TRUE(top);
        HWND field = nullptr;
        ASSERT_TRUE(tracking_test::WaitUntil([&] {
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

// A caret loss and the hide request that follows: the request finds the caret state as the
// events left it, which is what decides whether the indicator goes.
class CaretLossSequenceTest : public CaretEventTest {
protected:
    void SetUp() override {
        CaretEventTest::SetUp();
        if (HasFatalFailure()) return;
        m_stop.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        m_caretEventOwner.reset(m_caretEvent.release());
        m_dialogHwnd = m_dialog.get();
        m_watcher.emplace(&m_dialogHwnd, &m_stop, &m_caretEventOwner);
        m_target.caretEvent = m_caretEventOwner.get();
        ASSERT_TRUE(ShowCaret(5, 3, 2, 16, true));
        Handle(EVENT_OBJECT_SHOW, m_field);
        ASSERT_TRUE(PostedRect());
    }
    void TearDown() override {
        if (m_watcher) {
            SetEvent(m_stop.get());
            m_watcher->Resume();
            m_watcher->Join();
        }
        CaretEventTest::TearDown();
    }

    UniqueKernelHandle m_stop;
    UniqueKernelHandle m_caretEventOwner;
    HWND m_dialogHwnd = nullptr;
    std::optional<CWatcherThread> m_watcher;
};

TEST_F(CaretLossSequenceTest, CaretShownAgainBeforeTheRequestKeepsTheIndicator) {
    // Focus moving between two fields: destroyed in one, shown in the other at once. The watcher
    // runs only afterwards, so the order does not depend on the machine's speed.
    ASSERT_TRUE(Command(fixture::kCaretDestroy));
    Handle(EVENT_OBJECT_DESTROY, m_field);
    ASSERT_TRUE(ShowCaret(40, 10, 2, 16, false));
    Handle(EVENT_OBJECT_SHOW, m_top);
    EXPECT_EQ(PostedRect(), Expected(40, 10, 2, 16, false));
    m_watcher->Resume();
    ASSERT_TRUE(WaitForMessage(m_dialog.get(), UM_HIDE_INDICATOR));
    EXPECT_TRUE(m_state.IsCaretShown()) << "the hide request would hide a caret that is back";
}

TEST_F(CaretLossSequenceTest, CaretNotReplacedIsHidden) {
    ASSERT_TRUE(Command(fixture::kCaretDestroy));
    m_watcher->Resume();
    Handle(EVENT_OBJECT_DESTROY, m_field);
    ASSERT_TRUE(WaitForMessage(m_dialog.get(), UM_HIDE_INDICATOR));
    EXPECT_FALSE(m_state.IsCaretShown());
}

// The real path: the fixture raises the events, an out-of-context hook delivers them here.
CaretEventTest* g_hooked = nullptr;

void CALLBACK ForwardToTest(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG idObject, LONG idChild,
                            DWORD, DWORD) {
    if (g_hooked) {
        HandleCaretWinEvent(g_hooked->m_caret, &g_hooked->m_target, event, hwnd, idObject,
                            idChild);
    }
}

class HookedCaretEventTest : public CaretEventTest {
protected:
    void SetUp() override {
        CaretEventTest::SetUp();
        if (HasFatalFailure()) return;
        g_hooked = this;
        m_hook.reset(SetWinEventHook(EVENT_CONSOLE_CARET, EVENT_OBJECT_LOCATIONCHANGE, nullptr,
                                     ForwardToTest, 0, 0,
                                     WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS));
        ASSERT_TRUE(m_hook);
    }
    void TearDown() override {
        m_hook.reset();
        g_hooked = nullptr;
        CaretEventTest::TearDown();
    }

    std::optional<ScreenRect> WaitForRect() {
        const auto msg = WaitForMessage(m_dialog.get(), UM_CARET_RECT);
        if (!msg) return std::nullopt;
        return UnpackCaretRect(msg->wParam, msg->lParam);
    }

    UniqueWinEventHook m_hook;
};

TEST_F(HookedCaretEventTest, FollowsTheFixturesCaret) {
    ASSERT_TRUE(ShowCaret(10, 4, 2, 16, true));
    EXPECT_EQ(WaitForRect(), Expected(10, 4, 2, 16, true));
    for (int x = 20; x <= 180; x += 40) {
        ASSERT_TRUE(ShowCaret(x, 4, 2, 16, true));
        EXPECT_EQ(WaitForRect(), Expected(x, 4, 2, 16, true)) << "x " << x;
    }
    EXPECT_TRUE(m_state.IsCaretShown());
    ASSERT_TRUE(Command(fixture::kCaretDestroy));
    ASSERT_TRUE(tracking_test::WaitUntil([&] { return CaretEventSignalled(); }));
    EXPECT_FALSE(m_state.IsCaretShown());
    EXPECT_EQ(m_state.CaretWindow(), m_field);
}

TEST_F(HookedCaretEventTest, HiddenCaretKeepsItsState) {
    ASSERT_TRUE(ShowCaret(10, 4, 2, 16, false));
    ASSERT_TRUE(WaitForRect());
    ASSERT_TRUE(Command(fixture::kCaretHide));
    // A later move is still reported: the hide event did nothing in between.
    ASSERT_TRUE(ShowCaret(30, 4, 2, 16, false));
    EXPECT_EQ(WaitForRect(), Expected(30, 4, 2, 16, false));
    EXPECT_TRUE(m_state.IsCaretShown());
    EXPECT_FALSE(CaretEventSignalled());
}

TEST_F(HookedCaretEventTest, TimeFromCaretMoveToMessage) {
    // Figures for the eye, not a pass mark: Wine's cross-process COM dominates.
    ASSERT_TRUE(ShowCaret(10, 4, 2, 16, true));
    ASSERT_TRUE(WaitForRect());
    std::vector<double> ms;
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    for (int i = 0; i < 40; ++i) {
        LARGE_INTEGER start, end;
        QueryPerformanceCounter(&start);
        ASSERT_TRUE(ShowCaret(10 + (i % 2) * 50, 4, 2, 16, true));
        ASSERT_TRUE(WaitForRect());
        QueryPerformanceCounter(&end);
        ms.push_back(1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) /
                     static_cast<double>(frequency.QuadPart));
    }
    std::sort(ms.begin(), ms.end());
    std::printf("caret move to UM_CARET_RECT: median %.2f ms, 99th percentile %.2f ms (%zu moves)\n",
                ms[ms.size() / 2], ms[ms.size() * 99 / 100], ms.size());
}

}  // namespace

// A query of the caret object is a call into the fixture that waits while this thread still takes
// the messages other threads send it, as every cross-process COM call from a window thread does;
// that is how the hook's next call can arrive in the middle of a query. Here the fixture takes
// its time to answer, and a message sent from another thread during the wait stands in for the
// hook's next call. The dialog counts what reaches it, whether the wait dispatched it or it is
// still queued.
class NestedCaretEventTest : public CaretEventTest {
protected:
    static constexpr UINT kRunInside = WM_APP + 50;

    void SetUp() override {
        CaretEventTest::SetUp();
        if (HasFatalFailure()) return;
        WNDCLASSW wc{};
        wc.lpfnWndProc = CountingProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"OrvaneCountingDialog";
        RegisterClassW(&wc);  // fails harmlessly when a previous test registered it
        for (TestWindow* window : {&m_dialog, &m_nester}) {
            *window = TestWindow(CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0,
                                                 HWND_MESSAGE, nullptr, wc.hInstance, nullptr));
            ASSERT_TRUE(window->get());
        }
        m_target.dialog = m_dialog.get();
        s_rects.clear();
        ASSERT_TRUE(ShowCaret(60, 10, 2, 16, false));
    }
    void TearDown() override {
        for (LPARAM which : {fixture::kSlowLocation, fixture::kSlowObject})
            Command(fixture::kCaretSlowAnswers, 0, which);
        CaretEventTest::TearDown();
    }

    // Handles a move of the fixture's caret and runs `inside` from within its query, while the
    // fixture is slow to give the object or its location; false when it did not run inside (then
    // there is no nesting to show).
    bool MoveWith(LPARAM slowPart, std::function<void()> inside) {
        if (!Command(fixture::kCaretSlowAnswers, 300, slowPart)) return false;
        s_inside = std::move(inside);
        s_ran = false;
        s_handling = true;
        std::atomic<bool> sent{false};
        std::thread sender([&] {
            Sleep(100);  // well inside the fixture's 300 ms answer
            SendMessageW(m_nester.get(), kRunInside, 0, 0);
            sent = true;
        });
        Handle(EVENT_OBJECT_LOCATIONCHANGE, m_top);
        s_handling = false;
        // A message that came too late is taken here, and does nothing.
        MSG msg;
        while (!sent) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_SENDMESSAGE);
            PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
        }
        sender.join();
        return s_ran;
    }
    // What reached the dialog, the still queued messages included.
    const std::vector<ScreenRect>& Received() {
        MSG msg;
        while (m_dialog.get() && PeekMessageW(&msg, m_dialog.get(), 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        return s_rects;
    }

    static LRESULT CALLBACK CountingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg == UM_CARET_RECT) s_rects.push_back(UnpackCaretRect(wParam, lParam));
        if (msg == kRunInside && s_handling && !s_ran) {
            s_ran = true;
            s_inside();
            return 0;
        }
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }

    TestWindow m_nester;
    static inline std::vector<ScreenRect> s_rects;
    static inline std::function<void()> s_inside;
    static inline bool s_ran = false;
    static inline bool s_handling = false;
};

#define SKIP_UNLESS_NESTED(ran) \
    if (!(ran)) GTEST_SKIP() << "no message was taken during the query's wait"

TEST_F(NestedCaretEventTest, AMoveDuringTheQueryIsReportedOnceAfterIt) {
    const bool nested =
        MoveWith(fixture::kSlowLocation, [&] { Handle(EVENT_OBJECT_LOCATIONCHANGE, m_top); });
    SKIP_UNLESS_NESTED(nested);
    // The nested move waits for the running query; its answer, the newer one, is the only report.
    EXPECT_EQ(Received(), (std::vector<ScreenRect>{Expected(60, 10, 2, 16, false)}));
    EXPECT_TRUE(m_state.IsCaretShown());
}

TEST_F(NestedCaretEventTest, ADestroyDuringTheQueryLeavesTheCaretLost) {
    const bool nested =
        MoveWith(fixture::kSlowLocation, [&] { Handle(EVENT_OBJECT_DESTROY, m_top); });
    SKIP_UNLESS_NESTED(nested);
    // The caret went while its place was asked for: that place is out of date.
    EXPECT_TRUE(Received().empty());
    EXPECT_FALSE(m_state.IsCaretShown());
    EXPECT_TRUE(CaretEventSignalled());
}

TEST_F(NestedCaretEventTest, AMoveThenADestroyDuringTheQueryLeaveTheCaretLost) {
    // The move is kept for after the query; the destroy that follows it in the same wait makes
    // it as stale as the query's own answer.
    const bool nested = MoveWith(fixture::kSlowLocation, [&] {
        Handle(EVENT_OBJECT_LOCATIONCHANGE, m_top);
        Handle(EVENT_OBJECT_DESTROY, m_top);
    });
    SKIP_UNLESS_NESTED(nested);
    EXPECT_TRUE(Received().empty());
    EXPECT_FALSE(m_state.IsCaretShown());
    EXPECT_TRUE(CaretEventSignalled());
}

TEST_F(NestedCaretEventTest, AMoveThenAConsoleCaretDuringTheQueryReportOnlyTheConsole) {
    const bool nested = MoveWith(fixture::kSlowLocation, [&] {
        Handle(EVENT_OBJECT_LOCATIONCHANGE, m_top);
        Handle(EVENT_CONSOLE_CARET, m_top, 0, 5 << 16 | 10);
    });
    SKIP_UNLESS_NESTED(nested);
    MSG msg{};
    EXPECT_TRUE(PeekMessageW(&msg, m_dialog.get(), UM_CONSOLE_CARET, UM_CONSOLE_CARET, PM_NOREMOVE));
    EXPECT_TRUE(Received().empty());
    EXPECT_TRUE(m_state.IsCaretShown());
}

TEST_F(NestedCaretEventTest, ADialogThatGoesDuringTheQueryIsLeftAlone) {
    // The main dialog's teardown runs inside the wait for the object: it releases the held one
    // and its window goes. The object that comes afterwards must not be kept.
    const bool nested = MoveWith(fixture::kSlowObject, [&] {
        m_caret.Release();
        m_dialog.Reset();
    });
    SKIP_UNLESS_NESTED(nested);
    // Nothing is held any more (an object kept now would be released only after COM is gone):
    // a location query has nothing to ask.
    m_caret.m_left = -12345;
    m_caret.Locate();
    EXPECT_EQ(m_caret.m_left, -12345);
}
