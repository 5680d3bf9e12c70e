// The watcher thread: the hide request 50 ms after a caret loss, and a clean stop.
#include <gtest/gtest.h>

#include <cstdio>

#include "tracking/tracking_messages.h"
#include "tests/tracking/tracking_test_support.h"
#include "tracking/watcher_thread.h"

namespace {

using tracking_test::CreateMessageWindow;
using tracking_test::TakeMessage;
using tracking_test::TestWindow;
using tracking_test::WaitForMessage;

class WatcherThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_window = CreateMessageWindow();
        ASSERT_TRUE(m_window.get());
        m_hwnd = m_window.get();
    }

    // As its owner does: the events exist only after the thread was created.
    void CreateEvents() {
        m_stop.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        m_caret.reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
        ASSERT_TRUE(m_stop && m_caret);
    }

    // The owner's teardown: stop, resume (it may never have run), join.
    DWORD StopAndJoin(CWatcherThread& watcher) {
        SetEvent(m_stop.get());
        watcher.Resume();
        watcher.Join();
        DWORD code = STILL_ACTIVE;
        GetExitCodeThread(watcher.GetHandle(), &code);
        return code;
    }

    TestWindow m_window;
    HWND m_hwnd = nullptr;
    UniqueKernelHandle m_stop;
    UniqueKernelHandle m_caret;
};

TEST_F(WatcherThreadTest, CreatedSuspendedAndReadsTheEventsWhenItStarts) {
    CWatcherThread watcher(&m_hwnd, &m_stop, &m_caret);
    ASSERT_TRUE(watcher.GetHandle());
    EXPECT_NE(watcher.GetThreadId(), 0u);
    // Still suspended: resuming reports one suspension.
    CreateEvents();
    EXPECT_EQ(ResumeThread(watcher.GetHandle()), 1u);

    const ULONGLONG signalled = GetTickCount64();
    SetEvent(m_caret.get());
    const auto hide = WaitForMessage(m_hwnd, UM_HIDE_INDICATOR);
    ASSERT_TRUE(hide) << "no hide request after a caret loss";
    std::printf("hide request %llu ms after the caret loss\n",
                static_cast<unsigned long long>(GetTickCount64() - signalled));
    EXPECT_EQ(hide->wParam, 0u);
    EXPECT_EQ(hide->lParam, 0);
    EXPECT_EQ(StopAndJoin(watcher), 0u);
}

TEST_F(WatcherThreadTest, EveryCaretLossAfterTheLastWakeUpMakesOneRequest) {
    CreateEvents();
    CWatcherThread watcher(&m_hwnd, &m_stop, &m_caret);
    // Losses before the thread wakes collapse into one request (the event is auto-reset).
    SetEvent(m_caret.get());
    SetEvent(m_caret.get());
    SetEvent(m_caret.get());
    watcher.Resume();
    ASSERT_TRUE(WaitForMessage(m_hwnd, UM_HIDE_INDICATOR));
    // A later loss makes another.
    SetEvent(m_caret.get());
    ASSERT_TRUE(WaitForMessage(m_hwnd, UM_HIDE_INDICATOR));
    EXPECT_EQ(StopAndJoin(watcher), 0u);
    EXPECT_FALSE(TakeMessage(m_hwnd, UM_HIDE_INDICATOR)) << "more requests than losses";
}

TEST_F(WatcherThreadTest, StopWinsOverAPendingCaretLoss) {
    CreateEvents();
    CWatcherThread watcher(&m_hwnd, &m_stop, &m_caret);
    SetEvent(m_caret.get());
    EXPECT_EQ(StopAndJoin(watcher), 0u);
    EXPECT_FALSE(TakeMessage(m_hwnd, UM_HIDE_INDICATOR));
}

TEST_F(WatcherThreadTest, StopsWhenNeverResumedBeforeTeardown) {
    // A start-up that failed part-way: the owner's teardown resumes the thread only to stop it.
    CreateEvents();
    CWatcherThread watcher(&m_hwnd, &m_stop, &m_caret);
    EXPECT_EQ(StopAndJoin(watcher), 0u);
}

TEST_F(WatcherThreadTest, WaitsOnUntilAnEventComes) {
    CreateEvents();
    CWatcherThread watcher(&m_hwnd, &m_stop, &m_caret);
    watcher.Resume();
    // Without events the thread neither ends nor posts anything.
    EXPECT_EQ(WaitForSingleObject(watcher.GetHandle(), 2500), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_FALSE(TakeMessage(m_hwnd, UM_HIDE_INDICATOR));
    SetEvent(m_caret.get());
    EXPECT_TRUE(WaitForMessage(m_hwnd, UM_HIDE_INDICATOR));
    EXPECT_EQ(StopAndJoin(watcher), 0u);
}

TEST_F(WatcherThreadTest, EndsWhenItsWaitFails) {
    // No events at all: the first wait fails and the thread ends; teardown still completes.
    UniqueKernelHandle noStop, noCaret;
    CWatcherThread watcher(&m_hwnd, &noStop, &noCaret);
    watcher.Resume();
    ASSERT_EQ(WaitForSingleObject(watcher.GetHandle(), tracking_test::kDeadlineMs),
              static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD code = STILL_ACTIVE;
    GetExitCodeThread(watcher.GetHandle(), &code);
    EXPECT_EQ(code, 0u);
    watcher.Resume();
    watcher.Join();
}

}  // namespace
