// The tracking thread with fixture applications: it follows a caret on its own thread and posts
// facts to the dialog window, is let go of when held up in an application that hangs (a fresh
// one takes over), keeps the number of threads bounded over many hangs and across owners, asks
// nothing more once let go of, and is started again after a failed start.
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/fixtures/fixture_protocol.h"
#include "tests/tracking/tracking_test_support.h"
#include "tracking/caret_object.h"
#include "tracking/left_behind_threads.h"
#include "tracking/tracking_thread.h"

namespace {

using tracking_test::BringToFront;
using tracking_test::CreateMessageWindow;
using tracking_test::FixtureProcess;
using tracking_test::TestWindow;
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
        m_top[0] = StartFixture(0, 100, 100);
        ASSERT_TRUE(m_top[0]);
        ASSERT_TRUE(m_thread.Start(m_dialog.get(), m_generation));
    }
    void TearDown() override {
        m_thread.Stop();
        for (auto& fixture : m_fixtures) fixture.reset();
        // Threads left behind by this test end with their fixtures.
        WaitUntil([] { return LeftBehindThreads() == 0; });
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
    static LRESULT Requests(HWND top) {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(top, fixture::kCaretObjectRequests, 0, 0, 0, tracking_test::kDeadlineMs, &result);
        return static_cast<LRESULT>(result);
    }
    // Moves the caret of the top-level window; its rectangle on the screen.
    static ScreenRect MoveCaret(HWND top, int x, int y) {
        Command(top, fixture::kCaretShow, fixture::CaretShowWParam(x, y),
                fixture::CaretShowLParam(2, 16, false));
        POINT pos{x, y};
        ClientToScreen(top, &pos);
        return {pos.x, pos.y, pos.x + 2, pos.y + 16};
    }
    // The rectangle of the next caret found, the facts before it dropped.
    std::optional<ScreenRect> NextRect(DWORD timeoutMs = tracking_test::kDeadlineMs) {
        const ULONGLONG end = GetTickCount64() + timeoutMs;
        for (;;) {
            const ULONGLONG now = GetTickCount64();
            if (now >= end) return std::nullopt;
            const auto fact = tracking_test::WaitForFact(m_dialog.get(), static_cast<DWORD>(end - now));
            if (!fact) return std::nullopt;
            m_seen.push_back(*fact);
            if (fact->kind == CaretFactKind::Found) return fact->rect;
        }
    }
    // Hangs the window's answer to the location query for `ms`, then makes it ask.
    void HangLocation(HWND top, DWORD ms, int x) {
        ASSERT_TRUE(Command(top, fixture::kCaretSlowAnswers, ms, fixture::kSlowLocation));
        PostMessageW(top, fixture::kCaretShow, fixture::CaretShowWParam(x, 10),
                     fixture::CaretShowLParam(2, 16, false));
    }
    // What the main dialog's tick does with a thread held up past its deadline.
    bool ReplaceIfStuck() {
        if (!m_thread.StuckAndReplaceable()) return false;
        m_thread.LetGo();
        return m_thread.Start(m_dialog.get(), ++m_generation);
    }

    TestWindow m_dialog;
    uint32_t m_generation = 1;
    std::optional<FixtureProcess> m_fixtures[2];
    HWND m_top[2] = {};
    CTrackingThread m_thread;
    std::vector<CaretFact> m_seen;
};

TEST_F(TrackingThreadTest, FollowsACaretFromItsOwnThread) {
    for (int x : {10, 60, 110}) {
        const ScreenRect expected = MoveCaret(m_top[0], x, 20);
        EXPECT_EQ(NextRect(), expected) << "x " << x;
    }
    for (const CaretFact& fact : m_seen) {
        EXPECT_EQ(fact.generation, m_generation);
        EXPECT_EQ(fact.window, reinterpret_cast<WindowId>(m_top[0]));
    }
}

TEST_F(TrackingThreadTest, AskingAgainGoesThroughTheThreadsWindow) {
    const ScreenRect expected = MoveCaret(m_top[0], 30, 20);
    ASSERT_EQ(NextRect(), expected);
    const LRESULT before = Requests(m_top[0]);
    m_thread.AskFor(m_top[0], CHILDID_SELF);
    EXPECT_EQ(NextRect(), expected);
    EXPECT_EQ(Requests(m_top[0]), before + 1);
}

TEST_F(TrackingThreadTest, AHungApplicationIsLeftBehindAndOthersAreFollowed) {
    MoveCaret(m_top[0], 10, 20);
    ASSERT_TRUE(NextRect());
    HangLocation(m_top[0], 4000, 40);
    const unsigned moves = m_thread.Counts().moves;
    ASSERT_TRUE(WaitUntil([&] { return ReplaceIfStuck(); }));
    m_seen.clear();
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
    // Once the first one answers again and is in front, it is followed again, and only by the
    // live thread.
    ASSERT_TRUE(Command(m_top[0], fixture::kCaretSlowAnswers, 0, fixture::kSlowLocation));
    ASSERT_TRUE(BringToFront(m_top[0]));
    const ScreenRect back = MoveCaret(m_top[0], 90, 20);
    EXPECT_TRUE(WaitUntil([&] {
        rect = NextRect(50);
        return rect == back;
    }));
    for (const CaretFact& fact : m_seen) {
        if (fact.kind != CaretFactKind::Found) continue;
        EXPECT_EQ(fact.generation, m_generation);
    }
}

TEST_F(TrackingThreadTest, AThreadLeftBehindAsksNothingMore) {
    MoveCaret(m_top[0], 10, 20);
    ASSERT_TRUE(NextRect());
    HangLocation(m_top[0], 3000, 40);
    ASSERT_TRUE(WaitUntil([&] { return ReplaceIfStuck(); }));
    m_top[1] = StartFixture(1, 500, 300);
    ASSERT_TRUE(m_top[1]);
    // Each move of the healthy window is asked once, with the held-up thread's hook still there.
    constexpr int kMoves = 5;
    for (int i = 0; i < kMoves; ++i) {
        const ScreenRect expected = MoveCaret(m_top[1], 20 + 10 * i, 5);
        std::optional<ScreenRect> rect;
        ASSERT_TRUE(WaitUntil([&] {
            rect = NextRect(50);
            return rect == expected;
        })) << "move " << i;
    }
    EXPECT_EQ(Requests(m_top[1]), kMoves);
    // The hung application answers the old thread: it ends, and asks nothing of the events it
    // heard meanwhile.
    ASSERT_TRUE(Command(m_top[0], fixture::kCaretSlowAnswers, 0, fixture::kSlowLocation));
    ASSERT_TRUE(WaitUntil([] { return LeftBehindThreads() == 0; }));
    EXPECT_EQ(Requests(m_top[1]), kMoves);
    EXPECT_EQ(Requests(m_top[0]), 2) << "the held-up thread asked its backlog";
}

TEST_F(TrackingThreadTest, AnObjectWhoseReleaseHangsIsUnderADeadline) {
    // The final release of the object goes to the application, which may hang there too: the
    // thread is then held up past a deadline like in any other call, and replaced.
    ASSERT_TRUE(Command(m_top[0], fixture::kCaretSlowAnswers, 1500, fixture::kSlowRelease));
    MoveCaret(m_top[0], 10, 20);
    EXPECT_TRUE(WaitUntil([&] { return ReplaceIfStuck(); }, 2000))
        << "a hung release held the thread with no deadline running";
    ASSERT_TRUE(Command(m_top[0], fixture::kCaretSlowAnswers, 0, fixture::kSlowRelease));
}

TEST_F(TrackingThreadTest, ThreadsStayBoundedOverManyHangs) {
    MoveCaret(m_top[0], 10, 20);
    ASSERT_TRUE(NextRect());
    const size_t before = ThreadsOfThisProcess();
    size_t most = before;
    for (int cycle = 0; cycle < 20; ++cycle) {
        SCOPED_TRACE(testing::Message() << "cycle " << cycle);
        HangLocation(m_top[0], 400, 20 + cycle);
        ASSERT_TRUE(WaitUntil([&] { return ReplaceIfStuck(); }));
        most = std::max(most, ThreadsOfThisProcess());
        // Recovered: the command waits for the end of the hang.
        ASSERT_TRUE(Command(m_top[0], fixture::kCaretSlowAnswers, 0, fixture::kSlowLocation));
    }
    std::printf("threads: %zu before, at most %zu during 20 hangs, %zu after\n", before, most,
                ThreadsOfThisProcess());
    // Each left-behind thread ends once its answer came.
    EXPECT_TRUE(WaitUntil([&] { return ThreadsOfThisProcess() <= before; }));
    EXPECT_LE(most, before + kMaxLeftBehindThreads + 2);
}

TEST_F(TrackingThreadTest, TheBoundHoldsForTheWholeProcessAcrossOwners) {
    // A restart in another interface language makes a new owner; the threads the old ones left
    // behind still count. Each owner is held up in an application of its own.
    m_thread.Stop();
    std::vector<FixtureProcess> hung;
    for (size_t i = 0; i < kMaxLeftBehindThreads; ++i) {
        SCOPED_TRACE(testing::Message() << "owner " << i);
        auto process = FixtureProcess::Start(ORVANE_FIXTURE_CARET_WINDOW, L"200 200");
        ASSERT_TRUE(process);
        const HWND top = process->WaitForWindow(fixture::kCaretWindowClass);
        ASSERT_TRUE(top && BringToFront(top));
        hung.push_back(std::move(*process));
        ASSERT_TRUE(CanLeaveThreadBehind());
        CTrackingThread owner;
        ASSERT_TRUE(owner.Start(m_dialog.get(), 100 + static_cast<uint32_t>(i)));
        HangLocation(top, 15000, 20);
        ASSERT_TRUE(WaitUntil([&] { return owner.StuckAndReplaceable(); }));
        owner.Stop();
    }
    EXPECT_EQ(LeftBehindThreads(), kMaxLeftBehindThreads);
    EXPECT_FALSE(CanLeaveThreadBehind()) << "a new owner would get a budget of its own";
    // The applications go; the threads held up in them end.
    hung.clear();
    EXPECT_TRUE(WaitUntil([] { return LeftBehindThreads() == 0; }));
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
    tracking_test::TakeFacts(m_dialog.get());
    // The application answers the left-behind thread now; the answer goes nowhere.
    ASSERT_TRUE(Command(m_top[0], fixture::kCaretSlowAnswers, 0, fixture::kSlowLocation));
    MoveCaret(m_top[0], 70, 20);
    EXPECT_FALSE(tracking_test::WaitForFact(m_dialog.get(), 1000));
}

TEST_F(TrackingThreadTest, AWindowOfAHigherProcessIsFollowedOnlyByItsSystemCaret) {
    m_thread.Stop();
    tracking_test::SetFakeIntegrity(m_fixtures[0]->Id(), integrity::kHigh);
    CTrackingThread thread(SetWinEventHook, tracking_test::FakeIntegrityLevel);
    ASSERT_TRUE(thread.Start(m_dialog.get(), m_generation));
    MoveCaret(m_top[0], 10, 20);
    const std::optional<CaretFact> asking = tracking_test::WaitForFact(m_dialog.get());
    ASSERT_TRUE(asking);
    EXPECT_EQ(asking->kind, CaretFactKind::Asking);
    const std::optional<CaretFact> answer = tracking_test::WaitForFact(m_dialog.get());
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->kind, CaretFactKind::Unanswered);
    EXPECT_EQ(Requests(m_top[0]), 0);
    ASSERT_TRUE(Command(m_top[0], fixture::kCaretServeSystemCaret, 1));
    const ScreenRect expected = MoveCaret(m_top[0], 60, 20);
    EXPECT_EQ(NextRect(), expected);
    thread.Stop();
}

// SetWinEventHook as the system might answer it on a bad day.
int g_failingInstalls = 0;
DWORD g_slowInstallMs = 0;
HWINEVENTHOOK WINAPI UnreliableInstall(DWORD first, DWORD last, HMODULE module, WINEVENTPROC proc,
                                       DWORD process, DWORD thread, DWORD flags) {
    if (g_slowInstallMs) Sleep(std::exchange(g_slowInstallMs, 0));
    if (g_failingInstalls > 0) {
        --g_failingInstalls;
        return nullptr;
    }
    return SetWinEventHook(first, last, module, proc, process, thread, flags);
}

TEST(TrackingThreadStartTest, AFailedStartIsTriedAgainAndWaitedForAtMostASecond) {
    TestWindow dialog = CreateMessageWindow();
    CTrackingThread thread(UnreliableInstall);
    g_failingInstalls = 1;
    EXPECT_FALSE(thread.Start(dialog.get(), 1));
    EXPECT_FALSE(thread.Running());
    EXPECT_TRUE(thread.Start(dialog.get(), 2));
    EXPECT_TRUE(thread.Running());
    thread.Stop();

    // A thread that takes too long to put its hooks in place is not waited for.
    g_slowInstallMs = 3000;
    const ULONGLONG start = GetTickCount64();
    EXPECT_FALSE(thread.Start(dialog.get(), 3));
    const ULONGLONG waited = GetTickCount64() - start;
    EXPECT_LT(waited, 2500u);
    EXPECT_FALSE(thread.Running());
    EXPECT_TRUE(WaitUntil([] { return LeftBehindThreads() == 0; }));
}

}  // namespace
