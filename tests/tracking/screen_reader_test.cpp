// The screen-reader flag: on while tracking runs, on again after another program switches it
// off, not switched on again once tracking stops, and left at the end as it was found.
#include <gtest/gtest.h>

#include "framework/unique_handle.h"
#include "tests/tracking/tracking_test_support.h"
#include "tracking/screen_reader.h"

namespace {

using tracking_test::CreateTestWindow;
using tracking_test::TestWindow;

class ScreenReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_stop.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        ASSERT_TRUE(m_stop);
        m_wasOn = IsScreenReaderOn();
    }
    void TearDown() override {
        SwitchScreenReader(m_wasOn);
        WaitForScreenReaderAnnouncements(INFINITE);
    }

    UniqueKernelHandle m_stop;
    CScreenReaderFlag m_flag;
    BOOL m_wasOn = FALSE;
};

TEST_F(ScreenReaderTest, SwitchesTheSystemFlag) {
    SwitchScreenReader(TRUE);
    EXPECT_TRUE(IsScreenReaderOn());
    SwitchScreenReader(FALSE);
    EXPECT_FALSE(IsScreenReaderOn());
}

TEST_F(ScreenReaderTest, SwitchedOnAgainAfterAnotherProgramSwitchedItOff) {
    SwitchScreenReader(FALSE);
    EXPECT_TRUE(KeepScreenReaderOn(m_flag, m_stop.get(), SPI_SETSCREENREADER));
    EXPECT_TRUE(IsScreenReaderOn());
    // Already on: nothing to do.
    EXPECT_FALSE(KeepScreenReaderOn(m_flag, m_stop.get(), SPI_SETSCREENREADER));
    EXPECT_TRUE(IsScreenReaderOn());
}

TEST_F(ScreenReaderTest, OtherSettingsLeaveTheFlagAlone) {
    SwitchScreenReader(FALSE);
    for (WPARAM other : {WPARAM{0}, WPARAM{SPI_SETWORKAREA}, WPARAM{SPI_GETSCREENREADER}}) {
        EXPECT_FALSE(KeepScreenReaderOn(m_flag, m_stop.get(), other));
        EXPECT_FALSE(IsScreenReaderOn());
    }
}

TEST_F(ScreenReaderTest, StaysOffOnceTrackingStops) {
    SwitchScreenReader(TRUE);
    SetEvent(m_stop.get());
    SwitchScreenReader(FALSE);
    EXPECT_FALSE(KeepScreenReaderOn(m_flag, m_stop.get(), SPI_SETSCREENREADER));
    EXPECT_FALSE(IsScreenReaderOn());
}

TEST_F(ScreenReaderTest, TheEndLeavesTheFlagAsItWasFound) {
    struct Case {
        const char* what;
        bool foundOn;
        bool switchedOn;    // the program got as far as switching it on
        bool offMeanwhile;  // another program switched it off while the program ran
        bool onAtTheEnd;
    } cases[] = {
        {"found off", false, true, false, false},
        {"found off, switched off by another program and on again", false, true, true, false},
        {"found on (a screen reader runs)", true, true, false, true},
        {"found on, switched off by another program and on again", true, true, true, true},
        {"found off, start-up failed before switching it on", false, false, false, false},
        {"found on, start-up failed before switching it on", true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SwitchScreenReader(c.foundOn);
        CScreenReaderFlag flag;
        if (c.switchedOn) {
            flag.SwitchOn();
            EXPECT_TRUE(IsScreenReaderOn());
        }
        if (c.offMeanwhile) {
            SwitchScreenReader(FALSE);
            EXPECT_TRUE(KeepScreenReaderOn(flag, m_stop.get(), SPI_SETSCREENREADER));
        }
        flag.Release();
        EXPECT_EQ(IsScreenReaderOn(), c.onAtTheEnd);
        // A second release (the session ended, then the program did) changes nothing.
        SwitchScreenReader(TRUE);
        flag.Release();
        EXPECT_TRUE(IsScreenReaderOn());
    }
}

// The change reaches windows as WM_SETTINGCHANGE with the flag's id, which is what the main
// dialog reacts to.
WPARAM g_lastSetting = ~WPARAM{0};

LRESULT CALLBACK RecordSetting(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_SETTINGCHANGE) g_lastSetting = wParam;
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

TEST_F(ScreenReaderTest, ChangeIsAnnouncedToTopLevelWindows) {
    TestWindow window = CreateTestWindow(L"OrvaneTrackingSettings", WS_OVERLAPPEDWINDOW,
                                         {0, 0, 100, 100});
    ASSERT_TRUE(window.get());
    SetWindowLongPtrW(window.get(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordSetting));
    g_lastSetting = ~WPARAM{0};
    SwitchScreenReader(TRUE);
    EXPECT_TRUE(tracking_test::WaitUntil([] { return g_lastSetting == SPI_SETSCREENREADER; }));
}

TEST_F(ScreenReaderTest, SwitchingOnWhatIsOnAnnouncesNothing) {
    // A restart of the main dialog switches it on again: nothing blinks, nobody is told.
    TestWindow window = CreateTestWindow(L"OrvaneTrackingSettingsOn", WS_OVERLAPPEDWINDOW,
                                         {0, 0, 100, 100});
    ASSERT_TRUE(window.get());
    SetWindowLongPtrW(window.get(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordSetting));
    SwitchScreenReader(TRUE);
    ASSERT_TRUE(tracking_test::WaitUntil([] { return g_lastSetting == SPI_SETSCREENREADER; }));
    g_lastSetting = ~WPARAM{0};
    m_flag.SwitchOn();
    m_flag.SwitchOn();
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    EXPECT_EQ(g_lastSetting, ~WPARAM{0});
    EXPECT_TRUE(IsScreenReaderOn());
}

}  // namespace
