// The tracking thread with fixture applications: it follows a caret on its own thread, posts to
// the dialog window, gives up on an application that hangs (leaving a held-up thread behind for
// a fresh one), keeps the number of threads bounded over many hangs, and reaches nothing of its
// owner's once stopped.
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <optional>

#include "tests/fixtures/fixture_protocol.h"
#include "tests/tracking/tracking_test_support.h"
#include "tracking/caret_message.h"
#include "tracking/tracking_messages.h"
#include "tracking/tracking_thread.h"

namespace {

using tracking_test::BringToFront;
using tracking_test::CreateMessageWindow;
using tracking_test::FixtureProcess;
using tracking_test::TestWindow;
using tracking_test::WaitForMessage;
using tracking_test::WaitUntil;

size_t ThreadsOfThisProcess() {
    const UniqueKernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    THREADENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    size_t count = 0;
    for (BOOL more = Thread32First(snapshot.get(), &entry); more;
         more = Thread32Next(snapshot.get(), &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
    return count;
}

class TrackingThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dialog = CreateMessageWindow();
        ASSERT_TRUE(m_dialog.get());
        m_state.m_cs.Init();
        m_caretEvent.reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
        m_top[0] = StartFixture(0, 100, 100);
        ASSERT_TRUE(m_top[0]);
        ASSERT_TRUE(m_thread.Start(&m_state, m_caretEvent.get(), m_dialog.get()));
    }
    void TearDown() override {
        m_thread.Stop();
        for (auto& fixture : m_fixtures) fixture.reset();
        m_state.m_cs.Term();
    }

    HWND StartFixture(size_t slot, int x, int y) {
        m_fixtures[slot] = FixtureProcess::Start(ORVANE_FIXTURE_CARET_WINDOW,
                                                 std::to_wstring(x) + L" " + std::to_wstring(y));
        if (!m_fixtures[slot]) return nullptr;
        const HWND top = m_fixtures[slot]->WaitForWindow(fixture::kCaretWindowClass);
        return top && BringToFront(top) ? top : nullptr;
    }
    static bool Command(HWND top, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        DWORD_PTR result = 0;
        return SendMessageTimeoutW(top, message, wParam, lParam, 0, tracking_test::kDeadlineMs,
                                   &result) &&
               result == 1;
    }
    // Moves the caret of the top-level window; its rectangle on the screen.
    static ScreenRect MoveCaret(HWND top, int x, int y) {
        Command(top, fixture::kCaretShow, fixture::CaretShowWParam(x, y),
                fixture::CaretShowLParam(2, 16, false));
        POINT pos{x, y};
        ClientToScreen(top, &pos);
        return {pos.x, pos.y, pos.x + 2, pos.y + 16};
    }
    std::optional<ScreenRect> NextRect(DWORD timeoutMs = tracking_test::kDeadlineMs) {
        const auto msg = WaitForMessage(m_dialog.get(), UM_CARET_RECT, timeoutMs);
        if (!msg) return std::nullopt;
        return UnpackCaretRect(msg->wParam, msg->lParam);
    }
    // Hangs the window's answer to the location query for `ms`, then makes it ask.
    void HangLocation(HWND top, DWORD ms, int x) {
        ASSERT_TRUE(Command(top, fixture::kCaretSlowAnswers, ms, fixture::kSlowLocation));
        PostMessageW(top, fixture::kCaretShow, fixture::CaretShowWParam(x, 10),
                     fixture::CaretShowLParam(2, 16, false));
    }

    TestWindow m_dialog;
    CCaretState m_state;
    UniqueKernelHandle m_caretEvent;
    std::optional<FixtureProcess> m_fixtures[2];
    HWND m_top[2] = {};
    CTrackingThread m_thread;
};

TEST_F(TrackingThreadTest, FollowsACaretFromItsOwnThread) {
    for (int x : {10, 60, 110}) {
        const ScreenRect expected = MoveCaret(m_top[0], x, 20);
        EXPECT_EQ(NextRect(), expected) << "x " << x;
    }
    EXPECT_TRUE(m_state.IsCaretShown());
    EXPECT_EQ(m_state.CaretWindow(), m_top[0]);
}

TEST_F(TrackingThreadTest, AHungApplicationIsLeftBehindAndOthersAreFollowed) {
    MoveCaret(m_top[0], 10, 20);
    ASSERT_TRUE(NextRect());
    HangLocation(m_top[0], 4000, 40);
    const unsigned moves = m_thread.Counts().moves;
    // The tick finds the thread held up past its deadline and replaces it; the caret it was
    // asking for no longer holds back a hide.
    ASSERT_TRUE(WaitUntil([&] { return m_thread.ReplaceIfStuck(); }));
    EXPECT_EQ(m_state.IsCaretShownOrAwaited(), m_state.IsCaretShown());
    // Whatever happened while it was held up went unheard: the tick's caches must ask again.
    EXPECT_NE(m_thread.Counts().moves, moves);
    m_top[1] = StartFixture(1, 500, 300);
    ASSERT_TRUE(m_top[1]);
    const ScreenRect second = MoveCaret(m_top[1], 30, 5);
    std::optional<ScreenRect> rect;
    ASSERT_TRUE(WaitUntil([&] {
        rect = NextRect(50);
        return rect == second;
    })) << "the healthy window's caret is followed while the other hangs";
    // Once the first one answers again and is in front, it is followed again.
    ASSERT_TRUE(Command(m_top[0], fixture::kCaretSlowAnswers, 0, fixture::kSlowLocation));
    ASSERT_TRUE(BringToFront(m_top[0]));
    const ScreenRect back = MoveCaret(m_top[0], 90, 20);
    EXPECT_TRUE(WaitUntil([&] {
        rect = NextRect(50);
        return rect == back;
    }));
}

TEST_F(TrackingThreadTest, ThreadsStayBoundedOverManyHangs) {
    MoveCaret(m_top[0], 10, 20);
    ASSERT_TRUE(NextRect());
    const size_t before = ThreadsOfThisProcess();
    size_t most = before;
    for (int cycle = 0; cycle < 20; ++cycle) {
        SCOPED_TRACE(testing::Message() << "cycle " << cycle);
        HangLocation(m_top[0], 400, 20 + cycle);
        ASSERT_TRUE(WaitUntil([&] { return m_thread.ReplaceIfStuck(); }));
        most = std::max(most, ThreadsOfThisProcess());
        // Recovered: the command waits for the end of the hang.
        ASSERT_TRUE(Command(m_top[0], fixture::kCaretSlowAnswers, 0, fixture::kSlowLocation));
    }
    std::printf("threads: %zu before, at most %zu during 20 hangs, %zu after\n", before, most,
                ThreadsOfThisProcess());
    // Each left-behind thread ends once its answer came; a few more at most are still ending.
    EXPECT_TRUE(WaitUntil([&] { return ThreadsOfThisProcess() <= before + 1; }));
    EXPECT_LE(most, before + 6);
}

TEST_F(TrackingThreadTest, NothingReachesTheOwnerOnceStoppedDuringAHang) {
    MoveCaret(m_top[0], 10, 20);
    ASSERT_TRUE(NextRect());
    HangLocation(m_top[0], 1500, 50);
    // Well inside the hang.
    ASSERT_TRUE(WaitUntil([&] {
        DWORD_PTR ignored = 0;
        return !SendMessageTimeoutW(m_top[0], WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 100, &ignored);
    }));
    m_thread.Stop();
    m_state.SetCaretState(FALSE, nullptr);
    // The application answers the left-behind thread now; the answer goes nowhere.
    ASSERT_TRUE(Command(m_top[0], fixture::kCaretSlowAnswers, 0, fixture::kSlowLocation));
    MoveCaret(m_top[0], 70, 20);
    EXPECT_FALSE(NextRect(1000));
    EXPECT_FALSE(m_state.IsCaretShown());
    EXPECT_EQ(m_state.CaretWindow(), nullptr);
}

}  // namespace
